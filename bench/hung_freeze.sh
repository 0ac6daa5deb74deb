#!/bin/bash
# How long a mount that stops answering holds the programs up, measured on a real hung mount:
# the FUSE test file system tests/hangfs (its statfs, getattr and readdir block while a
# control file exists) mounted as drive N: (remote) in a private mount namespace, the window
# program on Xvfb with openbox. For each build given:
#
#   window start        start until the main window is on the screen and answers, the hang on
#   Ctrl+O              the longest the window leaves a message unanswered after "Obnovit"
#                       with the hang on (window started before the hang)
#   automatic refresh   the longest unanswered message over 25 s of automatic refreshes
#                       (every 10 s) with the hang on
#   cli, N: not searched  zoderarodev clean C: with the hung N: present: until the shell has
#                       its exit status and until its standard output has ended
#   cli clean N:        zoderarodev clean N:, the hung drive itself (here only the mount's
#                       listings hang, so the drive answers its queries and is searched):
#                       until its work is done (the main thread of the process doing it has
#                       ended), until the shell has its exit status, and until its standard
#                       output (a pipe) has ended
#   Ctrl+C in a freeze  SIGINT to that search's process id once it has met the hang, the same
#                       three figures
#   end after SIGTERM   SIGTERM to the window program started with the hang on, until it has
#                       ended
#
# "Answers" is measured from outside with the window manager's own question (_NET_WM_PING,
# bench/x_ping.c): the window's event loop sends it back. Every figure is capped (CAP
# seconds, 60 by default) and "> CAP" means it had not happened by then; the hang is then
# lifted so the process can end before the next figure. A figure is one run: a hang either
# holds a program or it does not.
#
#   bench/hung_freeze.sh HANGFS LABEL:TARNWICK95:ZODERARODEV [LABEL:TARNWICK95:ZODERARODEV ...]
#
# HANGFS is the built tests/hangfs; each build is a label and its two programs, e.g.
#   bench/hung_freeze.sh build/tests/hangfs before:/tmp/old/build/tarnwick95:/tmp/old/build/zoderarodev \
#       after:build/tarnwick95:build/zoderarodev
# Needs root (the mount), /dev/fuse, Xvfb, openbox, xdotool, xprop and a C compiler with
# libxcb. Not a test: it runs for minutes.
set -euo pipefail

CAP=${CAP:-60}
HERE=$(cd "$(dirname "$0")" && pwd)

if [[ ${HUNG_FREEZE_INSIDE:-} != 1 ]]; then
  [[ $# -ge 2 ]] || { sed -n '2,/^set -e/p' "$0" | sed '$d'; exit 2; }
  [[ $(id -u) == 0 ]] || { echo "$0: needs root for the mount" >&2; exit 2; }
  # Everything runs in a mount namespace of its own: the hung mount is seen by nothing else
  # and goes with the script.
  exec env HUNG_FREEZE_INSIDE=1 unshare -m --propagation private "$0" "$@"
fi

HANGFS=$(realpath "$1")
shift
. "$HERE/../scripts/lib-xvfb.sh"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-hung.XXXXXX")
MNT=$WORK/mnt
CONTROL=$WORK/hang
mkdir -p "$MNT" "$WORK/c"
echo "some file" > "$WORK/c/old.tmp"
cc -O2 -o "$WORK/x_ping" "$HERE/x_ping.c" -lxcb

start_xvfb
start_openbox
"$HANGFS" "$CONTROL" "$MNT" -f >/dev/null 2>&1 &
HANGFS_PID=$!
cleanup() {
  rm -f "$CONTROL"
  kill "$HANGFS_PID" 2>/dev/null || true
  umount -l "$MNT" 2>/dev/null || true
  kill "$MANAGER_PID" "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
for _ in $(seq 100); do
  grep -q " $MNT " /proc/self/mountinfo && break
  sleep 0.1
done
grep -q " $MNT " /proc/self/mountinfo || { echo "$0: hangfs did not mount" >&2; exit 1; }

now() { date +%s.%N; }
since() { awk "BEGIN { printf \"%.2f\", $(now) - $1 }"; }
# The time $1 seconds from now, and whether the time $1 has passed.
deadline_in() { awk "BEGIN { printf \"%.3f\", $(now) + $1 }"; }
past() { awk "BEGIN { exit !($(now) > $1) }"; }
hang_on() { rm -f "$CONTROL.blocked"; touch "$CONTROL"; }
# Only listings hang: the drive is measured and listed, its search meets the hang.
listings_hang() { rm -f "$CONTROL.blocked"; echo readdir > "$CONTROL"; }
hang_off() { rm -f "$CONTROL"; }

# A fresh settings folder: C: a small folder, N: the hung mount, automatic refresh on.
fresh_system() {
  SYS=$WORK/system.$RANDOM
  mkdir -m 0700 "$SYS"
  printf 'C: %s fixed\nN: %s remote\n' "$WORK/c" "$MNT" > "$SYS/drives.map"
  printf '[Config]\nAuto Refresh Interval=10\n[Panel]\nAuto Refresh Enabled=1\n' \
    > "$SYS/Quarl95v42.ini"
}

# Starts "$@" in the background with the settings folder SYS; PROG_PID is its process id,
# $WORK/ended gets the time the shell has its exit status (`wait` returns: the process it
# started has wholly ended), the status $WORK/status, and $WORK/eof the time its standard
# output, a pipe, has ended (every process holding it has closed it).
start_program() {
  rm -f "$WORK/ended" "$WORK/status" "$WORK/pid" "$WORK/eof" "$WORK/out"
  mkfifo "$WORK/out"
  (
    cat "$WORK/out" >/dev/null
    now > "$WORK/eof"
  ) &
  (
    # A background job of a script starts with SIGINT ignored; the program gets it back.
    TARNWICK95_SYSTEM_DIR=$SYS env --default-signal=INT "$@" >"$WORK/out" 2>"$WORK/errors" &
    echo $! > "$WORK/pid"
    status=0
    wait $! 2>/dev/null || status=$?
    now > "$WORK/ended"
    echo "$status" > "$WORK/status"
  ) &
  while [[ ! -s $WORK/pid ]]; do sleep 0.01; done
  PROG_PID=$(cat "$WORK/pid")
}

# Waits up to $1 seconds for the program to end; 0 when it did.
wait_end() {
  local end
  end=$(deadline_in "$1")
  while [[ ! -s $WORK/ended ]]; do
    past "$end" && return 1
    sleep 0.02
  done
  while [[ ! -s $WORK/status ]]; do sleep 0.01; done
  return 0
}

# Waits up to $1 seconds for the program's work to be done: its main thread has ended (the
# process is gone, or its leader is a zombie while a reader thread is still held in the
# mount: the kernel lets a process whose thread waits on a FUSE request go only once that
# request is answered). Where the process started only supervises a worker that does the
# run, the supervisor ends when the worker's work is done. Prints the seconds since $2; 0
# when it happened.
wait_main_done() {
  local end state
  end=$(deadline_in "$1")
  while :; do
    state=$(awk '{ print $3 }' "/proc/$PROG_PID/stat" 2>/dev/null || true)
    if [[ -z $state || $state == Z || -s $WORK/ended ]]; then
      since "$2"
      return 0
    fi
    past "$end" && return 1
    sleep 0.02
  done
}

# Waits up to $1 seconds for the end of the program's standard output; 0 when it came.
wait_eof() {
  local end
  end=$(deadline_in "$1")
  while [[ ! -s $WORK/eof ]]; do
    past "$end" && return 1
    sleep 0.02
  done
}

# "exit status after X s (N), output ended after Y s": the caller's view since $1.
caller_saw() {
  local status output
  if wait_end "$CAP"; then
    status="exit status after $(awk "BEGIN { printf \"%.2f\", $(cat "$WORK/ended") - $1 }") s ($(cat "$WORK/status"))$(said)"
  else
    status="exit status > $CAP s"
  fi
  if wait_eof "$CAP"; then
    output="output ended after $(awk "BEGIN { printf \"%.2f\", $(cat "$WORK/eof") - $1 }") s"
  else
    output="output ended > $CAP s"
  fi
  echo "$status, $output"
}

# Ends the program whatever state it is in: killed, then the hang lifted so that a call
# blocked in the mount returns and the process can go.
finish_program() {
  kill -9 "$PROG_PID" 2>/dev/null || true
  hang_off
  wait_end "$CAP" || echo "  (the program did not end even after the hang was lifted)" >&2
  wait_eof "$CAP" || echo "  (its output did not end even after the hang was lifted)" >&2
}

# Waits up to $1 seconds for a visible window of the program; WINDOW is its id.
wait_window() {
  local end
  end=$(deadline_in "$1")
  WINDOW=
  while [[ -z $WINDOW ]]; do
    WINDOW=$(xdotool search --onlyvisible --pid "$PROG_PID" 2>/dev/null | head -n 1 || true)
    [[ -n $WINDOW ]] && return 0
    past "$end" && return 1
    sleep 0.05
  done
}

row() { printf '  %-24s %s\n' "$1" "$2"; }
# What a command-line run said last on standard error, when it failed as a usage error.
said() { [[ $(cat "$WORK/status") != 2 ]] || echo " [$(tail -n 1 "$WORK/errors")]"; }

measure_build() {
  local label=$1 window=$2 cli=$3 t0 figure

  echo "$label ($window, $cli); load: $(cut -d' ' -f1-3 /proc/loadavg)"

  # Window start with the hang on, then SIGTERM to the same program.
  fresh_system
  hang_on
  t0=$(now)
  start_program "$window"
  if wait_window "$CAP"; then
    figure=$("$WORK/x_ping" once "$WINDOW" "$(awk "BEGIN { r = $CAP - ($(now) - $t0); print (r > 0.1 ? r : 0.1) }")")
    case $figure in
      ">"*) figure="> $CAP" ;;
      *) figure=$(since "$t0") ;;
    esac
  else
    figure="> $CAP"
  fi
  row "window start" "$figure s"
  t0=$(now)
  kill -TERM "$PROG_PID" 2>/dev/null || true
  if wait_end "$CAP"; then
    row "end after SIGTERM" "$(awk "BEGIN { printf \"%.2f\", $(cat "$WORK/ended") - $t0 }") s (exit status $(cat "$WORK/status"))"
  else
    row "end after SIGTERM" "> $CAP s"
  fi
  finish_program

  # Ctrl+O and the automatic refresh, the window started before the hang.
  for what in ctrl-o refresh; do
    fresh_system
    hang_off
    start_program "$window"
    if ! wait_window "$CAP"; then
      row "$what" "(no window within $CAP s)"
      finish_program
      continue
    fi
    "$WORK/x_ping" once "$WINDOW" "$CAP" >/dev/null
    hang_on
    if [[ $what == ctrl-o ]]; then
      xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || true
      "$WORK/x_ping" watch "$WINDOW" 5 "$CAP" > "$WORK/watch" &
      sleep 0.3
      xdotool key --clearmodifiers ctrl+o || true
      wait $!
      row "Ctrl+O" "$(cat "$WORK/watch") s longest unanswered"
    else
      "$WORK/x_ping" watch "$WINDOW" 25 "$CAP" > "$WORK/watch"
      row "automatic refresh" "$(cat "$WORK/watch") s longest unanswered"
    fi
    finish_program
  done

  # zoderarodev: the hung drive present and not searched, then searched, then Ctrl+C.
  fresh_system
  hang_on
  t0=$(now)
  start_program "$cli" clean C: --quiet --no-temp-dirs
  row "cli, N: not searched" "$(caller_saw "$t0")"
  finish_program

  listings_hang
  t0=$(now)
  start_program "$cli" clean N: --quiet --no-temp-dirs
  if done_after=$(wait_main_done "$CAP" "$t0"); then
    row "cli clean N:, work done" "$done_after s (main thread ended)"
  else
    row "cli clean N:, work done" "> $CAP s"
  fi
  row "cli clean N:, caller" "$(caller_saw "$t0")"
  finish_program

  listings_hang
  start_program "$cli" clean N: --quiet --no-temp-dirs
  for _ in $(seq 500); do
    [[ -e $CONTROL.blocked || -s $WORK/ended ]] && break
    sleep 0.02
  done
  sleep 0.5
  t0=$(now)
  kill -INT "$PROG_PID" 2>/dev/null || true
  if done_after=$(wait_main_done "$CAP" "$t0"); then
    row "Ctrl+C, work done" "$done_after s (main thread ended)"
  else
    row "Ctrl+C, work done" "> $CAP s"
  fi
  row "Ctrl+C, caller" "$(caller_saw "$t0")"
  finish_program
}

for build in "$@"; do
  IFS=: read -r label window cli <<< "$build"
  measure_build "$label" "$(realpath "$window")" "$(realpath "$cli")"
done

#!/bin/bash
# Runs two builds of zoderarodev over the same awkward trees and compares their output byte
# for byte: the clean, big-file and twin searches, each as tab-separated rows and as JSON.
# The trees hold names a row must carry exactly: Czech letters, bytes that are not UTF-8,
# line feeds, tabs and escape characters, names that differ only in case, "*" in a name,
# symbolic links, deep folders, and two drives that share names.
#
#   bench/compare_rows.sh OLD_ZODERARODEV NEW_ZODERARODEV [WORK]
#
# WORK (default: a new temporary folder, removed at the end) keeps the trees and outputs.
# Exits 0 when every output is identical, 1 otherwise (the differing outputs are named).
set -eu

OLD=${1:?usage: $0 OLD NEW [WORK]}
NEW=${2:?usage: $0 OLD NEW [WORK]}
if [ -n "${3:-}" ]; then
  WORK=$3
  mkdir -p "$WORK"
else
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-rows.XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
fi
C="$WORK/drive c"
D="$WORK/drive-d"
rm -rf "$C" "$D"
mkdir -p "$C" "$D"

file() {  # file PATH [SIZE]
  mkdir -p "$(dirname "$1")"
  head -c "${2:-0}" /dev/zero > "$1"
  touch -d '2021-03-04 05:06:08' "$1"
}

for root in "$C" "$D"; do
  file "$root/Read.ME" 10
  file "$root/read.me" 10
  file "$root/READ.ME" 3
  file "$root/Sub Dir/read.me" 10
  file "$root/Sub Dir/Report.TMP" 100
  file "$root/Žluťoučký kůň/Příliš.tmp" 2000
  file "$root/Žluťoučký kůň/příliš.TMP" 2000
  file "$root/bad"$'\xff'"name/x"$'\xfe'".bak" 5
  file "$root/bad"$'\xff'"name/read.me" 10
  file "$root/lines/new"$'\n'"line.tmp" 7
  file "$root/lines/tab"$'\t'"bed.tmp" 7
  file "$root/lines/esc"$'\e'"[31m.tmp" 7
  file "$root/lines/c1"$'\xc2\x9b'".tmp" 7
  file "$root/lines/quote\"back\\slash.tmp" 7
  file "$root/star/a*.txt" 1
  file "$root/star/a.txt" 1
  file "$root/star2/a*.txt" 1
  file "$root/star2/A.TXT" 1
  file "$root/deep/a/b/c/d/e/f/g/h/i/j/read.me" 10
  file "$root/deep/a/b/c/d/e/f/g/h/i/j/BIG.BIN" 3000000
  ln -s missing "$root/lines/dangling.tmp"
  ln -s ../Read.ME "$root/star/link.me"
  ln -s .. "$root/star/up.tmp"
done
file "$D/only-on-d.tmp" 1
# The temporary folder the clean empties: its files come from a tree of their own.
file "$C/Temp/Old Stuff/keep.me" 4
file "$C/Temp/x.txt" 4
file "$D/Sub Dir/READ.me" 10

SYS="$WORK/system"
mkdir -p -m 0700 "$SYS"
printf 'C: %s fixed\nD: %s fixed\n' "$(printf '%s' "$C" | sed 's/ /\\040/g')" "$D" > "$SYS/drives.map"

status=0
run() {  # run NAME ARGS...
  name=$1
  shift
  for form in "" --json; do
    for build in old new; do
      bin=$OLD
      [ $build = new ] && bin=$NEW
      rc=0
      env TARNWICK95_SYSTEM_DIR="$SYS" TMPDIR="$C/Temp" "$bin" "$@" $form --quiet > "$WORK/$name$form.$build" \
        2> /dev/null || rc=$?
      echo "exit $rc" >> "$WORK/$name$form.$build"
    done
    if cmp -s "$WORK/$name$form.old" "$WORK/$name$form.new"; then
      echo "same:   $name$form ($(wc -l < "$WORK/$name$form.new") lines)"
    else
      echo "DIFFER: $name$form"
      status=1
    fi
  done
}

run clean clean C: D: --mask '*.me;*.txt'
run clean-dir clean --dir "$C/Sub Dir" --no-temp-dirs --mask '*'
run big-all big C: D: --above 0
run big-largest big C: D: --largest 5
run big-sorted big C: D: --all-sorted --floor 0
run twins twins C: D:
run twins-any twins C: D: --any-drive
run twins-case twins C: D: --case
run twins-size twins C: D: --size --date
run twins-dir twins --dir "$D"
exit $status

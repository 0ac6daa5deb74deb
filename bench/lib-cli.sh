# Sourced by the benchmarks that time zoderarodev and find(1) on one generated tree. A script
# sets TREE (and RUNS for `best`) and then sources this file:
#
#   . "$(dirname "$0")/lib-cli.sh"
#
# What it gives:
#   WORK         a private temporary folder, removed when the script exits
#   CLI_SYSTEM   zoderarodev's settings folder (for TARNWICK95_SYSTEM_DIR) inside WORK: no
#                settings file, so the factory settings hold, and a drive map that makes TREE
#                drive C:
#   timed CMD... runs CMD with its output discarded: wall seconds in SECONDS_TAKEN, peak memory
#                in PEAK_KB ("?" where /usr/bin/time is missing). Exit status 1 (some files
#                refused) and 3 (nothing found) count as a finished run; any other failure
#                ends the script, so a broken command is never timed as a fast one.
#   best CMD...  the best wall time of RUNS runs of `timed CMD` in BEST, its peak in BEST_KB
#   ratio A B    A / B with two decimals
#   INCLUDE, NEGATIVE  the masks of factory group 1 (exported, with TREE)
#   FIND_MASKS   a script for sh -c: find over TREE with INCLUDE as -iname tests and NEGATIVE
#                as ! -iname, the reference the standard clean is measured against

BENCH_DIR=$(dirname "$0")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
TIMEFILE="$WORK/time"
CLI_SYSTEM="$WORK/system"
mkdir -m 0700 "$CLI_SYSTEM"
# The mount-table escape for blanks, as the drive map reads paths.
printf 'C: %s fixed\n' "$(printf '%s' "$TREE" | sed 's/ /\\040/g')" > "$CLI_SYSTEM/drives.map"

timed() {
  status=0
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%e %M %U %S' -o "$TIMEFILE" "$@" > /dev/null 2>&1 || status=$?
    # time(1) puts "Command exited with non-zero status N" first when the command fails;
    # the figures are on the last line.
    read -r SECONDS_TAKEN PEAK_KB user system <<END
$(tail -n 1 "$TIMEFILE")
END
    # The processor time (user + system): on a machine others load, it tells more than the
    # wall time.
    CPU_TAKEN=$(awk "BEGIN { printf \"%.2f\", $user + $system }")
  else
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || status=$?
    SECONDS_TAKEN=$(awk "BEGIN { printf \"%.2f\", $(date +%s.%N) - $start }")
    PEAK_KB=?
    CPU_TAKEN=?
  fi
  case $status in
    0 | 1 | 3) ;;
    *)
      echo "$0: exit status $status from: $*" >&2
      exit 1
      ;;
  esac
}

best() {
  BEST=
  i=0
  while [ $i -lt "$RUNS" ]; do
    timed "$@"
    if [ -z "$BEST" ] || awk "BEGIN { exit !($SECONDS_TAKEN < $BEST) }"; then
      BEST=$SECONDS_TAKEN
      BEST_KB=$PEAK_KB
    fi
    i=$((i + 1))
  done
}

ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }

INCLUDE='*.bak *.tmp *.old *.swp *.{* *.$$$ *.~* *.bud chklist.ms *.log *.dmp thumbs.db *.chk ~*.*'
NEGATIVE='win386.swp'
export TREE INCLUDE NEGATIVE

find_masks() {
  set -f
  set -- "$TREE" -xdev -type f '('
  first=1
  for m in $INCLUDE; do
    [ $first = 1 ] || set -- "$@" -o
    set -- "$@" -iname "$m"
    first=0
  done
  set -- "$@" ')' ! -iname "$NEGATIVE"
  set +f
  find "$@"
}
FIND_MASKS="$(sed -n '/^find_masks() {/,/^}/p' "$BENCH_DIR/lib-cli.sh"); find_masks"

#!/bin/sh
# Times the three searches of zoderarodev with two threads against themselves with one, and
# against find(1), on the same generated tree in one run, warm and (where the machine lets
# us drop the page cache) cold:
#   clean  zoderarodev clean --groups 1 + five masks  against  find with the same masks
#   big    zoderarodev big --above 1M                 against  find -type f -size +1M
#   twins  zoderarodev twins (by name alone)          against  plain find -type f
# Each search runs with --threads 1 and --threads 2, alternately. Prints the best wall time
# of RUNS runs, its peak memory and the ratios.
#
#   bench/threads.sh BUILD_DIR [TREE] [RUNS]
#
# BUILD_DIR holds bench/gen_tree and zoderarodev (a Release build gives the meaningful
# figures). TREE is generated when missing: 500,000 entries in 50,000 folders with sparse
# file lengths (the big-file benchmark's tree), about a minute; it is kept for later runs.
# Cold runs drop the page cache before every command (sync; echo 3 >
# /proc/sys/vm/drop_caches), which needs root on a machine that allows it; elsewhere they are
# skipped with a note.
set -eu

BUILD=${1:?usage: $0 BUILD_DIR [TREE] [RUNS]}
TREE=${2:-${TMPDIR:-/tmp}/tarnwick-bench-tree-sized}
RUNS=${3:-3}
GEN="$BUILD/bench/gen_tree"
CLI="$BUILD/zoderarodev"

[ -d "$TREE" ] || "$GEN" "$TREE" 500000 50000 95 1

. "$(dirname "$0")/lib-cli.sh"

COLD=0
drop_caches() { [ "$COLD" = 0 ] || { sync; echo 3 > /proc/sys/vm/drop_caches; }; }

# The commands, by name.
run() {
  drop_caches
  case $1 in
    clean1 | clean2)
      timed env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" clean C: --quiet --groups 1 \
        --mask '*.log;*.dmp;thumbs.db;*.chk;~*.*' --threads "${1#clean}" ;;
    big1 | big2)
      timed env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" big C: --quiet --above 1M \
        --threads "${1#big}" ;;
    twins1 | twins2)
      timed env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" twins C: --quiet \
        --threads "${1#twins}" ;;
    masks) timed sh -c "$FIND_MASKS" ;;
    size) timed find "$TREE" -type f -size +1M ;;
    plain) timed find "$TREE" -type f ;;
  esac
}

NAMES="clean1 clean2 masks big1 big2 size twins1 twins2 plain"

# Runs every command RUNS times, alternating; keeps the best time and its peak per command.
measure() {
  for name in $NAMES; do eval "BEST_$name=; KB_$name="; done
  i=0
  while [ $i -lt "$RUNS" ]; do
    for name in $NAMES; do
      run "$name"
      eval "best=\$BEST_$name"
      if [ -z "$best" ] || awk "BEGIN { exit !($SECONDS_TAKEN < $best) }"; then
        eval "BEST_$name=$SECONDS_TAKEN; KB_$name=$PEAK_KB"
      fi
    done
    i=$((i + 1))
  done
}

report() {
  for name in $NAMES; do
    eval "printf '  %-8s %6s s  peak %7s kB\n' $name \$BEST_$name \$KB_$name"
  done
  echo "  clean  2 vs 1 thread:  $(ratio "$BEST_clean2" "$BEST_clean1")   2 threads vs find with masks: $(ratio "$BEST_clean2" "$BEST_masks")"
  echo "  big    2 vs 1 thread:  $(ratio "$BEST_big2" "$BEST_big1")   2 threads vs find -size +1M:  $(ratio "$BEST_big2" "$BEST_size")"
  echo "  twins  2 vs 1 thread:  $(ratio "$BEST_twins2" "$BEST_twins1")   2 threads vs plain find:      $(ratio "$BEST_twins2" "$BEST_plain")"
  echo "  clean  2 threads vs plain find -type f: $(ratio "$BEST_clean2" "$BEST_plain")"
}

find "$TREE" -size +1M > /dev/null  # warm the caches, sizes included
measure
echo "warm, best of $RUNS:"
report

if [ "$(id -u)" = 0 ] && (sync; echo 3 > /proc/sys/vm/drop_caches) 2>/dev/null; then
  COLD=1
  measure
  echo "cold (page cache dropped before every command), best of $RUNS:"
  report
else
  echo "cold: skipped, this machine does not let us drop the page cache (/proc/sys/vm/drop_caches)"
fi

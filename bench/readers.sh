#!/bin/sh
# Times the automatic number of directory readers (no --threads, factory settings: "Search
# Threads" 0) against --threads 2 and against find(1) on the same generated tree, cold and
# warm, in one run:
#   clean  zoderarodev clean C: --no-temp-dirs             against  find TREE -type f
#   big    zoderarodev big C: --above 1M                   against  find TREE -size +1M
# Cold runs drop the page cache before every command (sync; echo 3 >
# /proc/sys/vm/drop_caches, as root) and alternate the commands; each figure is the median of
# RUNS runs (warm: of 3 x RUNS, as warm runs are short and a shared machine disturbs them
# more), with the median CPU time (user + system) beside it. Then the peak memory of the warm clean with 2, 16 and 64 readers, and how soon a
# walk with 16 readers ends after a stop (bench_walk_stop, cold and warm). Every figure is
# printed with the load average (uptime) of the moment: the machine may be shared.
#
#   bench/readers.sh BUILD_DIR [TREE] [RUNS]
#
# BUILD_DIR holds bench/gen_tree, bench/reader_count, bench/bench_walk_stop and zoderarodev.
# TREE is generated when missing (500,000 entries in 50,000 folders, sparse file lengths) and
# kept; put it outside the repository. RUNS defaults to 3.
set -eu

BUILD=${1:?usage: $0 BUILD_DIR [TREE] [RUNS]}
TREE=${2:-${TMPDIR:-/tmp}/tarnwick-bench-tree-sized}
RUNS=${3:-3}
CLI="$BUILD/zoderarodev"

[ -d "$TREE" ] || "$BUILD/bench/gen_tree" "$TREE" 500000 50000 95 1

. "$(dirname "$0")/lib-cli.sh"

load() { cut -d' ' -f1 /proc/loadavg; }
echo "load at start: $(uptime)"
echo "automatic choice: $("$BUILD/bench/reader_count" "$TREE")"

COLD=0
drop_caches() { [ "$COLD" = 0 ] || { sync; echo 3 > /proc/sys/vm/drop_caches; }; }

run() {
  drop_caches
  case $1 in
    cleanA) timed env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" clean C: --quiet --no-temp-dirs ;;
    clean2)
      timed env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" clean C: --quiet --no-temp-dirs \
        --threads 2 ;;
    bigA) timed env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" big C: --quiet --above 1M ;;
    big2)
      timed env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" big C: --quiet --above 1M --threads 2 ;;
    plain) timed find "$TREE" -type f ;;
    size) timed find "$TREE" -size +1M ;;
  esac
}

NAMES="cleanA clean2 plain bigA big2 size"

median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs every command $1 times, alternating; keeps each command's times, CPU times and the
# loads seen.
measure() {
  for name in $NAMES; do eval "TIMES_$name=; CPUS_$name=; LOADS_$name="; done
  i=0
  while [ $i -lt "$1" ]; do
    for name in $NAMES; do
      run "$name"
      eval "TIMES_$name=\"\$TIMES_$name $SECONDS_TAKEN\"; CPUS_$name=\"\$CPUS_$name $CPU_TAKEN\""
      eval "LOADS_$name=\"\$LOADS_$name $(load)\""
    done
    i=$((i + 1))
  done
  for name in $NAMES; do
    eval "MED_$name=\$(echo \$TIMES_$name | median); CPU_$name=\$(echo \$CPUS_$name | median)"
  done
}

report() {
  for name in $NAMES; do
    eval "printf '  %-7s median %6s s (cpu %5s s)   runs:%s   load:%s\n' $name \$MED_$name \$CPU_$name \"\$TIMES_$name\" \"\$LOADS_$name\""
  done
  echo "  clean automatic / find -type f:    $(ratio "$MED_cleanA" "$MED_plain")"
  echo "  clean automatic / --threads 2:     $(ratio "$MED_cleanA" "$MED_clean2")"
  echo "  clean --threads 2 / find -type f:  $(ratio "$MED_clean2" "$MED_plain")"
  echo "  big automatic / find -size +1M:    $(ratio "$MED_bigA" "$MED_size")"
  echo "  big automatic / --threads 2:       $(ratio "$MED_bigA" "$MED_big2")"
  echo "  big --threads 2 / find -size +1M:  $(ratio "$MED_big2" "$MED_size")"
}

if [ "$(id -u)" = 0 ] && (sync; echo 3 > /proc/sys/vm/drop_caches) 2>/dev/null; then
  COLD=1
  measure "$RUNS"
  echo "cold (page cache dropped before every command), median of $RUNS:"
  report
  COLD=0
else
  echo "cold: skipped, this machine does not let us drop the page cache"
fi

find "$TREE" -size +1M > /dev/null  # warm the caches, sizes included
measure $((3 * RUNS))
echo "warm, median of $((3 * RUNS)):"
report
echo "  clean automatic / --threads 2, CPU time: $(ratio "$CPU_cleanA" "$CPU_clean2")"

echo "peak memory, warm clean:"
for threads in 2 16 64; do
  timed env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" clean C: --quiet --no-temp-dirs \
    --threads "$threads"
  echo "  --threads $threads: $PEAK_KB kB, $SECONDS_TAKEN s   load: $(load)"
done

echo "stop latency, 16 readers (load $(load)):"
if [ "$(id -u)" = 0 ]; then "$BUILD/bench/bench_walk_stop" "$TREE" 16 1 | tail -n 6; fi
"$BUILD/bench/bench_walk_stop" "$TREE" 16 0 | tail -n 6
echo "load at end: $(uptime)"

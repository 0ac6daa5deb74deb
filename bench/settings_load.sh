#!/bin/sh
# Loads settings files of empty lines, 5 MB and 20 MB, in one run, and checks that the load
# is linear and bounded: the 20 MB file may take at most 4.5 times as long as the 5 MB file
# (of the 20 MB only the first 16 MiB are read), and the memory the load adds may be at
# most twice the file's size. Reference command in the same run: cat FILE > /dev/null.
# Also times the command-line tool zoderarodev as a whole process on each file (its settings
# folder holds the file; an empty folder is searched).
# Prints the best of RUNS runs of each. The ratio is taken of the load's CPU time, which a
# busy machine disturbs far less than wall time; both are printed.
#
#   bench/settings_load.sh BUILD_DIR [RUNS]
set -eu

BUILD=${1:?usage: $0 BUILD_DIR [RUNS]}
RUNS=${2:-5}
LOAD="$BUILD/bench/bench_settings_load"
CLI="$BUILD/zoderarodev"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-settings-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

make_file() {  # FOLDER BYTES
  mkdir -m 0700 -p "$1" "$1/empty"
  head -c "$2" /dev/zero | tr '\0' '\n' > "$1/Quarl95v42.ini"
  chmod 0600 "$1/Quarl95v42.ini"
  printf 'C: %s fixed\n' "$1/empty" > "$1/drives.map"
}

best() {  # prints the smallest of the numbers on standard input
  sort -g | head -n 1
}

now() { date +%s.%N; }

measure() {  # NAME FOLDER BYTES
  folder=$2
  load=$(for i in $(seq "$RUNS"); do "$LOAD" "$folder"; done)
  load_s=$(printf '%s\n' "$load" | awk '{print $2}' | best)
  load_cpu=$(printf '%s\n' "$load" | awk '{print $10}' | best)
  load_kb=$(printf '%s\n' "$load" | awk '{print $6}' | best)
  peak_kb=$(printf '%s\n' "$load" | awk '{print $4}' | best)
  cat_s=$(for i in $(seq "$RUNS"); do
    t0=$(now); cat "$folder/Quarl95v42.ini" > /dev/null; t1=$(now)
    echo "$t1 - $t0" | bc -l; done | best)
  cli_s=$(for i in $(seq "$RUNS"); do
    t0=$(now)
    TARNWICK95_SYSTEM_DIR="$folder" "$CLI" clean --dir "$folder/empty" >/dev/null 2>&1 || true
    t1=$(now); echo "$t1 - $t0" | bc -l; done | best)
  cli_kb=$(TARNWICK95_SYSTEM_DIR="$folder" /usr/bin/time -f '%M' "$CLI" clean --dir "$folder/empty" \
             2>&1 >/dev/null | tail -n 1)
  printf '%-6s load %.4f s (cpu %.4f s)  load adds %6d KiB  process peak %6d KiB  cat %.4f s  zoderarodev %.4f s %6d KiB\n' \
    "$1" "$load_s" "$load_cpu" "$load_kb" "$peak_kb" "$cat_s" "$cli_s" "$cli_kb"
  eval "${1}_s=$load_cpu ${1}_wall=$load_s ${1}_kb=$load_kb ${1}_bytes=$3 ${1}_cli=$cli_s"
}

make_file "$WORK/small" 5000000
make_file "$WORK/large" 20000000
measure small "$WORK/small" 5000000
measure large "$WORK/large" 20000000

ratio=$(echo "$large_s / $small_s" | bc -l)
wall_ratio=$(echo "$large_wall / $small_wall" | bc -l)
cli_ratio=$(echo "$large_cli / $small_cli" | bc -l)
printf 'time 20 MB / 5 MB: load cpu %.2f (limit 4.5), load wall %.2f, zoderarodev wall %.2f\n' \
  "$ratio" "$wall_ratio" "$cli_ratio"
printf 'memory added / file size: 5 MB %.2f, 20 MB %.2f (limit 2)\n' \
  "$(echo "$small_kb * 1024 / $small_bytes" | bc -l)" "$(echo "$large_kb * 1024 / $large_bytes" | bc -l)"
ok=$(echo "$ratio <= 4.5 && $small_kb * 1024 <= 2 * $small_bytes && $large_kb * 1024 <= 2 * $large_bytes" | bc -l)
[ "$ok" = 1 ] && echo PASS || { echo FAIL; exit 1; }

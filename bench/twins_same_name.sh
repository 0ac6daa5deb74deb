#!/bin/sh
# zoderarodev twins on a tree whose files all have the same name (bench/gen_same_name: FILES
# files "same.txt", each in a folder of its own, every second one a byte long): by name alone
# every file is one group; by name and length there are two groups. Prints rows, groups, wall
# time and peak memory of each run.
#
#   bench/twins_same_name.sh BUILD_DIR [TREE] [FILES]
set -eu

BUILD=${1:?usage: $0 BUILD_DIR [TREE] [FILES]}
TREE=${2:-${TMPDIR:-/tmp}/tarnwick-same-name}
FILES=${3:-1000000}
CLI="$BUILD/zoderarodev"

[ -d "$TREE" ] || "$BUILD/bench/gen_same_name" "$TREE" "$FILES"

. "$(dirname "$0")/lib-cli.sh"
OUT="$WORK/rows"

find "$TREE" > /dev/null  # warm the caches

for choice in "" --size; do
  status=0
  /usr/bin/time -f '%e %M' -o "$TIMEFILE" env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" twins \
    C: --quiet $choice > "$OUT" 2>/dev/null || status=$?
  read -r seconds kb <<END
$(tail -n 1 "$TIMEFILE")
END
  rows=$(wc -l < "$OUT")
  groups=$(cut -f6 "$OUT" | sort -u | wc -l)
  echo "twins ${choice:-(name only)}: exit $status, $rows rows in $groups groups, ${seconds} s," \
    "peak ${kb} kB"
done

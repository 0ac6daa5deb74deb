#!/bin/sh
# Times zoderarodev's twin search against find(1) pipelines on the same generated tree, warm,
# in one run:
#   1. zoderarodev twins (name only)  against  find TREE -type f
#   2. the same                        against  find TREE -type f -printf '%f\n' |
#                                               sort -f | uniq -di
#   3. zoderarodev twins --size        against  find TREE -type f -printf '%f\t%s\n' |
#                                               sort -f | uniq -di
# zoderarodev runs as a whole process with a settings folder of its own (no settings file, so
# only the name counts unless an option says otherwise) whose drive map makes the tree drive
# C:. Prints the best wall time of each over RUNS runs, the ratios, and the peak memory of the
# tool per file of the tree.
#
#   bench/twins.sh BUILD_DIR [TREE] [RUNS]
#
# BUILD_DIR holds bench/gen_tree and zoderarodev (a Release build gives the meaningful
# figures). TREE is the standard-clean benchmark's tree (500,000 entries in 50,000 folders),
# generated when missing and kept for later runs.
set -eu

BUILD=${1:?usage: $0 BUILD_DIR [TREE] [RUNS]}
TREE=${2:-${TMPDIR:-/tmp}/tarnwick-bench-tree}
RUNS=${3:-5}
GEN="$BUILD/bench/gen_tree"
CLI="$BUILD/zoderarodev"

[ -d "$TREE" ] || "$GEN" "$TREE"

. "$(dirname "$0")/lib-cli.sh"

set -- env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" twins C: --quiet  # the tool's command

find "$TREE" > /dev/null  # warm the caches

best "$@";                T_NAME=$BEST;  KB_NAME=$BEST_KB
best find "$TREE" -type f; T_FIND=$BEST;  KB_FIND=$BEST_KB
best sh -c 'find "$TREE" -type f -printf "%f\n" | sort -f | uniq -di'
T_NAMES=$BEST; KB_NAMES=$BEST_KB
best "$@" --size;         T_SIZE=$BEST;  KB_SIZE=$BEST_KB
best sh -c 'find "$TREE" -type f -printf "%f\t%s\n" | sort -f | uniq -di'
T_SIZES=$BEST; KB_SIZES=$BEST_KB

FILES=$(find "$TREE" ! -type d | wc -l)
ROWS_NAME=$("$@" 2>/dev/null | wc -l)
ROWS_SIZE=$("$@" --size 2>/dev/null | wc -l)

perFile() { awk "BEGIN { printf \"%.0f\", $1 * 1024 / $FILES }"; }
echo "tree: $FILES entries other than folders; sort runs with LC_ALL=${LC_ALL:-} LANG=${LANG:-}"
echo "zoderarodev twins          ${T_NAME} s  peak ${KB_NAME} kB = $(perFile "$KB_NAME") B/file  (${ROWS_NAME} rows)"
echo "find -type f               ${T_FIND} s  peak ${KB_FIND} kB"
echo "find | sort -f | uniq -di  ${T_NAMES} s  peak ${KB_NAMES} kB"
echo "zoderarodev twins --size   ${T_SIZE} s  peak ${KB_SIZE} kB = $(perFile "$KB_SIZE") B/file  (${ROWS_SIZE} rows)"
echo "find %f %s | sort | uniq   ${T_SIZES} s  peak ${KB_SIZES} kB"
echo "ratio twins vs plain find:        $(ratio "$T_NAME" "$T_FIND")  (target <= 1.25)"
echo "ratio twins vs name pipeline:     $(ratio "$T_NAME" "$T_NAMES")  (target <= 0.6)"
echo "ratio twins --size vs pipeline:   $(ratio "$T_SIZE" "$T_SIZES")  (target <= 0.8)"
echo "peak memory per file:             $(perFile "$KB_NAME") and $(perFile "$KB_SIZE") bytes  (target <= 150)"

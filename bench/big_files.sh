#!/bin/sh
# Times zoderarodev's big-file search against find(1) on the same generated tree, warm, in one
# run:
#   1. zoderarodev big --above 1M      against  find TREE -type f -size +1M
#   2. zoderarodev big --largest 100   against  find TREE -type f -printf '%s %p\n' |
#                                               sort -rn | head -100
# zoderarodev runs as a whole process with a settings folder of its own whose drive map
# makes the tree drive C:. Prints the best wall time of each over RUNS runs, the ratios and
# the peak memory.
#
#   bench/big_files.sh BUILD_DIR [TREE] [RUNS]
#
# BUILD_DIR holds bench/gen_tree and zoderarodev (a Release build gives the meaningful
# figures). TREE is generated when missing: the standard-clean benchmark's tree (500,000
# entries in 50,000 folders) with file lengths (sparse, so it takes no room), about a minute;
# it is kept for later runs.
set -eu

BUILD=${1:?usage: $0 BUILD_DIR [TREE] [RUNS]}
TREE=${2:-${TMPDIR:-/tmp}/tarnwick-bench-tree-sized}
RUNS=${3:-5}
GEN="$BUILD/bench/gen_tree"
CLI="$BUILD/zoderarodev"

[ -d "$TREE" ] || "$GEN" "$TREE" 500000 50000 95 1

. "$(dirname "$0")/lib-cli.sh"

set -- env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" big C: --quiet  # the tool's command

find "$TREE" -size +1M > /dev/null  # warm the caches, sizes included

best "$@" --above 1M;                     T_ABOVE=$BEST;   KB_ABOVE=$BEST_KB
best find "$TREE" -type f -size +1M;     T_FIND=$BEST;    KB_FIND=$BEST_KB
best "$@" --largest 100;                  T_LARGEST=$BEST; KB_LARGEST=$BEST_KB
best sh -c 'find "$TREE" -type f -printf "%s %p\n" | sort -rn | head -100'
T_SORT=$BEST; KB_SORT=$BEST_KB

# The two sides must agree on what they find.
ROWS_CLI=$("$@" --above 1M 2>/dev/null | wc -l)
ROWS_FIND=$(find "$TREE" -type f -size +1M | wc -l)

echo "zoderarodev big --above 1M    ${T_ABOVE} s  peak ${KB_ABOVE} kB  (${ROWS_CLI} rows)"
echo "find -type f -size +1M        ${T_FIND} s  peak ${KB_FIND} kB  (${ROWS_FIND} files)"
echo "zoderarodev big --largest 100 ${T_LARGEST} s  peak ${KB_LARGEST} kB"
echo "find -printf | sort | head    ${T_SORT} s  peak ${KB_SORT} kB (largest of the pipeline)"
echo "ratio --above 1M vs find:     $(ratio "$T_ABOVE" "$T_FIND")  (target <= 0.9)"
echo "ratio --largest 100 vs sort:  $(ratio "$T_LARGEST" "$T_SORT")  (target <= 0.6)"

#!/bin/sh
# Times the standard clean against find(1) on the same generated tree, warm, in one run:
#   1. bench_standard_clean: factory group 1 plus a user group of five masks;
#   2. find with the same masks as -iname tests (and the negative mask as ! -iname);
#   3. plain find -type f;
#   4. the command-line tool zoderarodev as a whole process, with the same masks through a
#      settings folder of its own whose drive map makes the tree drive C:.
# Prints the best wall time of each over RUNS runs, the ratios and the peak memory.
#
#   bench/standard_clean.sh BUILD_DIR [TREE] [RUNS]
#
# BUILD_DIR holds bench/gen_tree and bench/bench_standard_clean (a Release build gives the
# meaningful figures). TREE is generated when missing (500,000 entries in 50,000 folders,
# about a minute) and kept for later runs.
set -eu

BUILD=${1:?usage: $0 BUILD_DIR [TREE] [RUNS]}
TREE=${2:-${TMPDIR:-/tmp}/tarnwick-bench-tree}
RUNS=${3:-3}
GEN="$BUILD/bench/gen_tree"
CLEAN="$BUILD/bench/bench_standard_clean"
CLI="$BUILD/zoderarodev"

[ -d "$TREE" ] || "$GEN" "$TREE"

. "$(dirname "$0")/lib-cli.sh"

find "$TREE" > /dev/null  # warm the caches

best "$CLEAN" "$TREE";      T_CLEAN=$BEST; KB_CLEAN=$BEST_KB
best sh -c "$FIND_MASKS";   T_MASKS=$BEST; KB_MASKS=$BEST_KB
best find "$TREE" -type f;  T_FIND=$BEST;  KB_FIND=$BEST_KB
best env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$CLI" clean C: --groups 1 \
  --mask '*.log;*.dmp;thumbs.db;*.chk;~*.*'; T_CLI=$BEST; KB_CLI=$BEST_KB

echo "standard clean     ${T_CLEAN} s  peak ${KB_CLEAN} kB  ($("$CLEAN" "$TREE" | cut -d' ' -f1,2))"
echo "find with masks    ${T_MASKS} s  peak ${KB_MASKS} kB"
echo "find -type f       ${T_FIND} s  peak ${KB_FIND} kB"
echo "zoderarodev clean  ${T_CLI} s  peak ${KB_CLI} kB"
echo "ratio vs find with masks: $(ratio "$T_CLEAN" "$T_MASKS")  (target <= 0.5)"
echo "ratio vs plain find:      $(ratio "$T_CLEAN" "$T_FIND")  (target <= 1.5)"
echo "zoderarodev vs find with masks: $(ratio "$T_CLI" "$T_MASKS")"
echo "zoderarodev vs plain find:      $(ratio "$T_CLI" "$T_FIND")"

#!/bin/bash
# The memory and speed of found rows, warm, every command alternated with the others in each
# of RUNS rounds (best wall time of each kept, with its peak memory):
#   1. zoderarodev twins over TREE and over /usr  against
#      LC_ALL=C find T -type f -printf '%f\n' | LC_ALL=C sort -f | uniq -di
#      (the C locale: sort -f is several times slower in a UTF-8 one); peak ÷ files of the tree
#   2. zoderarodev big --above 0 and --above 1T over TREE: the rows' own memory,
#      (peak of --above 0 − peak of --above 1T) ÷ rows
# With OLD_CLI (another build of zoderarodev, e.g. a copy of an earlier one) every zoderarodev
# command runs with both, alternated, so before and after are measured under the same load.
#
#   bench/compact_rows.sh BUILD_DIR [TREE] [RUNS] [OLD_CLI]
#
# TREE is generated when missing (bench/gen_tree: 500,000 entries in 50,000 folders, sized,
# about 40 % of the files sharing a name with another) and kept for later runs.
set -eu

BUILD=${1:?usage: $0 BUILD_DIR [TREE] [RUNS] [OLD_CLI]}
TREE=${2:-${TMPDIR:-/tmp}/tarnwick-bench-twins}
RUNS=${3:-3}
OLD=${4:-}
NEW="$BUILD/zoderarodev"
USR=/usr

[ -d "$TREE" ] || "$BUILD/bench/gen_tree" "$TREE" 500000 50000 95 1 40

. "$(dirname "$0")/lib-cli.sh"
printf 'D: %s fixed\n' "$USR" >> "$CLI_SYSTEM/drives.map"

# Each command once per round, in this order; best time and its peak per command, and the
# least processor time.
declare -A BEST_T BEST_M BEST_CPU
NAMES=()
add() {  # add NAME CMD...
  NAMES+=("$1")
  eval "CMD_$1=\$(printf '%q ' \"\${@:2}\")"
}
tool() { echo env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$1"; }
for build in new ${OLD:+old}; do
  bin=$NEW
  [ $build = old ] && bin=$OLD
  add "${build}_twins_tree" $(tool "$bin") twins C: --quiet
  add "${build}_twins_usr" $(tool "$bin") twins D: --quiet
  add "${build}_big0" $(tool "$bin") big C: --quiet --above 0
  add "${build}_big1T" $(tool "$bin") big C: --quiet --above 1T
done
add find_tree sh -c "LC_ALL=C find \"$TREE\" -type f -printf '%f\n' | LC_ALL=C sort -f | uniq -di"
add find_usr sh -c "LC_ALL=C find \"$USR\" -type f -printf '%f\n' | LC_ALL=C sort -f | uniq -di"

find "$TREE" "$USR" > /dev/null 2>&1 || true  # warm the caches
echo "load before: $(uptime)"
for round in $(seq "$RUNS"); do
  for name in "${NAMES[@]}"; do
    cmd=CMD_$name
    eval "timed ${!cmd}"
    if [ -z "${BEST_T[$name]:-}" ] || awk "BEGIN { exit !($SECONDS_TAKEN < ${BEST_T[$name]}) }"; then
      BEST_T[$name]=$SECONDS_TAKEN
      BEST_M[$name]=$PEAK_KB
    fi
    if [ -z "${BEST_CPU[$name]:-}" ] || awk "BEGIN { exit !($CPU_TAKEN < ${BEST_CPU[$name]}) }"; then
      BEST_CPU[$name]=$CPU_TAKEN
    fi
  done
done
echo "load after:  $(uptime)"

FILES_TREE=$(find "$TREE" -type f | wc -l)
FILES_USR=$(find "$USR" -type f 2> /dev/null | wc -l)
rows() { env TARNWICK95_SYSTEM_DIR="$CLI_SYSTEM" "$@" 2> /dev/null | wc -l; }
perFile() { awk "BEGIN { printf \"%.0f\", $1 * 1024 / $2 }"; }
echo "tree $TREE: $FILES_TREE files; /usr: $FILES_USR files; find and sort run with LC_ALL=C"
for build in new ${OLD:+old}; do
  bin=$NEW
  [ $build = old ] && bin=$OLD
  twinsTree=$(rows "$bin" twins C: --quiet)
  twinsUsr=$(rows "$bin" twins D: --quiet)
  bigRows=$(rows "$bin" big C: --quiet --above 0)
  t=${build}_twins_tree u=${build}_twins_usr b=${build}_big0 z=${build}_big1T
  echo "[$build] twins tree  ${BEST_T[$t]} s (cpu ${BEST_CPU[$t]} s)  peak ${BEST_M[$t]} kB = $(perFile "${BEST_M[$t]}" "$FILES_TREE") B/file ($twinsTree rows)  ratio to find|sort $(ratio "${BEST_T[$t]}" "${BEST_T[find_tree]}") (target <= 0.6)"
  echo "[$build] twins /usr  ${BEST_T[$u]} s (cpu ${BEST_CPU[$u]} s)  peak ${BEST_M[$u]} kB = $(perFile "${BEST_M[$u]}" "$FILES_USR") B/file ($twinsUsr rows)  ratio to find|sort $(ratio "${BEST_T[$u]}" "${BEST_T[find_usr]}") (target <= 0.6)"
  echo "[$build] big --above 0   ${BEST_T[$b]} s (cpu ${BEST_CPU[$b]} s)  peak ${BEST_M[$b]} kB ($bigRows rows)"
  echo "[$build] big --above 1T  ${BEST_T[$z]} s (cpu ${BEST_CPU[$z]} s)  peak ${BEST_M[$z]} kB"
  echo "[$build] rows' memory    $(awk "BEGIN { printf \"%.0f\", (${BEST_M[$b]} - ${BEST_M[$z]}) * 1024 / $bigRows }") B/row (target <= 100)"
done
echo "find|sort tree  ${BEST_T[find_tree]} s (cpu ${BEST_CPU[find_tree]} s)  peak ${BEST_M[find_tree]} kB"
echo "find|sort /usr  ${BEST_T[find_usr]} s (cpu ${BEST_CPU[find_usr]} s)  peak ${BEST_M[find_usr]} kB"

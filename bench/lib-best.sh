# Sourced by the benchmark scripts. best: the best wall time of RUNS runs of "$@", each timed
# by the script's own `timed` (which sets SECONDS_TAKEN and PEAK_KB); sets BEST and BEST_KB.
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

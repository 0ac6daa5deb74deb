#!/bin/sh
# Times zoderarodev's content twin search (`twins --content --any-name`) against four
# duplicate finders of Debian on one tree of real files, warm and cold, in one run:
#   jdupes -r -q, rdfind -dryrun true, fdupes -r -q, rmlint -T df
# The tree is built from copies of files of this machine: two copies of /usr/share/doc and
# of /usr/share/locale, and one of the Python library trees (about 700 MB, 23,000 files),
# copied without hard links and with symbolic links kept as links. The finders are installed
# with apt-get when missing.
#
# Each round runs every tool cold (page cache dropped: sync; echo 3 > drop_caches) and then
# warm, tool after tool, so that a load from elsewhere on the machine falls on all of them
# alike; the best time of each over the rounds counts. Before timing, the script checks that
# zoderarodev finds the same groups as `jdupes -r` (sets of paths; neither groups empty
# files) and stops when they differ.
#
#   bench/content_twins.sh BUILD_DIR [TREE] [RUNS]
#
# BUILD_DIR holds zoderarodev (a Release or RelWithDebInfo build). TREE (default
# $TMPDIR/tarnwick-content-tree) is built when missing and kept for later runs. Needs root
# (apt-get, drop_caches).
set -eu

BUILD=${1:?usage: $0 BUILD_DIR [TREE] [RUNS]}
TREE=${2:-${TMPDIR:-/tmp}/tarnwick-content-tree}
RUNS=${3:-3}
CLI="$BUILD/zoderarodev"

missing=
for p in jdupes rdfind fdupes rmlint time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $p"
done
if [ -n "$missing" ]; then
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing > /dev/null
fi

if [ ! -d "$TREE" ]; then
  mkdir -p "$TREE.part"
  for copy in 1 2; do
    mkdir -p "$TREE.part/doc$copy" "$TREE.part/locale$copy"
    cp -R /usr/share/doc/. "$TREE.part/doc$copy/"
    cp -R /usr/share/locale/. "$TREE.part/locale$copy/"
  done
  mkdir -p "$TREE.part/lib"
  for lib in /usr/lib/python3 /usr/lib/python3.11; do
    [ -d "$lib" ] && cp -R "$lib" "$TREE.part/lib/"
  done
  mv "$TREE.part" "$TREE"
fi

. "$(dirname "$0")/lib-cli.sh"

ZODE="env TARNWICK95_SYSTEM_DIR=$CLI_SYSTEM $CLI twins C: --content --any-name --quiet"

# The groups as sorted lines, one group a line of its sorted paths joined by a tab.
groups_of_jdupes() {
  jdupes -r -q "$TREE" | awk 'BEGIN { RS = ""; FS = "\n" }
    { line = ""; n = split($0, p, "\n"); for (i = 1; i <= n; i++) print NR "\t" p[i] }' |
    sort -t "$(printf '\t')" -k1,1n -k2 | awk -F '\t' '
      $1 != g { if (line != "") print line; line = $2; g = $1; next } { line = line "\t" $2 }
      END { if (line != "") print line }' | sort
}
groups_of_zode() {
  # Rows: name, folder, size, date, native path, group.
  $ZODE 2> /dev/null | awk -F '\t' '{ print $6 "\t" $5 }' |
    sort -t "$(printf '\t')" -k1,1n -k2 | awk -F '\t' '
      $1 != g { if (line != "") print line; line = $2; g = $1; next } { line = line "\t" $2 }
      END { if (line != "") print line }' | sort
}

FILES=$(find "$TREE" -type f | wc -l)
BYTES=$(du -sb "$TREE" | cut -f1)
groups_of_jdupes > "$WORK/jdupes.groups"
groups_of_zode > "$WORK/zode.groups"
if ! cmp -s "$WORK/jdupes.groups" "$WORK/zode.groups"; then
  echo "$0: zoderarodev and jdupes -r find different groups:" >&2
  diff "$WORK/jdupes.groups" "$WORK/zode.groups" | head -20 >&2
  exit 1
fi
NGROUPS=$(wc -l < "$WORK/zode.groups")
LINES=$(tr '\t' '\n' < "$WORK/zode.groups" | wc -l)

drop_caches() {
  sync
  echo 3 > /proc/sys/vm/drop_caches
}

TOOLS="zode jdupes rdfind fdupes rmlint"
command_of() {
  case $1 in
    zode) echo "$ZODE" ;;
    jdupes) echo "jdupes -r -q $TREE" ;;
    rdfind) echo "rdfind -dryrun true -outputname $WORK/rdfind.txt $TREE" ;;
    fdupes) echo "fdupes -r -q $TREE" ;;
    rmlint) echo "rmlint -T df -o summary:$WORK/rmlint.txt -o sh:$WORK/rmlint.sh -o json:$WORK/rmlint.json $TREE" ;;
  esac
}

# The highest peak memory of a tool over all its runs, warm and cold.
note_peak() {
  eval "peak=\${PEAK_$1:-0}"
  if [ "$PEAK_KB" -gt "$peak" ]; then eval "PEAK_$1=$PEAK_KB"; fi
}

round=0
while [ $round -lt "$RUNS" ]; do
  for tool in $TOOLS; do
    drop_caches
    # shellcheck disable=SC2046
    timed $(command_of "$tool")
    eval "cold=\${COLD_$tool:-}"
        if [ -z "$cold" ] || awk "BEGIN { exit !($SECONDS_TAKEN < $cold) }"; then
      eval "COLD_$tool=$SECONDS_TAKEN"
    fi
    note_peak "$tool"
    # shellcheck disable=SC2046
    timed $(command_of "$tool")
    eval "warm=\${WARM_$tool:-}"
        if [ -z "$warm" ] || awk "BEGIN { exit !($SECONDS_TAKEN < $warm) }"; then
      eval "WARM_$tool=$SECONDS_TAKEN; WARMCPU_$tool=$CPU_TAKEN"
    fi
    note_peak "$tool"
  done
  round=$((round + 1))
done

echo "tree: $FILES files, $BYTES bytes; $NGROUPS groups of $LINES files, the same as jdupes -r"
echo "best of $RUNS rounds       warm s   (cpu s)   cold s   highest peak kB"
for tool in $TOOLS; do
  eval "printf '%-22s %8s  (%6s)  %7s   %s\n' \"$tool\" \"\$WARM_$tool\" \"\$WARMCPU_$tool\" \
    \"\$COLD_$tool\" \"\$PEAK_$tool\""
done
PEAK_ZODE=$PEAK_zode
PEAK_JD=$PEAK_jdupes
LIMIT=$(awk "BEGIN { printf \"%.0f\", 2 * $PEAK_JD + 150 * $FILES / 1024 }")
echo "warm ratio zoderarodev/jdupes: $(ratio "$WARM_zode" "$WARM_jdupes")  (target <= 0.7)"
echo "cold ratio zoderarodev/jdupes: $(ratio "$COLD_zode" "$COLD_jdupes")  (target <= 0.6)"
echo "peak memory: zoderarodev $PEAK_ZODE kB, jdupes $PEAK_JD kB, limit 2 x jdupes + 150 B/file" \
  "= $LIMIT kB"

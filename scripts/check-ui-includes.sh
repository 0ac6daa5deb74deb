#!/bin/bash
# Fails when the windows in ui/ include each other in a circle. A component is a header X.h
# with its X*.cpp files (the main window's MainForm*.cpp belong to TMainForm); an arrow goes
# from a component to every other ui/ component one of its files includes. Prints the arrows
# with -v. Dialogs reach their openers through small link interfaces (MainWindowLink.h,
# DiskCleanLink.h), so every arrow points from an opener to what it opens.
set -euo pipefail
cd "$(dirname "$0")/../ui"
verbose=${1:-}

mapfile -t headers < <(ls -- *.h | sed 's/\.h$//' | awk '{ print length, $0 }' | sort -rn | cut -d' ' -f2)

# The component a file of ui/ (given without its extension) belongs to.
component() {
  local stem=$1 header
  for header in "${headers[@]}"; do
    [[ $stem == "$header" ]] && { echo "$header"; return; }
  done
  for header in "${headers[@]}"; do
    [[ $stem == "$header"* ]] && { echo "$header"; return; }
  done
  [[ $stem == MainForm* ]] && { echo TMainForm; return; }
  echo "$stem"
}

edges=$(for file in *.h *.cpp; do
  from=$(component "${file%.*}")
  sed -n 's|^#include "ui/\(.*\)\.h"|\1|p' "$file" | while read -r included; do
    to=$(component "$included")
    if [[ $from != "$to" ]]; then echo "$from $to"; fi
  done
done | sort -u)

if [[ $verbose == -v ]]; then echo "$edges"; fi
if ! loops=$(tsort <<<"$edges" 2>&1 >/dev/null) || [[ -n $loops ]]; then
  echo "check-ui-includes: the ui/ components include each other in a circle:" >&2
  echo "$loops" >&2
  exit 1
fi
echo "check-ui-includes: $(wc -l <<<"$edges") arrows, no circle"

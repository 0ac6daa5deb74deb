#!/bin/bash
# Builds the Debian package from build/, checks it (lintian, desktop-file-validate, AppStream),
# installs it on this machine with apt-get (which also proves its dependencies), starts
# `zoderarodev --help` and the window under Xvfb from the installed files, ends the window
# the way a session's end does (SIGTERM) and checks that it saved its settings, then purges
# the package and checks that every file it installed is gone. Needs root and a built tree.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib-xvfb.sh
install_missing xvfb lintian desktop-file-utils appstream dpkg-dev file x11-utils

echo "== build the package"
rm -f build/tarnwick95_*.deb
(cd build && cpack -G DEB)
deb=$(ls "$PWD"/build/tarnwick95_*_amd64.deb)
dpkg-deb --info "$deb"

echo "== lintian"
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
((status == 0)) || { echo "lintian reports errors" >&2; exit 1; }
echo "lintian: no errors"

echo "== contents that must not be there"
if dpkg-deb --contents "$deb" | grep -E '^.{8}w|/etc/xdg/autostart/'; then
  echo "the package holds a world-writable folder or a machine-wide autostart entry" >&2
  exit 1
fi

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb"
listed=$(mktemp)
dpkg -L tarnwick95 >"$listed"
files=$(mktemp)
while read -r path; do
  [[ -d $path && ! -L $path ]] || echo "$path"
done <"$listed" >"$files"

echo "== desktop-file-validate and appstreamcli on the installed files"
desktop-file-validate /usr/share/applications/tarnwick95.desktop
echo "desktop-file-validate: no errors, no warnings"
appstreamcli validate --no-net /usr/share/metainfo/*tarnwick95*.metainfo.xml
for page in tarnwick95 zoderarodev; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z $warnings ]] || { echo "$page.1: $warnings" >&2; exit 1; }
done
echo "manual pages: format without warnings"

home=$(mktemp -d)
# A user of its own: the installed program keeps its settings in that user's config folder.
unset TARNWICK95_SYSTEM_DIR
export HOME=$home XDG_CONFIG_HOME=$home/config
settings=$XDG_CONFIG_HOME/tarnwick95/Quarl95v42.ini

echo "== zoderarodev --help"
# Into a file first: a pipe to head would end the tool by SIGPIPE once its text is long.
/usr/bin/zoderarodev --help >"$home/help.txt"
head -3 "$home/help.txt"

echo "== the window under Xvfb"
start_xvfb
QT_QPA_PLATFORM=xcb /usr/bin/tarnwick95 &
program=$!
for _ in $(seq 150); do
  xwininfo -root -tree 2>/dev/null | grep -q "Tarnwick95" && break
  kill -0 "$program" 2>/dev/null || { echo "tarnwick95 ended at start" >&2; exit 1; }
  sleep 0.2
done
xwininfo -root -tree | grep "Tarnwick95" | head -3
kill -TERM "$program"
status=0
wait "$program" || status=$?
((status == 0)) || { echo "tarnwick95 ended with status $status on SIGTERM" >&2; exit 1; }
test -s "$settings" || { echo "no settings saved in $settings" >&2; exit 1; }
echo "window shown, ended on SIGTERM, settings saved"

echo "== purge"
DEBIAN_FRONTEND=noninteractive apt-get purge -y tarnwick95
left=0
while read -r path; do
  if [[ -e $path || -L $path ]]; then echo "left behind: $path" >&2; left=1; fi
done <"$files"
# A folder may stay only while it holds other files or belongs to another package too.
while read -r path; do
  if [[ -d $path && -z $(ls -A "$path") ]] && ! dpkg -S "$path" >/dev/null 2>&1; then
    echo "empty folder left: $path" >&2
    left=1
  fi
done <"$listed"
((left == 0))
echo "purged: all $(wc -l <"$files") files of the package are gone"
rm -rf "$home" "$listed" "$files"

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
lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges'

echo "== contents that must not be there"
if dpkg-deb --contents "$deb" | grep -E '^d.......w. |/etc/xdg/autostart/'; then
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
appstreamcli validate --no-net /usr/share/metainfo/*tarnwick95*.metainfo.xml
man -l /usr/share/man/man1/zoderarodev.1.gz >/dev/null
man -l /usr/share/man/man1/tarnwick95.1.gz >/dev/null

home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/config TARNWICK95_SYSTEM_DIR=$home/system
mkdir -p "$TARNWICK95_SYSTEM_DIR"

echo "== zoderarodev --help"
/usr/bin/zoderarodev --help | head -3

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
wait "$program" || { echo "tarnwick95 ended with status $? on SIGTERM" >&2; exit 1; }
test -s "$TARNWICK95_SYSTEM_DIR/Quarl95v42.ini"
echo "window shown, ended on SIGTERM, settings saved"

echo "== purge"
DEBIAN_FRONTEND=noninteractive apt-get purge -y tarnwick95
left=0
while read -r path; do
  if [[ -e $path || -L $path ]]; then echo "left behind: $path" >&2; left=1; fi
done <"$files"
# A folder may stay only while other packages' files are in it.
while read -r path; do
  if [[ -d $path && -z $(ls -A "$path") ]]; then echo "empty folder left: $path" >&2; left=1; fi
done <"$listed"
((left == 0))
echo "purged: all $(wc -l <"$files") files of the package are gone"
rm -rf "$home" "$listed" "$files"

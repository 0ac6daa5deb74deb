# Shared by the scripts that need a plain X server: start_xvfb starts Xvfb on a free display,
# exports DISPLAY and stops the server when the calling script ends; start_openbox adds a
# window manager.

start_xvfb() {
  local numberFile
  numberFile=$(mktemp)
  # -displayfd lets the server pick a free display and write its number when it is ready.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [[ -s $numberFile ]] && break
    sleep 0.1
  done
  [[ -s $numberFile ]] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$numberFile")"
  rm -f "$numberFile"
  echo "Xvfb on $DISPLAY"
}

# Starts openbox on $DISPLAY, sets MANAGER_PID and waits until it manages the screen.
start_openbox() {
  openbox >/dev/null 2>&1 &
  MANAGER_PID=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

# Installs the Debian packages given that are missing.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Sourced by the scripts that run Windows programs: starts an Xvfb display when there is none
# (or when ORVA_FORCE_XVFB=1), keeps one wineserver for the prefix while the session lasts,
# and ends both on exit.
#   orva_wine_session_start PREFIX
orva_wine_session_start() {
  export WINEPREFIX="$1"
  export WINEDEBUG="${WINEDEBUG:--all}"
  ORVA_XVFB_PID=""
  if [ -z "${DISPLAY:-}" ] || [ "${ORVA_FORCE_XVFB:-0}" = 1 ]; then
    orva_xvfb_start || return 1
    ORVA_XVFB_PID="$ORVA_XVFB_STARTED_PID"
    export DISPLAY="$ORVA_XVFB_STARTED_DISPLAY"
  fi
  trap orva_wine_session_stop EXIT
}

# Starts an Xvfb display; sets ORVA_XVFB_STARTED_DISPLAY (":N") and ORVA_XVFB_STARTED_PID. The
# session's stop ends it. Its screen is 1280x1024 unless ORVA_XVFB_SCREEN says otherwise
# (WIDTHxHEIGHTxDEPTH).
orva_xvfb_start() {
  local fifo number
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${ORVA_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  ORVA_XVFB_STARTED_PID=$!
  read -r -t 30 number <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  ORVA_XVFB_STARTED_DISPLAY=":$number"
  ORVA_XVFB_PIDS="${ORVA_XVFB_PIDS:-} $ORVA_XVFB_STARTED_PID"
}

# The prefix is made on first use by wine-run.sh; afterwards one wineserver serves every run.
orva_wine_session_keep_server() {
  timeout 30 wineserver -p >/dev/null 2>&1 || true
}

# A second prefix beside the session's, with a wineserver of its own kept until the session
# stops. The variables that wine-run.sh reads for it (ORVA_WINEPREFIX, ORVA_WINE_ARCH,
# ORVA_WINE_VERSION, and DISPLAY for a display of its own) are given before the call.
#   ORVA_WINEPREFIX=... [ORVA_WINE_ARCH=win32 ORVA_WINE_VERSION=win7] orva_wine_prefix_open BUILD_DIR
orva_wine_prefix_open() {
  local attempt
  for attempt in 1 2 3; do
    if "$1/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1; then
      WINEPREFIX="$ORVA_WINEPREFIX" timeout 30 wineserver -p >/dev/null 2>&1 || true
      ORVA_WINE_EXTRA_PREFIXES="${ORVA_WINE_EXTRA_PREFIXES:-} $ORVA_WINEPREFIX"
      return 0
    fi
    WINEPREFIX="$ORVA_WINEPREFIX" timeout 60 wineserver -w >/dev/null 2>&1 || true
    sleep "$attempt"
  done
  echo "wine session: Wine does not start in $ORVA_WINEPREFIX" >&2
  return 1
}

orva_wine_session_stop() {
  local extra
  for extra in ${ORVA_WINE_EXTRA_PREFIXES:-}; do
    WINEPREFIX="$extra" timeout 30 wineserver -k >/dev/null 2>&1 || true
  done
  ORVA_WINE_EXTRA_PREFIXES=""
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  local pid
  for pid in ${ORVA_XVFB_PIDS:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  ORVA_XVFB_PIDS=""
  ORVA_XVFB_PID=""
}

# Everything a script needs before it runs Windows programs of the build: the display, the
# prefix (made on first use by wine-run.sh) and one wineserver kept for the session.
#   orva_wine_session_open BUILD_DIR PREFIX
orva_wine_session_open() {
  orva_wine_session_start "$2"
  # A wineserver that the build started for its console tools (no display) ends first, so that
  # the session's server and desktop belong to this display.
  timeout 60 wineserver -w >/dev/null 2>&1 || true
  local attempt
  for attempt in 1 2 3; do
    if "$1/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1; then
      orva_wine_session_keep_server
      return 0
    fi
    timeout 60 wineserver -w >/dev/null 2>&1 || true
    sleep "$attempt"
  done
  echo "wine session: Wine does not start in $2" >&2
  return 1
}

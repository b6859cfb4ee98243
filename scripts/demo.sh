#!/usr/bin/env bash
# Sets up and builds, then runs OrvaInstaller.exe under Wine in a prefix of its own: on your
# display when there is one, otherwise on Xvfb. Prints the exit code and the log path.
# Extra arguments are passed to the installer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh"

# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
orva_wine_session_start "$build/demo-prefix"
if [ -n "${ORVA_XVFB_PID:-}" ]; then
  echo "demo: no display; running on Xvfb ($DISPLAY)"
fi

set +e
ORVA_WINEPREFIX="$build/demo-prefix" ORVA_RUN_TIMEOUT="${ORVA_DEMO_TIMEOUT:-600}" \
  "$build/wine-run.sh" "$build/OrvaInstaller.exe" "$@"
code=$?
set -e

temp_unix="$(WINEPREFIX="$build/demo-prefix" timeout 60 winepath -u 'C:\users\'"$(whoami)"'\AppData\Local\Temp' 2>/dev/null || true)"
log="$(ls -t "$temp_unix"/OrvaInstaller/*/*.Log 2>/dev/null | grep -v '_ISM.Log$' | head -n 1 || true)"
echo "demo: exit code $code"
echo "demo: log ${log:-(none written)}"

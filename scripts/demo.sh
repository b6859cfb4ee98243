#!/usr/bin/env bash
# Sets up and builds, starts the local web service with a small demo suite, and runs
# OrvaInstaller.exe under Wine in a prefix of its own, pointed at that service: on your display
# when there is one, otherwise silently on Xvfb. Prints the exit code and the log path.
# Extra arguments are passed to the installer (for example /silent).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh"

export ORVA_WINEPREFIX="$build/demo-prefix"
# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
orva_wine_session_start "$ORVA_WINEPREFIX"
args=("$@")
if [ -n "${ORVA_XVFB_PID:-}" ]; then
  echo "demo: no display; running silently on Xvfb ($DISPLAY)"
  args=(/silent "${args[@]}")
fi
"$build/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1
orva_wine_session_keep_server

# shellcheck source=test-service.sh
. "$root/scripts/test-service.sh"
trap 'orva_test_service_stop; orva_wine_session_stop' EXIT
orva_test_service_start "$build"

# The demo suite: one zip product, served by the local service with its MD5.
demo="$build/demo-suite"
rm -rf "$demo" && mkdir -p "$demo/OrvaDemo"
echo "Orva demo product" >"$demo/OrvaDemo/readme.txt"
(cd "$demo" && zip -qr OrvaDemo.zip OrvaDemo)
mkdir -p "$ORVA_TEST_SERVICE_ROOT/files/demo" "$ORVA_TEST_SERVICE_ROOT/config"
cp "$demo/OrvaDemo.zip" "$ORVA_TEST_SERVICE_ROOT/files/demo/"
md5="$(md5sum "$demo/OrvaDemo.zip" | cut -d' ' -f1)"
size="$(stat -c %s "$demo/OrvaDemo.zip")"
base="http://127.0.0.1:$ORVA_TEST_SERVICE_HTTP_PORT"
printf '[setup]\r\nproductionname=Orva Demo Suite\r\n[action_demo]\r\nid=demo\r\nfilename=OrvaDemo.zip\r\nurl=%s/files/demo/OrvaDemo.zip\r\nmd5=%s\r\nsize=%s\r\nuninstallid=Orva Demo\r\ndisplayname=Orva Demo\r\nmainfile=readme.txt\r\n' \
  "$base" "$md5" "$size" >"$ORVA_TEST_SERVICE_ROOT/config/kestrelapp2026.ini"

# Administrators point the installer at another web service with this value.
"$build/wine-run.sh" reg add 'HKLM\SOFTWARE\Orva\Installer' /v ServiceOrigin /t REG_SZ \
  /d "https://127.0.0.1:$ORVA_TEST_SERVICE_HTTPS_PORT" /f /reg:32 >/dev/null 2>&1

set +e
ORVA_RUN_TIMEOUT="${ORVA_DEMO_TIMEOUT:-600}" "$build/wine-run.sh" "$build/OrvaInstaller.exe" "${args[@]}"
code=$?
set -e

log="$(find "$ORVA_WINEPREFIX/drive_c/users" -path '*/OrvaInstaller/kestrelapp2026/*.Log' ! -name '*_ISM.Log' \
  -printf '%T@ %p\n' 2>/dev/null | sort -rn | head -n 1 | cut -d' ' -f2-)"
case "$code" in
  255) shown="-1" ;;
  *) shown="$code (Unix status; Windows codes above 255 arrive modulo 256)" ;;
esac
[ "$code" = 0 ] && shown=0
echo "demo: exit code $shown"
echo "demo: log ${log:-(none written)}"

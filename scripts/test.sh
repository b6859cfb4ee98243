#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite under Wine on an Xvfb display of its own.
# Extra arguments go to ctest (for example -R app_tests, or -L win7_32 for the Windows 7 runs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh"

export ORVA_FORCE_XVFB=1
# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
# shellcheck source=test-service.sh
. "$root/scripts/test-service.sh"
# shellcheck source=small-drive.sh
. "$root/scripts/small-drive.sh"
trap 'orva_test_service_stop; orva_small_drive_stop; orva_wine_session_stop' EXIT

# A test binary that ends while its short transfer bounds are set (ScopedTransferLimits) leaves
# them in the prefix, where they would bound every later run: each run starts from the defaults.
# The tests write them through the 32-bit view (Wow6432Node in a 64-bit prefix).
clear_transfer_bounds() {
  local reg="$build/clear-transfer-bounds-$2.reg" value
  {
    echo "REGEDIT4"
    echo
    echo "[HKEY_LOCAL_MACHINE\\$1]"
    for value in TransferConnectSeconds TransferHeaderSeconds TransferLowSpeedBytesPerSecond \
                 TransferLowSpeedWindowSeconds TransferRedirectLimit; do
      echo "\"$value\"=-"
    done
  } >"$reg"
  "$build/wine-run.sh" regedit /s "Z:${reg//\//\\}"
}

# The first session: the prefix, made once (wineboot) before the tests start, one wineserver for
# the run, the local web service of the tests and the small drive of the free-space tests, all
# ended or removed again when this script ends.
orva_wine_session_open "$build" "$build/wineprefix"
clear_transfer_bounds 'Software\Wow6432Node\Orva\Installer' win64
orva_test_service_start "$build"
orva_small_drive_start "$build" "$build/wineprefix"

# The whole-process tests run once more in a 32-bit-only prefix that reports Windows 7 SP1
# (CTest label win7_32). It is a session of its own: its display, wineserver, test service and
# small drive, so that it shares no clipboard, screen, registry or service state with the first
# and the two go side by side. Its tests read the session's display and service from
# ORVA_SESSION_ENV (wine-run.sh).
orva_xvfb_start
win7_prefix="$build/wineprefix-win7-32"
win7() { DISPLAY="$ORVA_XVFB_STARTED_DISPLAY" ORVA_WINEPREFIX="$win7_prefix" ORVA_WINE_ARCH=win32 ORVA_WINE_VERSION=win7 "$@"; }
win7 orva_wine_prefix_open "$build"
win7 clear_transfer_bounds 'Software\Orva\Installer' win32
# Its service serves with the same test CA: a prefix that trusts two test CAs of one name may
# check a chain against the wrong one.
mkdir -p "$build/test-service-win7"
rm -rf "$build/test-service-win7/certs"
cp -r "$build/test-service/certs" "$build/test-service-win7/certs"
win7 orva_test_service_start "$build" test-service-win7
{
  echo "export DISPLAY=$ORVA_XVFB_STARTED_DISPLAY"
  cat "$build/test-service-win7/env.sh"
} >"$build/win7-session.env"
orva_small_drive_start "$build" "$win7_prefix" small-drive-win7
# The text checks run once more at 144 DPI (CTest label dpi144) in a small 32-bit prefix made at
# that resolution on first use: Wine reads the DPI once when a program starts, for the whole
# prefix, so the first session's prefix stays at 96. Its display is its own; its tests use no
# service. Nothing else waits for them.
orva_xvfb_start
dpi144() { DISPLAY="$ORVA_XVFB_STARTED_DISPLAY" ORVA_WINEPREFIX="$build/wineprefix-dpi144" ORVA_WINE_ARCH=win32 ORVA_WINE_DPI=144 "$@"; }
dpi144 orva_wine_prefix_open "$build"
echo "export DISPLAY=$ORVA_XVFB_STARTED_DISPLAY" >"$build/dpi144-session.env"
# The first session's service is the one the other tests use.
# shellcheck disable=SC1091
. "$build/test-service/env.sh"

cd "$build"
# Most suites wait on Wine processes, windows and the service rather than compute: twice as many
# run at once as there are cores (measured on two cores: 412 s at -j 2, 337 s at -j 4, 357 s at
# -j 6, where the resource lock chains set the pace).
ctest --output-on-failure -j "$(( $(nproc) * 2 ))" --resource-spec-file "$build/test-resources.json" "$@"

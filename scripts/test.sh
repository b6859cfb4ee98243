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
# The prefix is made once (wineboot) before the tests start; one wineserver serves the run.
orva_wine_session_open "$build" "$build/wineprefix"
# The whole-process tests run once more in a 32-bit-only prefix that reports Windows 7 SP1, with
# a wineserver of its own (CTest label win7_32; the tests name the prefix themselves).
win7_prefix="$build/wineprefix-win7-32"
ORVA_WINEPREFIX="$win7_prefix" ORVA_WINE_ARCH=win32 ORVA_WINE_VERSION=win7 orva_wine_prefix_open "$build"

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
clear_transfer_bounds 'Software\Wow6432Node\Orva\Installer' win64
ORVA_WINEPREFIX="$win7_prefix" ORVA_WINE_ARCH=win32 ORVA_WINE_VERSION=win7 \
  clear_transfer_bounds 'Software\Orva\Installer' win32

# The local web service of the tests and the small drive of the free-space tests, both
# removed again when this script ends.
# shellcheck source=test-service.sh
. "$root/scripts/test-service.sh"
# shellcheck source=small-drive.sh
. "$root/scripts/small-drive.sh"
trap 'orva_test_service_stop; orva_small_drive_stop; orva_wine_session_stop' EXIT
orva_test_service_start "$build"
ORVA_WINEPREFIX="$win7_prefix" ORVA_WINE_ARCH=win32 ORVA_WINE_VERSION=win7 orva_test_service_trust "$build"
orva_small_drive_start "$build" "$build/wineprefix" "$win7_prefix"

cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"

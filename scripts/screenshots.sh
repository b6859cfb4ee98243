#!/usr/bin/env bash
# Renders the windows that the tests picture for review (tests named "...PicturedForReview") to
# PNG files in build/screenshots, on an Xvfb display of its own, against the local test service.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh"

export ORVA_FORCE_XVFB=1
# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
orva_wine_session_open "$build" "$build/wineprefix"
# shellcheck source=test-service.sh
. "$root/scripts/test-service.sh"
trap 'orva_test_service_stop; orva_wine_session_stop' EXIT
orva_test_service_start "$build"

export ORVA_SCREENSHOT_DIR="$build/screenshots"
mkdir -p "$ORVA_SCREENSHOT_DIR"
# The environment that CTest gives the process test binaries.
export ORVA_INSTALLER_EXE="$build/OrvaInstaller.exe" ORVA_SOURCE_DIR="$root" ORVA_BINARY_DIR="$build"
export ORVA_RELAUNCH_PROBE="$build/tests/orva_relaunch_probe.exe"
cd "$build"
for binary in tests/*_process_tests.exe; do
  timeout 600 "$build/wine-run.sh" "$binary" --gtest_brief=1 "--gtest_filter=*PicturedForReview*"
done
ls -1 "$ORVA_SCREENSHOT_DIR"/*.png

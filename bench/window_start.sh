#!/usr/bin/env bash
# Benchmark: the time from process start to the installer's welcome page shown and painted (its
# licence view holding the agreement), next to the same for a minimal windowed program
# (bench/window_floor_bench.cpp /show: one window that paints a line of text), measured in the
# same prefix and run by bench/window_start_bench.exe, which starts each program, waits until the
# window and all its visible children have nothing left to paint, and ends it. The prefix is one
# of its own whose service origin is the local test service, which answers the start's
# background settings request at once; the installer runs with /noselfupdate, as the update check
# would need the test CA in the prefix and shows a retry dialog without it. Prints every round,
# the best and the median of each and their ratios (goal: installer <= 1.5 x the peer). Another
# build of the installer (an earlier one, say) can be measured in the same run as "other".
#   bench/window_start.sh [rounds] [other OrvaInstaller.exe]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"
rounds="${1:-9}"
other="${2:-}"

bash "$root/scripts/build.sh"
# shellcheck source=../scripts/wine-session.sh
. "$root/scripts/wine-session.sh"
prefix="$build/bench-data/start-prefix"
mkdir -p "$build/bench-data"
ORVA_FORCE_XVFB=1 orva_wine_session_open "$build" "$prefix"
# shellcheck source=../scripts/test-service.sh
. "$root/scripts/test-service.sh"
trap 'orva_test_service_stop; orva_wine_session_stop' EXIT
ORVA_TEST_SERVICE_LIFETIME=1800 orva_test_service_start "$build" >/dev/null
export ORVA_WINEPREFIX="$prefix"
"$build/wine-run.sh" reg add 'HKLM\SOFTWARE\Orva\Installer' /v ServiceOrigin /t REG_SZ \
  /d "http://127.0.0.1:$ORVA_TEST_SERVICE_HTTP_PORT" /f /reg:32 >/dev/null 2>&1

win() { echo "Z:${1//\//\\}"; }
programs=("\"$(win "$build/bench/window_floor_bench.exe")\" /show" "\"$(win "$build/OrvaInstaller.exe")\" /noselfupdate")
echo "window start bench: $rounds rounds; installer: $build/OrvaInstaller.exe, $(stat -c %s "$build/OrvaInstaller.exe") bytes"
if [ -n "$other" ]; then
  other=$(readlink -f "$other")
  programs+=("\"$(win "$other")\" /noselfupdate")
  echo "other: $other, $(stat -c %s "$other") bytes"
fi
ORVA_RUN_TIMEOUT=900 "$build/wine-run.sh" "$build/bench/window_start_bench.exe" "$rounds" "${programs[@]}" | tr -d '\r'

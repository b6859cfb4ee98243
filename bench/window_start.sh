#!/usr/bin/env bash
# Benchmark: the time from process start to the installer's welcome page shown and painted (its
# licence view holding the agreement), next to the same for a minimal windowed program
# (bench/window_floor_bench.cpp /show: one window that paints a line of text), measured in the
# same prefix and run by bench/window_start_bench.exe, which starts each program, waits until the
# window and all its visible children have nothing left to paint, and ends it. The prefix is one
# of its own whose service origin points at a port that refuses connections, so the start's
# background requests fail at once and change nothing. Prints every round, the best and the
# median of each and their ratios (goal: installer <= 1.5 x the peer).
#   bench/window_start.sh [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"
rounds="${1:-9}"

bash "$root/scripts/build.sh"
# shellcheck source=../scripts/wine-session.sh
. "$root/scripts/wine-session.sh"
prefix="$build/bench-data/start-prefix"
mkdir -p "$build/bench-data"
ORVA_FORCE_XVFB=1 orva_wine_session_open "$build" "$prefix"
export ORVA_WINEPREFIX="$prefix"
"$build/wine-run.sh" reg add 'HKLM\SOFTWARE\Orva\Installer' /v ServiceOrigin /t REG_SZ \
  /d "http://127.0.0.1:9" /f /reg:32 >/dev/null 2>&1

win() { echo "Z:${1//\//\\}"; }
size=$(stat -c %s "$build/OrvaInstaller.exe")
echo "window start bench: OrvaInstaller.exe $size bytes, $rounds rounds"
ORVA_RUN_TIMEOUT=900 "$build/wine-run.sh" "$build/bench/window_start_bench.exe" "$rounds" \
  "\"$(win "$build/bench/window_floor_bench.exe")\" /show" "\"$(win "$build/OrvaInstaller.exe")\"" | tr -d '\r'

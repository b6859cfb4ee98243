#!/usr/bin/env bash
# Benchmark: the silent installation of the demo suite (tools/demo_suite) from the local test
# service, start to exit, next to the sum of its parts measured in the same run: the host's curl
# fetching the configuration and the four packages, the host's unzip extracting the two zip
# packages, and Wine's msiexec installing the MSI and the runtime's setup running, each alone in
# a fresh prefix. A visible window shows a progress fill of up to two seconds after every
# completed step; a silent run's hidden window skips it. The time between each step's completion
# and the next step is read from the installer's log and shown. The installer's own overhead is
# total - parts. Beside it, the start to exit of a minimal windowed program
# (bench/window_floor_bench.cpp) in the same fresh prefix: what any program with a window costs
# under Wine (goal: the overhead at most twice that). Best of 3 rounds each (or of the given
# number).
#   bench/demo_install.sh [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"
rounds="${1:-3}"

bash "$root/scripts/build.sh"
# shellcheck source=../scripts/wine-session.sh
. "$root/scripts/wine-session.sh"
# shellcheck source=../scripts/test-service.sh
. "$root/scripts/test-service.sh"
# shellcheck source=../scripts/demo-suite.sh
. "$root/scripts/demo-suite.sh"

template="$build/bench-data/demo-prefix-template"
prefix="$build/bench-data/demo-prefix"
out="$build/bench-data/demo-parts"
stop_all() {
  WINEPREFIX="$prefix" timeout 30 wineserver -k >/dev/null 2>&1 || true
  orva_test_service_stop
  orva_wine_session_stop
  rm -rf "$prefix" "$out"
}
orva_wine_session_start "$template"
trap stop_all EXIT
ORVA_WINEPREFIX="$template" "$build/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1
timeout 60 wineserver -k >/dev/null 2>&1 || true
ORVA_TEST_SERVICE_LIFETIME=1800 orva_test_service_start "$build" >/dev/null

installer_id=benchdemo
origin="http://127.0.0.1:$ORVA_TEST_SERVICE_HTTP_PORT"
orva_demo_suite_publish "$build" "$ORVA_TEST_SERVICE_ROOT" "$origin" "$installer_id" >/dev/null
suite="$build/demo-suite"

# A fresh prefix with its own wineserver and desktop process already running, so that no round
# pays for either (the first program that asks for the desktop window would start it).
fresh_prefix() {
  WINEPREFIX="$prefix" timeout 30 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
  cp -a "$template" "$prefix"
  export WINEPREFIX="$prefix"
  ORVA_WINEPREFIX="$prefix" "$build/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1
  timeout 30 wineserver -p >/dev/null 2>&1 || true
  ORVA_WINEPREFIX="$prefix" "$build/wine-run.sh" rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1
}
run() { ORVA_WINEPREFIX="$prefix" ORVA_RUN_TIMEOUT=300 "$build/wine-run.sh" "$@" >/dev/null 2>&1; }
seconds_since() { echo "$EPOCHREALTIME - $1" | bc -l; }
best() { sort -g | head -n 1; }

# Seconds of progress fill in the log (from each "Install complete" to the next step's start),
# seconds from the first line of the log to its last, and the times of those two lines.
log_seconds() {
  python3 - "$1" <<'EOF'
import re, sys
from datetime import datetime
text = open(sys.argv[1], encoding="utf-16-le", errors="replace").read()
stamp = re.compile(r"\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})\] \w+ (.*)")
total, completed, first, last = 0.0, None, None, None
for line in text.splitlines():
    m = stamp.search(line)
    if not m:
        continue
    when = datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S.%f")
    first = first or when
    last = when
    if m.group(2).startswith("Install complete, exitCode"):
        completed = when
    elif completed and m.group(2).startswith("Start Install Action"):
        total += (when - completed).total_seconds()
        completed = None
print(f"{total:.3f} {(last - first).total_seconds():.3f} {first.timestamp():.3f} {last.timestamp():.3f}")
EOF
}

installer_times=(); part_times=(); floor_times=()
for round in $(seq 1 "$rounds"); do
  # The parts, each alone.
  rm -rf "$out" && mkdir -p "$out"
  begin=$EPOCHREALTIME
  timeout 120 curl -sf -o "$out/config.ini" "$origin/api/install/$installer_id" \
    $(for f in "${ORVA_DEMO_SUITE_PACKAGES[@]}"; do printf -- '-o %s %s ' "$out/$f" "$origin/files/demo-suite/$f"; done)
  download=$(seconds_since "$begin")
  begin=$EPOCHREALTIME
  for zip in OrvaHub.zip OrvaMusicStudio.zip; do timeout 120 unzip -q -o "$out/$zip" -d "$out/unzipped"; done
  extract=$(seconds_since "$begin")
  fresh_prefix
  begin=$EPOCHREALTIME
  msi_path="Z:${suite//\//\\}\\OrvaAudioConverter.msi"
  run msiexec /i "$msi_path" /qn
  msi=$(seconds_since "$begin")
  begin=$EPOCHREALTIME
  run "$suite/OrvaRuntimeSetup.exe" /quiet
  runtime=$(seconds_since "$begin")
  part_times+=("$(echo "$download + $extract + $msi + $runtime" | bc -l) $download $extract $msi $runtime")

  # The installer, in another fresh prefix pointed at the service.
  fresh_prefix
  run reg add 'HKLM\SOFTWARE\Orva\Installer' /v ServiceOrigin /t REG_SZ /d "$origin" /f /reg:32
  # The peer for the installer's own start and end: the least a windowed program does.
  begin=$EPOCHREALTIME
  run "$build/bench/window_floor_bench.exe"
  floor_times+=("$(seconds_since "$begin")")
  begin=$EPOCHREALTIME
  set +e
  run "$build/OrvaInstaller.exe" /silent /installid "$installer_id"
  code=$?
  set -e
  end=$EPOCHREALTIME
  total=$(seconds_since "$begin")
  if [ "$code" != 0 ]; then
    echo "demo install bench: round $round: the installer exited with $code" >&2
    exit 1
  fi
  log="$(find "$prefix/drive_c/users" -path "*/OrvaInstaller/$installer_id/*.Log" ! -name '*_ISM.Log' | head -n 1)"
  read -r fill span first_line last_line < <(log_seconds "$log")
  installer_times+=("$total $fill $span $(echo "$first_line - $begin" | bc -l) $(echo "$end - $last_line" | bc -l)")
done

read -r total fill span before after < <(printf '%s\n' "${installer_times[@]}" | best)
read -r parts download extract msi runtime < <(printf '%s\n' "${part_times[@]}" | best)
floor=$(printf '%s\n' "${floor_times[@]}" | best)
overhead=$(echo "$total - $parts" | bc -l)
printf 'demo install bench: silent installation of the demo suite, best of %d\n' "$rounds"
printf '  installer (Wine), start to exit:  %.3f s, of which %.3f s between a step'"'"'s completion and the next step\n' \
  "$total" "$fill"
printf '                                    first to last log line %.3f s; %.3f s from the start to the first line,\n' \
  "$span" "$before"
printf '                                    %.3f s from the last line to the exit\n' "$after"
printf '  parts alone:                      %.3f s (curl %.3f s, unzip %.3f s, msiexec %.3f s, runtime setup %.3f s)\n' \
  "$parts" "$download" "$extract" "$msi" "$runtime"
printf '  installer overhead:               %.3f s = %.2f of the parts\n' \
  "$overhead" "$(echo "$overhead / $parts" | bc -l)"
printf '  a minimal windowed program (Wine), start to exit: %.3f s = %.2f of the parts\n' \
  "$floor" "$(echo "$floor / $parts" | bc -l)"
printf '  ratio installer overhead/minimal windowed program %.2f (goal <= 2)\n' "$(echo "$overhead / $floor" | bc -l)"

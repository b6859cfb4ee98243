#!/usr/bin/env bash
# Runs the parsers' mutation fuzzer (tools/fuzz, orva_fuzz.exe under Wine) over every parser of
# outside input, one parser after the other, in one process at a time.
#
#   bash scripts/fuzz.sh [iterations per parser] [seconds per parser] [parser...]
#
# Defaults: 100000 inputs, no time limit, every parser. A parser stops at whichever limit comes
# first. Inputs that crash, hang or break an invariant are saved into tests/fuzz/corpus/<parser>/,
# which the test suite replays (fuzz_tests); after a crash or a hang the run goes on with a fresh
# process. The closing table gives, per parser, the inputs run, the rate and the findings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"
iterations="${1:-100000}"
seconds="${2:-0}"
shift $(( $# > 2 ? 2 : $# ))
parsers=("$@")
if [ ${#parsers[@]} -eq 0 ]; then
  parsers=(ini description hub update orvapack zip 7zip markup cmdline clipboard)
fi

bash "$root/scripts/build.sh"
# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
orva_wine_session_open "$build" "$build/wineprefix"

winpath() { echo "Z:$1" | tr '/' '\\'; }
count_findings() { { find "$root/tests/fuzz/corpus/$1" -type f 2>/dev/null || true; } | wc -l; }
exe="$build/tools/fuzz/orva_fuzz.exe"
seeds="$(winpath "$root/tools/fuzz/seeds")"
corpus="$(winpath "$root/tests/fuzz/corpus")"
summary="$build/fuzz-summary.txt"
: >"$summary"

for parser in "${parsers[@]}"; do
  # The 7-Zip library stays mapped once per extraction, so its parser runs in short processes.
  case "$parser" in
    7zip) chunk=400 ;;
    zip) chunk=5000 ;;
    *) chunk=50000 ;;
  esac
  before=$(count_findings "$parser")
  done_inputs=0
  crashes=0
  start=$(date +%s)
  seed=$(( $(date +%s%N) % 1000000007 ))
  while [ "$done_inputs" -lt "$iterations" ]; do
    if [ "$seconds" -gt 0 ] && [ $(( $(date +%s) - start )) -ge "$seconds" ]; then break; fi
    n=$(( iterations - done_inputs < chunk ? iterations - done_inputs : chunk ))
    seed=$(( seed + 1 ))
    set +e
    line="$(timeout 3600 "$build/wine-run.sh" "$exe" "$parser" "$n" "$seeds" "$corpus" "$seed" 2>>"$build/fuzz-stderr.txt" | tail -n 1)"
    code=$?
    set -e
    ran=$(echo "$line" | sed -n 's/.* inputs \([0-9]*\) .*/\1/p')
    if [ -z "$ran" ]; then
      # A crash or a hang ended the process: its input is in the corpus; count the chunk as run
      # up to that input is unknown, so count none and go on with the next seed.
      crashes=$(( crashes + 1 ))
      if [ "$crashes" -gt 20 ]; then echo "$parser: more than 20 crashes, stopped" >&2; break; fi
      continue
    fi
    done_inputs=$(( done_inputs + ran ))
    : "$code"
  done
  elapsed=$(( $(date +%s) - start ))
  after=$(count_findings "$parser")
  rate=$(( elapsed > 0 ? done_inputs / elapsed : done_inputs ))
  printf '%-12s inputs %10d  seconds %6d  rate %7d/s  new findings %d  crashed processes %d\n' \
    "$parser" "$done_inputs" "$elapsed" "$rate" $(( after - before )) "$crashes" | tee -a "$summary"
done
echo "summary: $summary; findings: tests/fuzz/corpus/<parser>/"

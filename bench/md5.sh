#!/usr/bin/env bash
# Benchmark: the installer's Md5File (under Wine, as the download step's digest worker runs it)
# against md5sum on the same 1 GiB file, in the same run. Prints the throughput ratio
# (installer / md5sum; 1.0 means as fast). Usage: bench/md5.sh [size-in-MiB]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"
size_mib="${1:-1024}"

bash "$root/scripts/build.sh"
# shellcheck source=../scripts/wine-session.sh
. "$root/scripts/wine-session.sh"
ORVA_FORCE_XVFB=1 orva_wine_session_open "$build" "$build/wineprefix"

data="$build/bench-data"
mkdir -p "$data"
file="$data/md5-${size_mib}m.bin"
if [ ! -f "$file" ]; then
  head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$file"
fi
cat "$file" >/dev/null  # both runs read from the page cache

best_ours=""; best_host=""; digest_ours=""; digest_host=""
for round in 1 2 3; do
  read -r digest_ours secs < <("$build/wine-run.sh" "$build/bench/md5_bench.exe" "Z:${file//\//\\}" | tr -d '\r')
  start=$(date +%s.%N)
  digest_host=$(md5sum "$file" | cut -d' ' -f1)
  end=$(date +%s.%N)
  host=$(echo "$end - $start" | bc -l)
  if [ -z "$best_ours" ] || (( $(echo "$secs < $best_ours" | bc -l) )); then best_ours=$secs; fi
  if [ -z "$best_host" ] || (( $(echo "$host < $best_host" | bc -l) )); then best_host=$host; fi
done

if [ "$digest_ours" != "$digest_host" ]; then
  echo "md5 bench: digests differ ($digest_ours vs $digest_host)" >&2
  exit 1
fi
ratio=$(echo "$best_host / $best_ours" | bc -l)
printf 'md5 bench: %d MiB, best of 3: Md5File %.3f s, md5sum %.3f s, throughput ratio %.2f (goal >= 0.8)\n' \
  "$size_mib" "$best_ours" "$best_host" "$ratio"

#!/usr/bin/env bash
# Benchmark: the local test service serves a 1 GiB file; in the same run the transfer engine
# downloads it under Wine into a file the way the download step does (owner timer taking the data
# and writing it), libcurl downloads it under Wine, and the host's curl downloads it. Prints the
# ratio of the engine's transfer time (request to finished, measured inside the process) to
# curl's, and the installer's peak memory. Best of 3 rounds each.
#   bench/download.sh [size-in-MiB] [http|https]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"
size_mib="${1:-1024}"
scheme="${2:-http}"

bash "$root/scripts/build.sh"
# shellcheck source=../scripts/wine-session.sh
. "$root/scripts/wine-session.sh"
ORVA_FORCE_XVFB=1 orva_wine_session_open "$build" "$build/wineprefix"
# shellcheck source=../scripts/test-service.sh
. "$root/scripts/test-service.sh"
out="$build/bench-data/download-out.bin"
trap 'orva_test_service_stop; orva_wine_session_stop; rm -f "$out"' EXIT
ORVA_TEST_SERVICE_LIFETIME=1800 orva_test_service_start "$build" >/dev/null

name="bench-${size_mib}m.bin"
source_file="$ORVA_TEST_SERVICE_ROOT/files/bench/$name"
mkdir -p "$(dirname "$source_file")"
if [ ! -f "$source_file" ] || [ "$(stat -c %s "$source_file")" -ne $((size_mib * 1024 * 1024)) ]; then
  head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$source_file"
fi
cat "$source_file" >/dev/null  # served from the page cache in every run
if [ "$scheme" = https ]; then port=$ORVA_TEST_SERVICE_HTTPS_PORT; else port=$ORVA_TEST_SERVICE_HTTP_PORT; fi
url="$scheme://127.0.0.1:$port/files/bench/$name"
mkdir -p "$(dirname "$out")"
win_out="Z:${out//\//\\}"

best() { # best (lowest) of the first column of stdin
  sort -g | head -n 1
}
engine_times=(); curl_times=(); host_times=(); peak=0
for round in 1 2 3; do
  read -r _ secs bytes mem status < <("$build/wine-run.sh" "$build/bench/download_bench.exe" "$url" "$win_out" | tr -d '\r')
  if [ "$status" != 200 ] || ! cmp -s "$out" "$source_file"; then
    echo "download bench: the engine's file differs (status $status, $bytes bytes)" >&2
    exit 1
  fi
  engine_times+=("$secs"); if [ "$mem" -gt "$peak" ]; then peak=$mem; fi
  read -r _ secs bytes _ status < <("$build/wine-run.sh" "$build/bench/download_curl_bench.exe" "$url" "$win_out" | tr -d '\r')
  cmp -s "$out" "$source_file" || { echo "download bench: libcurl's file differs" >&2; exit 1; }
  curl_times+=("$secs")
  host=$(curl -s --cacert "$ORVA_TEST_SERVICE_ROOT/certs/ca.pem" -o "$out" -w '%{time_total}' "$url")
  host_times+=("$host")
done
engine=$(printf '%s\n' "${engine_times[@]}" | best)
wine_curl=$(printf '%s\n' "${curl_times[@]}" | best)
host_curl=$(printf '%s\n' "${host_times[@]}" | best)
printf 'download bench: %d MiB over %s, best of 3\n' "$size_mib" "$scheme"
printf '  transfer engine (Wine, owner timer 500 ms): %.3f s, peak working set %.0f MiB\n' "$engine" "$(echo "$peak / 1048576" | bc -l)"
printf '  libcurl (Wine, same build):                 %.3f s, ratio engine/curl %.2f (goal <= 1.25)\n' "$wine_curl" "$(echo "$engine / $wine_curl" | bc -l)"
printf '  curl (host, native Linux):                  %.3f s, ratio engine/curl %.2f\n' "$host_curl" "$(echo "$engine / $host_curl" | bc -l)"

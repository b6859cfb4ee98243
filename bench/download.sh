#!/usr/bin/env bash
# Benchmark: the local test service serves a 1 GiB file; in the same run the transfer engine
# downloads it under Wine into a file the way the download step does (the engine writes as the
# data arrives, the owner's timer only reads the progress), a plain WinINet read loop
# (InternetOpenUrlW, InternetReadFile into 1 MiB, WriteFile) downloads it under Wine, libcurl
# downloads it under Wine, and the host's curl downloads it. Prints the ratio of the engine's
# transfer time (request to finished, measured inside the process) to the WinINet loop's and to
# curl's, and the peak working set of both Wine programs. The engine and the loop also run once
# more each round with the MD5 computed as well (the engine in its sink beside the writer, as the download
# step does; the loop after each write, on its one thread), with the CPU time of the hashing
# measured inside. Best of 5 rounds each. Then the engine
# downloads a 4 GiB file (sparse, served as zeros) once, to show that its peak working set does
# not grow with the size of the download.
#   bench/download.sh [size-in-MiB] [http|https] [large-size-in-MiB, 0 for none]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"
size_mib="${1:-1024}"
scheme="${2:-http}"
large_mib="${3:-4096}"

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
engine_times=(); loop_times=(); curl_times=(); host_times=(); peak=0; loop_peak=0
engine_md5_times=(); loop_md5_times=()
for round in 1 2 3 4 5; do
  read -r _ secs bytes mem status _ < <("$build/wine-run.sh" "$build/bench/download_bench.exe" "$url" "$win_out" | tr -d '\r')
  if [ "$status" != 200 ] || ! cmp -s "$out" "$source_file"; then
    echo "download bench: the engine's file differs (status $status, $bytes bytes)" >&2
    exit 1
  fi
  engine_times+=("$secs"); if [ "$mem" -gt "$peak" ]; then peak=$mem; fi
  read -r _ secs bytes mem status _ < <("$build/wine-run.sh" "$build/bench/wininet_loop_bench.exe" "$url" "$win_out" | tr -d '\r')
  cmp -s "$out" "$source_file" || { echo "download bench: the WinINet loop's file differs" >&2; exit 1; }
  loop_times+=("$secs"); if [ "$mem" -gt "$loop_peak" ]; then loop_peak=$mem; fi
  read -r _ secs _ mem status hashing < <("$build/wine-run.sh" "$build/bench/download_bench.exe" "$url" "$win_out" md5 | tr -d '\r')
  [ "$status" = 200 ] || { echo "download bench: the engine with MD5 failed" >&2; exit 1; }
  engine_md5_times+=("$secs $hashing"); if [ "$mem" -gt "$peak" ]; then peak=$mem; fi
  read -r _ secs _ _ status hashing < <("$build/wine-run.sh" "$build/bench/wininet_loop_bench.exe" md5 "$url" "$win_out" | tr -d '\r')
  [ "$status" = 200 ] || { echo "download bench: the WinINet loop with MD5 failed" >&2; exit 1; }
  loop_md5_times+=("$secs $hashing")
  read -r _ secs bytes _ status < <("$build/wine-run.sh" "$build/bench/download_curl_bench.exe" "$url" "$win_out" | tr -d '\r')
  cmp -s "$out" "$source_file" || { echo "download bench: libcurl's file differs" >&2; exit 1; }
  curl_times+=("$secs")
  host=$(curl -s --cacert "$ORVA_TEST_SERVICE_ROOT/certs/ca.pem" -o "$out" -w '%{time_total}' "$url")
  host_times+=("$host")
done
engine=$(printf '%s\n' "${engine_times[@]}" | best)
loop=$(printf '%s\n' "${loop_times[@]}" | best)
wine_curl=$(printf '%s\n' "${curl_times[@]}" | best)
host_curl=$(printf '%s\n' "${host_times[@]}" | best)
read -r engine_md5 engine_hashing < <(printf '%s\n' "${engine_md5_times[@]}" | best)
read -r loop_md5 loop_hashing < <(printf '%s\n' "${loop_md5_times[@]}" | best)
mib() { echo "$1 / 1048576" | bc -l; }
printf 'download bench: %d MiB over %s, best of 5\n' "$size_mib" "$scheme"
printf '  transfer engine (Wine, owner timer 500 ms): %.3f s, peak working set %.0f MiB (goal <= 64)\n' "$engine" "$(mib "$peak")"
printf '  WinINet read loop (Wine, 1 MiB reads):      %.3f s, ratio engine/loop %.2f (goal <= 1.1), peak working set %.0f MiB\n' \
  "$loop" "$(echo "$engine / $loop" | bc -l)" "$(mib "$loop_peak")"
printf '  with MD5: engine %.3f s (hashing %.3f s on its own thread), loop %.3f s (hashing %.3f s), ratio %.2f\n' \
  "$engine_md5" "$engine_hashing" "$loop_md5" "$loop_hashing" "$(echo "$engine_md5 / $loop_md5" | bc -l)"
printf '  libcurl (Wine, same build):                 %.3f s, ratio engine/curl %.2f\n' "$wine_curl" "$(echo "$engine / $wine_curl" | bc -l)"
printf '  curl (host, native Linux):                  %.3f s, ratio engine/curl %.2f\n' "$host_curl" "$(echo "$engine / $host_curl" | bc -l)"

# The large run: a sparse file of zeros, downloaded once by the engine.
if [ "$large_mib" -gt 0 ]; then
  large_name="bench-${large_mib}m-sparse.bin"
  large_file="$ORVA_TEST_SERVICE_ROOT/files/bench/$large_name"
  if [ ! -f "$large_file" ] || [ "$(stat -c %s "$large_file")" -ne $((large_mib * 1024 * 1024)) ]; then
    rm -f "$large_file"
    truncate -s "$((large_mib * 1024 * 1024))" "$large_file"
  fi
  large_url="$scheme://127.0.0.1:$port/files/bench/$large_name"
  read -r _ secs bytes mem status _ < <("$build/wine-run.sh" "$build/bench/download_bench.exe" "$large_url" "$win_out" | tr -d '\r')
  if [ "$status" != 200 ] || [ "$bytes" != "$((large_mib * 1024 * 1024))" ] || ! cmp -s "$out" "$large_file"; then
    echo "download bench: the engine's large file differs (status $status, $bytes bytes)" >&2
    exit 1
  fi
  printf '  transfer engine, %d MiB of zeros:         %.3f s, peak working set %.0f MiB (%.2f x the peak at %d MiB)\n' \
    "$large_mib" "$secs" "$(mib "$mem")" "$(echo "$mem / $peak" | bc -l)" "$size_mib"
fi

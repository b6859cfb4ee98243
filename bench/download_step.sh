#!/usr/bin/env bash
# Benchmark: the installer's real download step (a hidden, silent main window) fetches the
# installer configuration and three packages with MD5 verification from the local test service
# over http; in the same run the host's curl fetches the same four files and md5sum checks the
# three packages, and a plain WinINet read loop under Wine (InternetOpenUrlW, InternetReadFile
# into 1 MiB, WriteFile) fetches the three packages, once as it is and once hashing each buffer
# after its write; the installer's step also runs once more each round with the same packages
# planned without MD5. Prints the ratio of the installer's time (first step to last, measured
# inside the process) to curl + md5sum's and to the slower of the two (hashing that overlaps the
# transfer costs no more than that), the ratio of its package transfers (without MD5, and hashing
# as they write) to the WinINet loop's, and the peak memory of both Wine programs. Best of 3
# rounds each (2 when a round of the installer takes longer than 60 s).
#   bench/download_step.sh [package-size-in-MiB]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"
size_mib="${1:-300}"
packages=3

bash "$root/scripts/build.sh"
# shellcheck source=../scripts/wine-session.sh
. "$root/scripts/wine-session.sh"
ORVA_FORCE_XVFB=1 orva_wine_session_open "$build" "$build/wineprefix"
# shellcheck source=../scripts/test-service.sh
. "$root/scripts/test-service.sh"
out="$build/bench-data/download-step-out"
trap 'orva_test_service_stop; orva_wine_session_stop; rm -rf "$out"' EXIT
ORVA_TEST_SERVICE_LIFETIME=1800 orva_test_service_start "$build" >/dev/null

# The packages are made once (random bytes) and kept with their MD5 in the build folder; the
# service serves hard links of them.
data="$build/bench-data"
files="$ORVA_TEST_SERVICE_ROOT/files/bench-step"
mkdir -p "$data" "$files" "$ORVA_TEST_SERVICE_ROOT/config" "$out"
names=(); md5s=(); args=(); plain_args=(); loop_args=()
for i in $(seq 1 "$packages"); do
  name="step-${size_mib}m-$i.bin"
  source_file="$data/$name"
  if [ ! -f "$source_file" ] || [ "$(stat -c %s "$source_file")" -ne $((size_mib * 1024 * 1024)) ] ||
    [ ! -f "$source_file.md5" ] || [ "$source_file.md5" -ot "$source_file" ]; then
    head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$source_file"
    md5sum "$source_file" | cut -d ' ' -f 1 >"$source_file.md5"
  fi
  ln -f "$source_file" "$files/$name" 2>/dev/null || cp -f "$source_file" "$files/$name"
  cat "$source_file" >/dev/null  # served from the page cache in every run
  names+=("$name"); md5s+=("$(cat "$source_file.md5")")
  args+=("/files/bench-step/$name" "$(cat "$source_file.md5")" "$((size_mib * 1024 * 1024))")
  plain_args+=("/files/bench-step/$name" - "$((size_mib * 1024 * 1024))")
done
out_win="Z:${out//\//\\}"

# The configuration the installer asks for ("/api/install/<id up to its first _>"): a small
# one naming the same packages.
config_id=stepbench
origin="http://127.0.0.1:$ORVA_TEST_SERVICE_HTTP_PORT"
{
  printf '[setup]\r\nproductionname=Orva Bench\r\ninstallfolder=Orva Bench\r\n'
  for i in "${!names[@]}"; do
    printf '[action_%d]\r\nfilename=%s\r\nurl=%s/files/bench-step/%s\r\nmd5=%s\r\nsize=%d\r\n' "$i" \
      "${names[$i]}" "$origin" "${names[$i]}" "${md5s[$i]}" $((size_mib * 1024 * 1024))
    printf 'uninstallid=Orva Bench %d\r\ndisplayname=Bench %d\r\nmainfile=bench.exe\r\nid=bench%d\r\n' "$i" "$i" "$i"
  done
} >"$ORVA_TEST_SERVICE_ROOT/config/$config_id.ini"
config_url="$origin/api/install/$config_id?instver=bench"

best() { # best (lowest) of the first column of stdin
  sort -g | head -n 1
}
for name in "${names[@]}"; do loop_args+=("$origin/files/bench-step/$name" "$out_win\\$name"); done

step_times=(); plain_times=(); curl_times=(); loop_times=(); loop_md5_times=(); peak=0; loop_peak=0; rounds=3
round=0
while [ "$round" -lt "$rounds" ]; do
  round=$((round + 1))
  read -r _ secs _ mem ok ini verify < <(timeout 900 "$build/wine-run.sh" "$build/bench/download_step_bench.exe" \
    "$origin" "$config_id" "${args[@]}" | tr -d '\r')
  if [ "${ok:-0}" != 1 ]; then
    echo "download step bench: the installer's round $round failed" >&2
    exit 1
  fi
  step_times+=("$secs $ini $verify"); if [ "$mem" -gt "$peak" ]; then peak=$mem; fi
  if [ "$round" = 1 ] && [ "$(echo "$secs > 60" | bc -l)" = 1 ]; then rounds=2; fi
  read -r _ secs _ _ ok ini _ < <(timeout 900 "$build/wine-run.sh" "$build/bench/download_step_bench.exe" \
    "$origin" "$config_id" "${plain_args[@]}" | tr -d '\r')
  [ "${ok:-0}" = 1 ] || { echo "download step bench: the installer's round $round without MD5 failed" >&2; exit 1; }
  plain_times+=("$(echo "$secs - $ini" | bc -l)")

  rm -f "$out"/*
  curl_args=(-o "$out/config.ini" "$config_url")
  for name in "${names[@]}"; do curl_args+=(-o "$out/$name" "$origin/files/bench-step/$name"); done
  begin=$EPOCHREALTIME
  timeout 900 curl -sf "${curl_args[@]}"
  fetched=$EPOCHREALTIME
  sums=$(cd "$out" && md5sum "${names[@]}" | cut -d ' ' -f 1)
  finish=$EPOCHREALTIME
  [ "$sums" = "$(printf '%s\n' "${md5s[@]}")" ] || { echo "download step bench: curl's files differ" >&2; exit 1; }
  curl_times+=("$(echo "$finish - $begin" | bc -l) $(echo "$fetched - $begin" | bc -l) $(echo "$finish - $fetched" | bc -l)")
  rm -f "$out"/*

  read -r _ secs bytes mem status _ < <(timeout 900 "$build/wine-run.sh" "$build/bench/wininet_loop_bench.exe" \
    "${loop_args[@]}" | tr -d '\r')
  sums=$(cd "$out" && md5sum "${names[@]}" | cut -d ' ' -f 1)
  if [ "${status:-0}" != 200 ] || [ "$sums" != "$(printf '%s\n' "${md5s[@]}")" ]; then
    echo "download step bench: the WinINet loop's files differ" >&2
    exit 1
  fi
  loop_times+=("$secs"); if [ "$mem" -gt "$loop_peak" ]; then loop_peak=$mem; fi
  rm -f "$out"/*
  read -r _ secs _ _ status hashing < <(timeout 900 "$build/wine-run.sh" "$build/bench/wininet_loop_bench.exe" md5 \
    "${loop_args[@]}" | tr -d '\r')
  [ "${status:-0}" = 200 ] || { echo "download step bench: the WinINet loop with MD5 failed" >&2; exit 1; }
  loop_md5_times+=("$secs $hashing")
  rm -f "$out"/*
done
read -r step step_ini step_verify < <(printf '%s\n' "${step_times[@]}" | best)
read -r host host_fetch host_md5 < <(printf '%s\n' "${curl_times[@]}" | best)
loop=$(printf '%s\n' "${loop_times[@]}" | best)
plain=$(printf '%s\n' "${plain_times[@]}" | best)
read -r loop_md5 loop_hashing < <(printf '%s\n' "${loop_md5_times[@]}" | best)
transfers=$(echo "$step - $step_ini - $step_verify" | bc -l)
printf 'download step bench: configuration + %d x %d MiB with MD5 over http, best of %d\n' "$packages" "$size_mib" "$rounds"
printf '  installer download step (Wine): %.3f s (configuration %.3f s, package transfers %.3f s, MD5 checks %.3f s),\n' \
  "$step" "$step_ini" "$transfers" "$step_verify"
printf '                                  peak working set %.0f MiB\n' "$(echo "$peak / 1048576" | bc -l)"
printf '                                  package transfers without MD5 (same step, no md5 in the plan): %.3f s\n' "$plain"
printf '  curl + md5sum (host):           %.3f s (curl %.3f s, md5sum %.3f s)\n' "$host" "$host_fetch" "$host_md5"
printf '  WinINet read loop (Wine):       %.3f s for the %d packages without MD5, peak working set %.0f MiB\n' \
  "$loop" "$packages" "$(echo "$loop_peak / 1048576" | bc -l)"
printf '                                  %.3f s with MD5 after each write (hashing %.3f s)\n' "$loop_md5" "$loop_hashing"
printf '  ratio installer/(curl + md5sum) %.2f (goal <= 1.0)\n' "$(echo "$step / $host" | bc -l)"
slower=$(echo "if ($host_fetch > $host_md5) $host_fetch else $host_md5" | bc -l)
printf '  ratio installer/max(curl, md5sum) %.2f (goal <= 1.2: hashing overlaps the transfer)\n' \
  "$(echo "$step / $slower" | bc -l)"
printf '  ratio package transfers without MD5/WinINet loop %.2f (goal <= 1.1)\n' "$(echo "$plain / $loop" | bc -l)"
printf '  ratio package transfers (hashing as they write)/WinINet loop %.2f, /loop with MD5 %.2f\n' \
  "$(echo "$transfers / $loop" | bc -l)" "$(echo "$transfers / $loop_md5" | bc -l)"

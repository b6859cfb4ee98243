#!/usr/bin/env bash
# Benchmark: ExtractZip (under Wine) against Debian's unzip on the host, on the same package of
# 5,000 files and 500 MiB, in the same run. Prints the time ratio (ExtractZip / unzip; the goal
# is at most 1.5). Usage: bench/extract.sh [files] [size-in-MiB]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"
files="${1:-5000}"
size_mib="${2:-500}"

bash "$root/scripts/build.sh"
# shellcheck source=../scripts/wine-session.sh
. "$root/scripts/wine-session.sh"
ORVA_FORCE_XVFB=1 orva_wine_session_open "$build" "$build/wineprefix"

data="$build/bench-data"
package="$data/extract-${files}f-${size_mib}m.zip"
mkdir -p "$data"
if [ ! -f "$package" ]; then
  # A package as products look: 50 folders of files, part text (compresses well), part random
  # (does not), deflated by Info-ZIP's zip.
  content="$data/extract-content"
  rm -rf "$content"
  /usr/bin/python3 - "$content" "$files" "$size_mib" <<'PY'
import os, random, sys
root, files, size_mib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
each = size_mib * 1024 * 1024 // files
rng = random.Random(2026)
words = [b"orva", b"package", b"install", b"media", b"suite", b"codec", b"render", b"frame", b"audio", b"video"]
for i in range(files):
    folder = os.path.join(root, "Product", "module%02d" % (i % 50))
    os.makedirs(folder, exist_ok=True)
    text_part = each // 2
    text = b" ".join(rng.choice(words) for _ in range(text_part // 5))[:text_part]
    with open(os.path.join(folder, "file%05d.dat" % i), "wb") as out:
        out.write(text.ljust(text_part, b"."))
        out.write(os.urandom(each - text_part))
PY
  (cd "$content" && zip -q -r -6 "$package.tmp" Product)
  mv "$package.tmp" "$package"
  rm -rf "$content"
fi
cat "$package" >/dev/null  # both runs read from the page cache

out_ours="$data/extract-out-ours"
out_host="$data/extract-out-unzip"
best_ours=""; best_host=""
for round in 1 2 3; do
  rm -rf "$out_ours" "$out_host"
  read -r result secs < <("$build/wine-run.sh" "$build/bench/extract_bench.exe" "Z:${package//\//\\}" \
    "Z:${out_ours//\//\\}" | tr -d '\r')
  if [ "$result" != 0 ]; then
    echo "extract bench: ExtractZip failed with $result" >&2
    exit 1
  fi
  start=$(date +%s.%N)
  unzip -q -o "$package" -d "$out_host"
  end=$(date +%s.%N)
  host=$(echo "$end - $start" | bc -l)
  if [ -z "$best_ours" ] || (( $(echo "$secs < $best_ours" | bc -l) )); then best_ours=$secs; fi
  if [ -z "$best_host" ] || (( $(echo "$host < $best_host" | bc -l) )); then best_host=$host; fi
done

if ! diff -rq "$out_ours" "$out_host" >/dev/null; then
  echo "extract bench: the two extractions differ" >&2
  exit 1
fi
rm -rf "$out_ours" "$out_host"
ratio=$(echo "$best_ours / $best_host" | bc -l)
printf 'extract bench: %d files, %d MiB, best of 3: ExtractZip %.3f s, unzip %.3f s, time ratio %.2f (goal <= 1.5)\n' \
  "$files" "$size_mib" "$best_ours" "$best_host" "$ratio"

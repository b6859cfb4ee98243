#!/usr/bin/env bash
# Makes a delay-import library for one Windows DLL from mingw-w64's import library of it (run by
# cmake/DelayLoad.cmake at configure time).
#   make_delay_import_library.sh <tool prefix> <import library> <dll name> <output library>
#
# dlltool makes the delay-import library from a module definition file that lists the import
# library's functions. Its members keep their tables in ".idata$N" sections, which the linker takes
# for the program's ordinary import tables: every function then resolves to address 0. So each
# member's sections move to ".didat$N_<dll>.<member>", which cmake/delay_load.ld keeps and sorts
# by name: each DLL's name tables and address tables then lie together and in the same order,
# between its head member's start labels and its tail member's terminators, where the loader
# helper looks for them.
set -euo pipefail
prefix="$1"
import="$2"
dll="$3"
output="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A function "Name" taking N bytes of arguments is the text symbol "_Name@N" of the import library.
{
  echo "LIBRARY $dll"
  echo "EXPORTS"
  "${prefix}nm" -g --defined-only "$import" | awk '$2 == "T" && $3 ~ /^_/ { print substr($3, 2) }' | sort -u
} >"$work/exports.def"
# dlltool names the library's symbols after its output file: a fixed name keeps them the same in
# every build.
archive="lib${dll%.dll}_delay.a"
(cd "$work" && "${prefix}dlltool" --input-def exports.def --output-delaylib "$archive" --dllname "$dll" --kill-at)

mkdir "$work/members"
cd "$work/members"
"${prefix}ar" x "$work/$archive"
"${prefix}ar" t "$work/$archive" >"$work/order.txt"
while read -r member; do
  tag="${member%.o}"
  tag="${dll%.dll}.${tag##*_}"  # "." sorts below every letter, digit and "_": no DLL's tables split another's
  renames=()
  for n in 2 4 5 6 7; do renames+=(--rename-section ".idata\$$n=.didat\$${n}_$tag"); done
  "${prefix}objcopy" "${renames[@]}" "$member"
done <"$work/order.txt"
rm -f "$output.tmp"
xargs "${prefix}ar" rcs "$output.tmp" <"$work/order.txt"
mv -f "$output.tmp" "$output"

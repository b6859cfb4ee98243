#!/usr/bin/env bash
# Sets up the machine when needed, builds the third-party libraries (cached) and the installer
# with its tests. The build folder is ./build unless ORVA_BUILD_DIR says otherwise; ORVA_SIGNING
# (test or release, cmake/Signing.cmake) chooses the certificate the installer is signed with.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup-debian.sh"
prefix="$(bash "$root/scripts/build-third-party.sh" | tail -n 1)"

signing=()
if [ -n "${ORVA_SIGNING:-}" ]; then
  signing=(-DORVA_SIGNING="$ORVA_SIGNING")
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  # A compiler cache, when the machine has one, lets a second work tree build in a minute.
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build" -G Ninja -DORVA_THIRD_PARTY_DIR="$prefix" "${launcher[@]}" "${signing[@]}" >/dev/null
else
  cmake -S "$root" -B "$build" -DORVA_THIRD_PARTY_DIR="$prefix" "${signing[@]}" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" -- --quiet

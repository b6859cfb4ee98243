#!/usr/bin/env bash
# Renders the installer's welcome page in each of its 23 languages on an Xvfb display of its
# own into build/screenshots/<culture>.png (not part of the tests). Each run is started with
# that language's LANG, which Wine takes as the user's UI language; the language choice is
# switched on for the runs ("SelectLanguage" in the test prefix, removed again at the end).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh"

export ORVA_FORCE_XVFB=1
# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
orva_wine_session_open "$build" "$build/wineprefix"

key='HKLM\SOFTWARE\Orva\Installer'
switch_off() {
  timeout 60 "$build/wine-run.sh" reg delete "$key" /v SelectLanguage /f /reg:32 >/dev/null 2>&1 || true
  orva_wine_session_stop
}
trap switch_off EXIT
timeout 60 "$build/wine-run.sh" reg add "$key" /v SelectLanguage /t REG_DWORD /d 1 /f /reg:32 >/dev/null

# A copy of the installer with a local configuration beside it: nothing is downloaded.
out="$build/screenshots"
stage="$out/stage"
rm -rf "$stage"
mkdir -p "$stage/OrvaInstaller"
cp "$build/OrvaInstaller.exe" "$stage/"
printf '[setup]\r\nproductionname=Orva Screenshots\r\n' >"$stage/OrvaInstaller/OrvaInstaller.ini"
winpath() { echo "Z:${1//\//\\}"; }

cultures=(zh-TW zh-CN cs-CZ da-DK nl-NL en-US fi-FI fr-FR de-DE el-GR hu-HU it-IT ja-JP ko-KR
  nb-NO pl-PL pt-PT pt-BR ru-RU es-ES sv-SE th-TH tr-TR)
failed=0
for culture in "${cultures[@]}"; do
  locale="${culture/-/_}.UTF-8"
  png="$out/$culture.png"
  rm -f "$png"
  if LANG="$locale" LC_ALL="$locale" LC_MESSAGES="$locale" ORVA_RUN_TIMEOUT=90 \
      "$build/wine-run.sh" "$build/tools/orva_window_shot.exe" "$(winpath "$png")" \
      "$(winpath "$stage/OrvaInstaller.exe")" /nomutexcheck /installid screenshots >/dev/null 2>&1 &&
      [ -s "$png" ]; then
    echo "$png"
  else
    echo "screenshots: no picture for $culture" >&2
    failed=1
  fi
done
rm -rf "$stage"
exit $failed

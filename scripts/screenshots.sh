#!/usr/bin/env bash
# Renders the installer's windows to PNG files in build/screenshots on an Xvfb display of its own
# (not part of the tests):
#  - the welcome page in each of its 23 languages (<culture>.png). Each run is started with that
#    language's LANG, which Wine takes as the user's UI language; the language choice is switched
#    on for the runs ("SelectLanguage" in the test prefix, removed again at the end);
#  - the windows that the tests picture for review (tests named "...PicturedForReview", and the
#    custom selection test, which pictures the suite's welcome page with its "Installation
#    Settings" and the settings dialog), against the local test service: among them
#    welcome_suite.png, install_settings.png, install_settings_custom.png, welcome_update.png,
#    welcome_uninstall.png, the self-update's pages, uninstall-progress.png, error.png, retry.png
#    and learn-more.png;
#  - the pages a person clicks through (tests named "APerson..."): welcome.png, progress.png,
#    completed.png, uninstall-completed.png;
#  - the welcome, progress and completed pages of that installation again with the screen at
#    150 and 200 % (welcome-150.png ... completed-200.png; the ones above are at 100 %).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh"

export ORVA_FORCE_XVFB=1
# A screen as large as one that is set to 200 %, where the window at that scale fits whole.
export ORVA_XVFB_SCREEN=2560x1600x24
# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
orva_wine_session_open "$build" "$build/wineprefix"
# shellcheck source=test-service.sh
. "$root/scripts/test-service.sh"

key='HKLM\SOFTWARE\Orva\Installer'
desktop='HKCU\Control Panel\Desktop'
finish() {
  timeout 60 "$build/wine-run.sh" reg delete "$key" /v SelectLanguage /f /reg:32 >/dev/null 2>&1 || true
  timeout 60 "$build/wine-run.sh" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
  orva_test_service_stop
  orva_wine_session_stop
}
trap finish EXIT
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
timeout 60 "$build/wine-run.sh" reg delete "$key" /v SelectLanguage /f /reg:32 >/dev/null 2>&1 || true

# The windows the process tests picture.
orva_test_service_start "$build"
export ORVA_SCREENSHOT_DIR="$out"
# The environment that CTest gives the process test binaries.
export ORVA_INSTALLER_EXE="$build/OrvaInstaller.exe" ORVA_SOURCE_DIR="$root" ORVA_BINARY_DIR="$build"
export ORVA_RELAUNCH_PROBE="$build/tests/signature-fixtures/same-publisher.exe"
export ORVA_SIGNATURE_FIXTURES="$build/tests/signature-fixtures"
(
  cd "$build"
  for binary in tests/*_process_tests.exe tests/flow_tests.exe; do
    timeout 600 "$build/wine-run.sh" "$binary" --gtest_brief=1 \
      "--gtest_filter=*PicturedForReview*:*APerson*:DemoSuite.TheCustomSelectionLeavesAnUntickedProductOutOfThePlan" ||
      failed=1
  done
)
# The installation a person clicks through, at 150 and 200 %. Wine reads the screen's DPI
# (LogPixels) once when a program starts: each scale is the value set before its run, for the test
# program and the installer it starts alike.
for scale in 150 200; do
  timeout 60 "$build/wine-run.sh" reg add "$desktop" /v LogPixels /t REG_DWORD /d $((96 * scale / 100)) /f >/dev/null
  scaled="$out/scale-$scale"
  rm -rf "$scaled"
  mkdir -p "$scaled"
  (
    cd "$build"
    ORVA_SCREENSHOT_DIR="$scaled" timeout 600 "$build/wine-run.sh" tests/flow_process_tests.exe --gtest_brief=1 \
      --gtest_filter=DemoSuite.APersonClicksThroughTheInstallationFromTheLicenceToTheStartedHub
  ) || failed=1
  for page in welcome progress completed; do
    if [ -s "$scaled/$page.png" ]; then
      mv "$scaled/$page.png" "$out/$page-$scale.png"
    else
      echo "screenshots: no $page page at $scale %" >&2
      failed=1
    fi
  done
  rm -rf "$scaled"
done
timeout 60 "$build/wine-run.sh" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true

ls -1 "$out"/*.png
exit $failed

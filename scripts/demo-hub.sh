# shellcheck shell=bash
# Sourced by demo.sh for "scripts/demo.sh hub": the demo suite's hub program (OrvaLauncher.exe
# started with hub commands, tools/hub) drives the installer's worker mode through the command
# channel. A first hub run installs one product
# of the demo suite ("Orva Music Studio", command 3 with the product's section as an install
# description), a second removes it (command 4); each prints every command and reply, and the
# suite's report follows each run.
#   orva_demo_hub_run BUILD_DIR TIMEOUT_SECONDS    (after orva_demo_suite_publish)

# A path of the build as Windows programs under Wine see it (drive Z:).
orva_demo_hub_windows_path() { echo "Z:$(echo "$1" | tr '/' '\\')"; }

orva_demo_hub_run() {
  local build="$1" timeout_seconds="$2" work="$1/demo-hub" code=0
  mkdir -p "$work"
  # The install description: the product's section of the published configuration, as JSON.
  # The hub's worker takes packages only as https addresses on the service host: the package comes
  # from the same service over HTTPS (the prefix trusts its test CA).
  /usr/bin/python3 - "$ORVA_TEST_SERVICE_ROOT/config/${installer_id%%_*}.ini" "$work/install.json" \
    "http://127.0.0.1:$ORVA_TEST_SERVICE_HTTP_PORT/" "https://127.0.0.1:$ORVA_TEST_SERVICE_HTTPS_PORT/" <<'PY'
import configparser, json, sys
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
ini.read(sys.argv[1], encoding="utf-8")
item = dict(ini["action_music_studio"])
item["url"] = item["url"].replace(sys.argv[3], sys.argv[4], 1)
with open(sys.argv[2], "w", encoding="utf-8") as out:
    json.dump(item, out)
PY
  printf '%s' '{"uninstallid":"Orva Music Studio","id":"musicstudio"}' >"$work/uninstall.json"
  printf '%s' '{"launchfile":"OrvaMusicStudio.exe"}' >"$work/settings.json"

  # A worker serves only a hub whose program lies where a standard user cannot write: the hub
  # runs from a folder below Program Files, as an installed one does.
  local hub_folder="$ORVA_WINEPREFIX/drive_c/Program Files/Orva Demo Hub"
  mkdir -p "$hub_folder"
  cp "$build/tools/demo_suite/programs/OrvaLauncher.exe" "$hub_folder/"
  local hub=("$build/wine-run.sh" "$hub_folder/OrvaLauncher.exe" /installer
    "$(orva_demo_hub_windows_path "$build/OrvaInstaller.exe")" /timeout "$timeout_seconds"
    /log "$(orva_demo_hub_windows_path "$work/hub.txt")")
  echo "demo: the hub installs Orva Music Studio through the worker (commands 1, 3, 2)"
  rm -f "$work/hub.txt"
  ORVA_RUN_TIMEOUT="$timeout_seconds" "${hub[@]}" settings "@$(orva_demo_hub_windows_path "$work/settings.json")" \
    install "@$(orva_demo_hub_windows_path "$work/install.json")" >/dev/null 2>&1 || code=$?
  tr -d '\r' <"$work/hub.txt" | sed 's/^/  /'
  echo
  orva_demo_suite_report "$build"
  echo
  echo "demo: the hub removes Orva Music Studio through the worker (commands 4, 2)"
  rm -f "$work/hub.txt"
  ORVA_RUN_TIMEOUT="$timeout_seconds" "${hub[@]}" \
    uninstall "@$(orva_demo_hub_windows_path "$work/uninstall.json")" >/dev/null 2>&1 || code=$?
  tr -d '\r' <"$work/hub.txt" | sed 's/^/  /'
  return "$code"
}

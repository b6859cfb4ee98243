#!/usr/bin/env bash
# Sets up and builds, starts the local web service with the demo suite (tools/demo_suite), and
# runs OrvaInstaller.exe under Wine in a prefix of its own (build/demo-prefix), pointed at that
# service: on your display when there is one, otherwise silently on Xvfb. Ends with what the
# suite left in the prefix (folders, uninstall entries, orvapack maps and registry values, file
# type, shortcuts, hub starts), the exit code and the log path.
#
#   scripts/demo.sh [installer arguments]            installs the demo suite (e.g. /accepteula)
#   scripts/demo.sh uninstall [installer arguments]  "/uninstall all": removes every product the
#                                                    installer registered, then shows what remains
#   scripts/demo.sh hub                              the demo suite's hub (OrvaLauncher.exe) starts
#                                                    the installer as its worker, installs Orva
#                                                    Music Studio through the command channel and
#                                                    then removes it, printing every command and reply
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVA_BUILD_DIR:-$root/build}"

mode=install
if [ "${1:-}" = uninstall ] || [ "${1:-}" = hub ]; then
  mode="$1"
  shift
fi

bash "$root/scripts/build.sh"

export ORVA_WINEPREFIX="$build/demo-prefix"
# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
orva_wine_session_open "$build" "$ORVA_WINEPREFIX"
args=("$@")
if [ -n "${ORVA_XVFB_PID:-}" ] && [ "$mode" != hub ]; then
  echo "demo: no display; running silently on Xvfb ($DISPLAY)"
  args=(/silent "${args[@]}")
fi

# shellcheck source=test-service.sh
. "$root/scripts/test-service.sh"
# shellcheck source=demo-suite.sh
. "$root/scripts/demo-suite.sh"
trap 'orva_test_service_stop; orva_wine_session_stop' EXIT
orva_test_service_start "$build"

# The configuration is asked for by installer id ("/installid", default kestrelapp2026), by its
# part before any "_". It comes over HTTPS (the service origin below); the packages, and the
# welcome page that an interactive run opens in your browser at the end, over plain HTTP, since
# the test CA is trusted inside the prefix only.
installer_id=kestrelapp2026
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
  case "${args[i],,}" in /installid | installid) installer_id="${args[i + 1]}" ;; esac
done
orva_demo_suite_publish "$build" "$ORVA_TEST_SERVICE_ROOT" "http://127.0.0.1:$ORVA_TEST_SERVICE_HTTP_PORT" \
  "${installer_id%%_*}"

# Administrators point the installer at another web service with this value.
"$build/wine-run.sh" reg add 'HKLM\SOFTWARE\Orva\Installer' /v ServiceOrigin /t REG_SZ \
  /d "https://127.0.0.1:$ORVA_TEST_SERVICE_HTTPS_PORT" /f /reg:32 >/dev/null 2>&1

drive_c="$ORVA_WINEPREFIX/drive_c"
program_files="Program Files (x86)"
[ -d "$drive_c/$program_files" ] || program_files="Program Files"

# Wine processes of this prefix whose command line contains the text.
prefix_processes() {
  local pid
  for pid in $(pgrep -f -- "$1" || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$ORVA_WINEPREFIX"; then
      echo "$pid"
    fi
  done
}

timeout_seconds="${ORVA_DEMO_TIMEOUT:-600}"
set +e
if [ "$mode" = hub ]; then
  # shellcheck source=demo-hub.sh
  . "$root/scripts/demo-hub.sh"
  orva_demo_hub_run "$build" "$timeout_seconds"
  code=$?
elif [ "$mode" = install ]; then
  echo "demo: installing the demo suite"
  ORVA_RUN_TIMEOUT="$timeout_seconds" "$build/wine-run.sh" "$build/OrvaInstaller.exe" "${args[@]}"
  code=$?
else
  # Uninstall entries start the installer's copy in the product folder; like every uninstall it
  # hands over to a copy of itself in the temporary folder ("OrvaUnInstaller") and ends.
  exe="$drive_c/$program_files/Orva/OrvaInstaller/OrvaInstaller.exe"
  [ -f "$exe" ] || exe="$build/OrvaInstaller.exe"
  echo "demo: uninstalling everything the installer registered (/uninstall all)"
  ORVA_RUN_TIMEOUT="$timeout_seconds" "$build/wine-run.sh" "$exe" /uninstall all "${args[@]}"
  code=$?
  # The copy may take a moment to show up as a process of the prefix; then it runs to its end.
  waited=0
  while [ -z "$(prefix_processes OrvaUnInstaller)" ] && [ "$waited" -lt 50 ]; do
    sleep 0.2
    waited=$((waited + 1))
  done
  waited=0
  while [ -n "$(prefix_processes OrvaUnInstaller)" ] && [ "$waited" -lt "$timeout_seconds" ]; do
    sleep 1
    waited=$((waited + 1))
  done
  echo "demo: the uninstall copy in the temporary folder has ended"
fi
set -e

echo
orva_demo_suite_report "$build"
echo

log="$(find "$drive_c/users" -path "*/OrvaInstaller/$installer_id/*.Log" ! -name '*_ISM.Log' \
  -printf '%T@ %p\n' 2>/dev/null | sort -rn | head -n 1 | cut -d' ' -f2-)"
# Wine hands back the low byte of the Windows exit code.
case "$code" in
  0) shown="0" ;;
  255) shown="-1" ;;
  194) shown="3010 (restart required)" ;;
  128) shown="6016 (not enough disk space)" ;;
  *) shown="$code (Unix status: the low byte of the Windows exit code)" ;;
esac
[ "$mode" = uninstall ] && shown="$shown (the run that handed over to the temporary copy)"
echo "demo: exit code $shown"
echo "demo: log ${log:-(none written)}"

# Sourced by the scripts that need the local test web service (tools/test_service): starts it on
# 127.0.0.1 with free ports, exports where it is, trusts its test CA inside the test Wine prefix
# (never on the host) and stops it again. Needs a running Wine session (wine-session.sh).
#   orva_test_service_start BUILD_DIR [STATE_NAME]
#   orva_test_service_trust BUILD_DIR [STATE_NAME]
#   orva_test_service_stop
# Exports ORVA_TEST_SERVICE_HTTP_PORT, ORVA_TEST_SERVICE_HTTPS_PORT,
# ORVA_TEST_SERVICE_HTTPS_WRONG_NAME_PORT, ORVA_TEST_SERVICE_HTTPS_UNTRUSTED_PORT,
# ORVA_TEST_SERVICE_BLACKHOLE_PORT, ORVA_TEST_SERVICE_REFUSED_PORT and ORVA_TEST_SERVICE_ROOT, and
# writes the same as a script to source into STATE/env.sh. STATE_NAME (default test-service)
# names the service's state folder in the build folder: a second service keeps its own.
# The service stops by itself when the calling script is gone or after
# ORVA_TEST_SERVICE_LIFETIME seconds (default 3600).
orva_test_service_start() {
  local build="$1"
  local name="${2:-test-service}"
  local repo
  repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  local state="$build/$name"
  local ready="$state/ready.json"
  mkdir -p "$state"
  rm -f "$ready"

  # Only 127.0.0.1 is ever reached: no proxy from the environment leaks into Wine's HTTP stacks.
  unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY ftp_proxy FTP_PROXY

  /usr/bin/python3 "$repo/tools/test_service/test_service.py" serve --state "$state" --ready-file "$ready" \
    --lifetime "${ORVA_TEST_SERVICE_LIFETIME:-3600}" --parent-pid "$$" >"$state/service.log" 2>&1 &
  ORVA_TEST_SERVICE_PID=$!
  local waited=0
  while [ ! -s "$ready" ]; do
    if ! kill -0 "$ORVA_TEST_SERVICE_PID" 2>/dev/null || [ "$waited" -ge 300 ]; then
      echo "test-service: did not start; see $state/service.log" >&2
      cat "$state/service.log" >&2 || true
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done

  ORVA_TEST_SERVICE_PIDS="${ORVA_TEST_SERVICE_PIDS:-} $ORVA_TEST_SERVICE_PID"
  local key value variable
  : >"$state/env.sh"
  for key in http https https_wrong_name https_untrusted blackhole refused; do
    value="$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$ready" "$key")"
    variable="ORVA_TEST_SERVICE_$(echo "$key" | tr '[:lower:]' '[:upper:]')_PORT"
    export "$variable=$value"
    echo "export $variable=$value" >>"$state/env.sh"
  done
  export ORVA_TEST_SERVICE_ROOT="$state"
  echo "export ORVA_TEST_SERVICE_ROOT=$state" >>"$state/env.sh"
  orva_test_service_trust "$build" "$name"
  echo "test-service: http $ORVA_TEST_SERVICE_HTTP_PORT, https $ORVA_TEST_SERVICE_HTTPS_PORT (pid $ORVA_TEST_SERVICE_PID)"
}

# Trusts the test CA of the service in STATE_NAME in the prefix that wine-run.sh runs in
# (ORVA_WINEPREFIX names another one than the build's).
#   orva_test_service_trust BUILD_DIR [STATE_NAME]
orva_test_service_trust() {
  local build="$1"
  local state="$build/${2:-test-service}"
  # The test CA becomes a trusted root of the prefix's machine store; the prefix's IE settings
  # say "direct, no automatic detection", so no proxy look-up leaves the machine.
  local ca="$state/certs/ca.der"
  "$build/wine-run.sh" "$build/tools/orva_trust_test_ca.exe" "Z:${ca//\//\\}" >/dev/null
  "$build/wine-run.sh" reg add \
    'HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections' \
    /v DefaultConnectionSettings /t REG_BINARY /d 460000000000000001000000000000000000000000000000 /f >/dev/null 2>&1
  "$build/wine-run.sh" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings' \
    /v ProxyEnable /t REG_DWORD /d 0 /f >/dev/null 2>&1
}

orva_test_service_stop() {
  local pid
  for pid in ${ORVA_TEST_SERVICE_PIDS:-}; do
    kill "$pid" 2>/dev/null || true
    timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
  done
  ORVA_TEST_SERVICE_PIDS=""
  ORVA_TEST_SERVICE_PID=""
}

# shellcheck shell=bash
# Sourced by demo.sh: the demo suite (tools/demo_suite, built into <build>/demo-suite) on the
# local test service, and a report of what it left in a Wine prefix.
#   orva_demo_suite_publish BUILD_DIR SERVICE_ROOT SERVICE_URL NAME
#       Copies the packages to SERVICE_ROOT/files/demo-suite and writes the installer
#       configuration SERVICE_ROOT/config/NAME.ini ("/api/install/NAME", which installers whose
#       id is NAME, or NAME followed by "_" and more, ask for), whose package addresses are
#       SERVICE_URL/files/demo-suite/<file>.
#   orva_demo_suite_report BUILD_DIR
#       Prints the suite's folders, uninstall entries, orvapack registry maps and values, file
#       type, shortcuts and hub starts in the prefix of WINEPREFIX.
# The whole-run tests (tests/flow/install_process_test.cpp) publish the same configuration
# through the service's control endpoints.

ORVA_DEMO_SUITE_PACKAGES=(OrvaRuntimeSetup.exe OrvaHub.zip OrvaMusicStudio.zip OrvaAudioConverter.msi)

orva_demo_suite_publish() {
  local build="$1" root="$2" service_url="$3" name="$4"
  local suite="$build/demo-suite" files="$root/files/demo-suite" package
  for package in "${ORVA_DEMO_SUITE_PACKAGES[@]}" OrvaDemoSuite.ini; do
    if [ ! -f "$suite/$package" ]; then
      echo "demo-suite: $suite/$package is missing; build first (scripts/build.sh)" >&2
      return 1
    fi
  done
  mkdir -p "$files" "$root/config"
  for package in "${ORVA_DEMO_SUITE_PACKAGES[@]}"; do
    cp "$suite/$package" "$files/"
  done
  printf '<!DOCTYPE html>\n<title>Orva Demo Suite</title>\n<p>The Orva Demo Suite is installed.</p>\n' \
    >"$files/welcome.html"
  sed "s#{{base_url}}#$service_url/files/demo-suite#g" "$suite/OrvaDemoSuite.ini" >"$root/config/$name.ini"
}

# `reg query` in the prefix, 32-bit view (where the installer and the suite write), without
# the carriage returns and empty lines; nothing for a key that does not exist.
orva_demo_suite_reg() {
  local out
  out="$("$ORVA_DEMO_SUITE_WINE_RUN" reg query "$@" /reg:32 </dev/null 2>/dev/null)" || return 0
  echo "$out" | tr -d '\r' | sed '/^$/d'
}

orva_demo_suite_report() {
  local build="$1"
  ORVA_DEMO_SUITE_WINE_RUN="$build/wine-run.sh"
  local drive_c="$WINEPREFIX/drive_c" program_files uninstall id found
  program_files="$drive_c/Program Files (x86)"
  [ -d "$program_files" ] || program_files="$drive_c/Program Files"
  uninstall='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'

  echo "== Folders (C:\\${program_files#"$drive_c/"}\\Orva)"
  if [ -d "$program_files/Orva" ]; then
    (cd "$program_files/Orva" && find . -mindepth 1 -maxdepth 2 | sed 's#^\./#  #' | sort)
  else
    echo "  (none)"
  fi

  echo "== Uninstall entries of the suite's products"
  while IFS= read -r id; do
    found="$(orva_demo_suite_reg "$uninstall\\$id")"
    if [ -n "$found" ]; then
      echo "$found" | sed 's/^/  /'
    else
      echo "  $id: no uninstall entry"
    fi
  done < <(tr -d '\r' <"$build/demo-suite/OrvaDemoSuite.ini" | sed -n 's/^uninstallid=//p')

  echo "== Installed products and launch ids (orvapack maps)"
  found="$(orva_demo_suite_reg 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Installer\orvapack' /s)"
  echo "${found:-(none)}" | sed 's/^/  /'

  echo "== Registry values of the suite (HKLM\\SOFTWARE\\Orva)"
  found="$(orva_demo_suite_reg 'HKLM\SOFTWARE\Orva' /s)"
  echo "${found:-(none)}" | sed 's/^/  /'

  echo "== File type .orvaproj"
  found="$(orva_demo_suite_reg 'HKCR\.orvaproj')"
  echo "${found:-(not associated)}" | sed 's/^/  /'
  found="$(orva_demo_suite_reg 'HKCR\Orva.orvaproj.1\shell\open\command')"
  echo "${found:-(no open command)}" | sed 's/^/  /'

  echo "== Shortcuts"
  found=""
  local folder file
  for folder in "$drive_c/users/Public/Desktop" "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orva"; do
    for file in "$folder"/*.lnk "$folder"/*.url; do
      [ -f "$file" ] || continue
      found=1
      echo "  C:\\$(echo "${file#"$drive_c/"}" | tr '/' '\\')"
      case "$file" in
        *.url) tr -d '\r' <"$file" | grep -iE '^(URL|IconFile)=' | sed 's/^/    /' ;;
      esac
    done
  done
  [ -n "$found" ] || echo "  (none)"

  echo "== Hub starts (C:\\ProgramData\\Orva\\demo-launches\\OrvaLauncher.txt)"
  if [ -f "$drive_c/ProgramData/Orva/demo-launches/OrvaLauncher.txt" ]; then
    sed 's/^/  /' "$drive_c/ProgramData/Orva/demo-launches/OrvaLauncher.txt" | tr -d '\r'
  else
    echo "  (none)"
  fi
}

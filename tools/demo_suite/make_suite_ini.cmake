# Writes the demo suite's installer configuration from its template: the MD5 digest and size of
# every package, the versions and the launch id, with Windows line ends. The address the
# packages are served from stays the placeholder {{base_url}} (scripts/demo-suite.sh fills it).
#
#   cmake -DTEMPLATE=... -DOUTPUT=... -DSUITE_DIR=... -DORVA_DEMO_LAUNCH_ID=... \
#         -DHUB_VERSION=... -DMUSIC_STUDIO_VERSION=... -P make_suite_ini.cmake
foreach(package IN ITEMS RUNTIME:OrvaRuntimeSetup.exe HUB:OrvaHub.zip MUSIC_STUDIO:OrvaMusicStudio.zip
                         AUDIO_CONVERTER:OrvaAudioConverter.msi)
  string(REPLACE ":" ";" parts "${package}")
  list(GET parts 0 prefix)
  list(GET parts 1 file_name)
  file(MD5 "${SUITE_DIR}/${file_name}" ${prefix}_MD5)
  file(SIZE "${SUITE_DIR}/${file_name}" ${prefix}_SIZE)
endforeach()

file(READ "${TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")

# Imported targets for the third-party prefix made by scripts/build-third-party.sh.
#
# Input:  ORVA_THIRD_PARTY_DIR  the prefix, e.g. -DORVA_THIRD_PARTY_DIR="$(scripts/build-third-party.sh | tail -n1)"
# Output: orva::zlib        Debian's target zlib (libz-mingw-w64-dev, static libz.a)
#         orva::minizip     #include <minizip/unzip.h>, <minizip/zip.h>, <minizip/iowin32.h> ...
#         orva::curl        static libcurl (HTTP/HTTPS, Schannel); brings CURL_STATICLIB and the
#                           Windows libraries it links against
#         orva::gtest, orva::gtest_main, orva::gmock, orva::gmock_main
#         ORVA_7Z_DLL       full path of 7z.dll (cache and normal variable)
#         ORVA_TP_*         versions and Debian versions built (from <prefix>/orva-third-party.cmake)
include_guard(GLOBAL)

set(ORVA_THIRD_PARTY_DIR "${ORVA_THIRD_PARTY_DIR}" CACHE PATH
    "Prefix built by scripts/build-third-party.sh (its last output line)")

set(_orva_tp_hint "Build it with: scripts/build-third-party.sh, then configure with -DORVA_THIRD_PARTY_DIR=<the path it prints last>.")
if(NOT ORVA_THIRD_PARTY_DIR)
  message(FATAL_ERROR "ORVA_THIRD_PARTY_DIR is not set. ${_orva_tp_hint}")
endif()
if(NOT EXISTS "${ORVA_THIRD_PARTY_DIR}/.orva-third-party-complete")
  message(FATAL_ERROR "The third-party prefix ${ORVA_THIRD_PARTY_DIR} is missing or incomplete. ${_orva_tp_hint}")
endif()
include("${ORVA_THIRD_PARTY_DIR}/orva-third-party.cmake")

# The prefix key is a hash of these files (same order as in the build script): warn when the
# prefix was built from other pins or another version of the script.
set(_orva_tp_inputs
    "${CMAKE_CURRENT_LIST_DIR}/../scripts/third-party-versions.sh"
    "${CMAKE_CURRENT_LIST_DIR}/../scripts/build-third-party.sh"
    "${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-i686.cmake")
set(_orva_tp_all "")
foreach(_f IN LISTS _orva_tp_inputs)
  file(READ "${_f}" _content)
  string(APPEND _orva_tp_all "${_content}")
endforeach()
string(SHA256 _orva_tp_key "${_orva_tp_all}")
string(SUBSTRING "${_orva_tp_key}" 0 12 _orva_tp_key)
if(NOT _orva_tp_key STREQUAL ORVA_TP_KEY)
  message(WARNING "The third-party prefix ${ORVA_THIRD_PARTY_DIR} (key ${ORVA_TP_KEY}) does not match "
                  "the current pins/build script (key ${_orva_tp_key}). ${_orva_tp_hint}")
endif()
foreach(_f IN LISTS _orva_tp_inputs)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_f}")
endforeach()
unset(_orva_tp_all)
unset(_content)

# Static imported library `name` for `file` (relative to the prefix unless absolute).
function(_orva_tp_import name file)
  set(_path "${file}")
  if(NOT IS_ABSOLUTE "${_path}")
    set(_path "${ORVA_THIRD_PARTY_DIR}/${file}")
  endif()
  if(NOT EXISTS "${_path}")
    message(FATAL_ERROR "${_path} is missing from the third-party prefix. ${_orva_tp_hint}")
  endif()
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${_path}")
endfunction()

set(_orva_tp_include "${ORVA_THIRD_PARTY_DIR}/include")

# zlib.h is in the cross compiler's default include directory, so no include path is added.
_orva_tp_import(orva::zlib "${ORVA_TP_ZLIB_LIBRARY}")

_orva_tp_import(orva::minizip lib/libminizip.a)
target_include_directories(orva::minizip INTERFACE "${_orva_tp_include}")
target_link_libraries(orva::minizip INTERFACE orva::zlib)

_orva_tp_import(orva::curl lib/libcurl.a)
target_include_directories(orva::curl INTERFACE "${_orva_tp_include}")
target_compile_definitions(orva::curl INTERFACE CURL_STATICLIB)
target_link_libraries(orva::curl INTERFACE orva::zlib ${ORVA_TP_CURL_SYSTEM_LIBS})

_orva_tp_import(orva::gtest lib/libgtest.a)
target_include_directories(orva::gtest INTERFACE "${_orva_tp_include}")
_orva_tp_import(orva::gtest_main lib/libgtest_main.a)
target_link_libraries(orva::gtest_main INTERFACE orva::gtest)
_orva_tp_import(orva::gmock lib/libgmock.a)
target_link_libraries(orva::gmock INTERFACE orva::gtest)
_orva_tp_import(orva::gmock_main lib/libgmock_main.a)
target_link_libraries(orva::gmock_main INTERFACE orva::gmock)

set(ORVA_7Z_DLL "${ORVA_THIRD_PARTY_DIR}/bin/7z.dll" CACHE FILEPATH "7z.dll for i686 Windows (third-party prefix)" FORCE)
set(ORVA_7Z_DLL "${ORVA_THIRD_PARTY_DIR}/bin/7z.dll")
if(NOT EXISTS "${ORVA_7Z_DLL}")
  message(FATAL_ERROR "${ORVA_7Z_DLL} is missing from the third-party prefix. ${_orva_tp_hint}")
endif()
unset(_orva_tp_include)

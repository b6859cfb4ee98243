# Authenticode signing of the programs we ship (osslsigncode, SHA-256 digest).
#
# ORVA_SIGNING=test (the default): the build makes its own code-signing test certificates with
#   openssl in <build>/signing (never in the tree): "Orva Test Publisher", which signs the
#   installer, and "Orva Other Test Publisher", which signs the tests' program of another publisher.
# ORVA_SIGNING=release: the installer is signed with the certificate that the environment of the
#   build names (cmake/sign_executable.sh: ORVA_SIGN_PKCS12 or ORVA_SIGN_CERT and ORVA_SIGN_KEY,
#   ORVA_SIGN_PASSWORD_FILE or ORVA_SIGN_PASSWORD); without one the build fails and the unsigned
#   program is removed.
#
# Output: orva_sign(<target>)              signs the target's program after each link
#         ORVA_SIGN_COMMAND                the command that signs a program, given last, as the
#                                          installer is signed (test certificate or release)
#         ORVA_OTHER_PUBLISHER_SIGN_COMMAND the same with the other test publisher
#         ORVA_SIGNING_CERTIFICATES        the files the two commands need (for DEPENDS)
#         orva_signing_certificates        the target that makes them
include_guard(GLOBAL)

set(ORVA_SIGNING "test" CACHE STRING "test: the build's own test certificate; release: the certificate the environment names")
set_property(CACHE ORVA_SIGNING PROPERTY STRINGS test release)
if(NOT ORVA_SIGNING MATCHES "^(test|release)$")
  message(FATAL_ERROR "ORVA_SIGNING is test or release, not \"${ORVA_SIGNING}\"")
endif()

find_program(ORVA_OSSLSIGNCODE NAMES osslsigncode REQUIRED)
find_program(ORVA_OPENSSL NAMES openssl REQUIRED)
set(ORVA_SIGN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/sign_executable.sh")
set(ORVA_SIGNING_DIR "${CMAKE_BINARY_DIR}/signing")

# One self-signed code-signing certificate and its key per test publisher.
set(ORVA_SIGNING_CERTIFICATES "")
foreach(publisher test-publisher other-publisher)
  if(publisher STREQUAL "test-publisher")
    set(name "Orva Test Publisher")
  else()
    set(name "Orva Other Test Publisher")
  endif()
  set(cert "${ORVA_SIGNING_DIR}/${publisher}.crt")
  set(key "${ORVA_SIGNING_DIR}/${publisher}.key")
  add_custom_command(
    OUTPUT "${cert}" "${key}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ORVA_SIGNING_DIR}"
    COMMAND "${ORVA_OPENSSL}" genpkey -quiet -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "${key}"
    COMMAND "${ORVA_OPENSSL}" req -new -x509 -sha256 -days 3650 -key "${key}" -out "${cert}"
            -subj "/O=Orva Test/CN=${name}" -addext "keyUsage=critical,digitalSignature"
            -addext "extendedKeyUsage=codeSigning"
    COMMENT "Making the code-signing test certificate ${publisher}"
    VERBATIM)
  list(APPEND ORVA_SIGNING_CERTIFICATES "${cert}" "${key}")
endforeach()
add_custom_target(orva_signing_certificates DEPENDS ${ORVA_SIGNING_CERTIFICATES})

set(ORVA_OTHER_PUBLISHER_SIGN_COMMAND /bin/bash "${ORVA_SIGN_SCRIPT}"
    --cert "${ORVA_SIGNING_DIR}/other-publisher.crt" --key "${ORVA_SIGNING_DIR}/other-publisher.key")
if(ORVA_SIGNING STREQUAL "release")
  set(ORVA_SIGN_COMMAND /bin/bash "${ORVA_SIGN_SCRIPT}" --release)
else()
  set(ORVA_SIGN_COMMAND /bin/bash "${ORVA_SIGN_SCRIPT}"
      --cert "${ORVA_SIGNING_DIR}/test-publisher.crt" --key "${ORVA_SIGNING_DIR}/test-publisher.key")
endif()

# The program of <target> is signed in place right after it is linked, so that nothing ever sees
# it unsigned once the build succeeded.
function(orva_sign target)
  add_dependencies(${target} orva_signing_certificates)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${ORVA_SIGN_COMMAND} "$<TARGET_FILE:${target}>"
    COMMENT "Signing $<TARGET_FILE_NAME:${target}> (${ORVA_SIGNING} certificate)"
    VERBATIM)
endfunction()

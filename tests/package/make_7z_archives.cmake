# Makes the zip archives that only 7-Zip can write, with the host's 7-Zip (Debian package 7zip):
#   deflate64.zip  Product/ with entries compressed by Deflate64 (method 9)
#   bzip2.zip      the same with BZip2 (method 12)
# The zip reader of the installer cannot decompress either method; the 7-Zip library can.
# Usage: cmake -DSEVEN_ZIP=<7zz> -DOUTPUT_DIR=<folder> -P make_7z_archives.cmake
if(NOT SEVEN_ZIP OR NOT OUTPUT_DIR)
  message(FATAL_ERROR "SEVEN_ZIP and OUTPUT_DIR are required")
endif()

set(content "${OUTPUT_DIR}/content")
file(REMOVE_RECURSE "${content}")
file(REMOVE "${OUTPUT_DIR}/deflate64.zip" "${OUTPUT_DIR}/bzip2.zip")
file(MAKE_DIRECTORY "${content}/Product/bin" "${content}/Product/empty")

set(line "Orva test payload line for the 7-Zip methods.\n")
string(REPEAT "${line}" 400 payload)
file(WRITE "${content}/Product/readme.txt" "Product readme\n")
file(WRITE "${content}/Product/bin/payload.txt" "${payload}")

foreach(pair "deflate64.zip;Deflate64" "bzip2.zip;BZip2")
  list(GET pair 0 archive)
  list(GET pair 1 method)
  execute_process(
    COMMAND "${SEVEN_ZIP}" a -tzip "-mm=${method}" -bd -bso0 -bsp0 "${OUTPUT_DIR}/${archive}" Product
    WORKING_DIRECTORY "${content}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${SEVEN_ZIP} could not write ${archive} (${result})")
  endif()
endforeach()
file(REMOVE_RECURSE "${content}")

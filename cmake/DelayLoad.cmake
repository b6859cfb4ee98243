# Windows libraries that the window's start never calls (the transfers, certificates, signatures,
# digests, accessibility, GDI+, version resources, sessions) are loaded at their first call
# instead of with the program: every library the loader maps and initialises before the program's
# first line puts the window off (under Wine the start up to the first window took 72 ms with them
# and 44 ms without, a minimal windowed program 40 ms).
#
# orva_delay_loaded(<out> <library>...) sets <out> to a delay-import library for each library,
# made once at configure time from mingw-w64's import library (make_delay_import_library.sh; the
# loader helper is mingw-w64's). Link <out> where the library's name was linked. Every program
# links with delay_load.ld, which places the tables of these libraries.
function(orva_delay_loaded out)
  set(made "")
  string(REGEX REPLACE "nm$" "" tool_prefix "${CMAKE_NM}")
  set(script "${CMAKE_SOURCE_DIR}/cmake/make_delay_import_library.sh")
  foreach(name IN LISTS ARGN)
    find_library(ORVA_IMPORT_LIBRARY_${name} NAMES lib${name}.a REQUIRED NO_CACHE)
    set(import "${ORVA_IMPORT_LIBRARY_${name}}")
    set(library "${CMAKE_BINARY_DIR}/delay-load/lib${name}-delay.a")
    if(NOT EXISTS "${library}" OR "${import}" IS_NEWER_THAN "${library}" OR "${script}" IS_NEWER_THAN "${library}")
      file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/delay-load")
      execute_process(COMMAND bash "${script}" "${tool_prefix}" "${import}" "${name}.dll" "${library}"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "delay load: no delay-import library for ${name}.dll")
      endif()
    endif()
    list(APPEND made "${library}")
    set_property(GLOBAL PROPERTY ORVA_DELAY_LOADED_${name} "${library}")
  endforeach()
  set(${out} ${made} PARENT_SCOPE)
endfunction()

# orva_link_names(<out> <library>...): the libraries as they are linked, the delay-loaded ones
# (made above) as their delay-import libraries.
function(orva_link_names out)
  set(names "")
  foreach(name IN LISTS ARGN)
    get_property(library GLOBAL PROPERTY ORVA_DELAY_LOADED_${name})
    if(library)
      list(APPEND names "${library}")
    else()
      list(APPEND names "${name}")
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

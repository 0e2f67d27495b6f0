# es_export_list(TARGET LIST file DLL name [EXCLUDE names...]): the target's exports are
# exactly those of the entry-point list: a module-definition file on Windows, a linker
# version script on Linux (which also keeps the standard library's template instances out
# of the exports).
function(es_export_list target)
  cmake_parse_arguments(ARG "" "LIST;DLL" "EXCLUDE" ${ARGN})
  if(ES_PLATFORM_WINDOWS)
    set(format def)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  else()
    set(format version)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  endif()
  add_custom_command(OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -DLIST=${ARG_LIST} -DFORMAT=${format} -DDLL=${ARG_DLL}
            "-DEXCLUDE=${ARG_EXCLUDE}" -DOUTPUT=${file} -P ${PROJECT_SOURCE_DIR}/cmake/gen_exports.cmake
    DEPENDS ${ARG_LIST} ${PROJECT_SOURCE_DIR}/cmake/gen_exports.cmake
    VERBATIM)
  if(ES_PLATFORM_WINDOWS)
    target_sources(${target} PRIVATE ${file})
  else()
    add_custom_target(${target}_exports DEPENDS ${file})
    add_dependencies(${target} ${target}_exports)
    target_link_options(${target} PRIVATE -Wl,--version-script=${file})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${file})
  endif()
endfunction()

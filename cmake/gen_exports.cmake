# Writes the export list of a library from its entry-point list, as a Windows
# module-definition file (FORMAT=def) or a GNU linker version script (FORMAT=version):
#   cmake -DLIST=list.inc -DFORMAT=def|version -DDLL=name.dll -DOUTPUT=file
#         [-DEXCLUDE=name;...] -P gen_exports.cmake
# EXCLUDE leaves names out (for test builds that lack an export).
# Plain entry points are exported by name. A decorated one is exported under its
# Itanium name on Linux, and on Windows under its Microsoft name bound to the compiler's
# (Itanium) symbol.
file(STRINGS "${LIST}" lines REGEX "^(ES|EGL)_")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[A-Z_]*DECORATED[A-Z_]*\\([A-Za-z0-9_]+, \"([^\"]+)\", \"([^\"]+)\"")
    if(FORMAT STREQUAL "def")
      list(APPEND names "${CMAKE_MATCH_2}=${CMAKE_MATCH_1}")
    else()
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  elseif(line MATCHES "^(ES_PRIVATE|EGL_PLAIN)\\(([A-Za-z0-9_]+)\\)")
    list(APPEND names "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^ES_[A-Z_]+\\([a-z0-9]+, [^,]+, ([A-Za-z0-9_]+),")
    list(APPEND names "${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "Unrecognised entry-point line: ${line}")
  endif()
endforeach()

foreach(name IN LISTS EXCLUDE)
  list(REMOVE_ITEM names "${name}")
endforeach()

if(FORMAT STREQUAL "def")
  list(JOIN names "\n  " body)
  set(text "LIBRARY ${DLL}\nEXPORTS\n  ${body}\n")
else()
  list(JOIN names ";\n    " body)
  set(text "{\n  global:\n    ${body};\n  local: *;\n};\n")
endif()
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")

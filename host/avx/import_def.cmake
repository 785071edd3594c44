# Writes the import library's definition from avx.def: each GCC symbol bound
# to its decorated name in the DLL. Code that makes a complete object names
# the C1/D1 constructor and destructor, code that makes a base part C2/D2;
# GCC emits one body for both here, so both bind to the one export.
file(STRINGS ${IN} lines)
set(out "LIBRARY avx.dll\nEXPORTS\n")
foreach(line IN LISTS lines)
  if(line MATCHES "^ +\"([^\"]+)\" = ([A-Za-z0-9_]+)")
    set(decorated ${CMAKE_MATCH_1})
    set(symbol ${CMAKE_MATCH_2})
    string(APPEND out "    ${symbol} == \"${decorated}\"\n")
    if(symbol MATCHES "^(.+)([CD])2Ev$")
      string(APPEND out "    ${CMAKE_MATCH_1}${CMAKE_MATCH_2}1Ev == \"${decorated}\"\n")
    endif()
  elseif(line MATCHES "^ +(avxHost[A-Za-z]+)")
    string(APPEND out "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
file(WRITE ${OUT} "${out}")

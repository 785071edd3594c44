# The decorated names of the host library's list (host/avx/avx.def), read by
# the tests of the plug-in's and the host library's faces.
#   host_names(<decorated> <symbols> <plain>): the decorated names, the GCC
#   symbol bound to each (same order) and the undecorated controls.
function(host_names decorated symbols plain)
  file(STRINGS ${TABLE} lines)
  set(d "")
  set(s "")
  set(p "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ +\"([^\"]+)\" = ([A-Za-z0-9_]+)")
      list(APPEND d "${CMAKE_MATCH_1}")
      list(APPEND s "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^ +(avxHost[A-Za-z]+)")
      list(APPEND p "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${decorated} "${d}" PARENT_SCOPE)
  set(${symbols} "${s}" PARENT_SCOPE)
  set(${plain} "${p}" PARENT_SCOPE)
endfunction()

# The names a DLL imports from `dll_name`, as objdump -p lists them.
function(imports_from dump dll_name out)
  string(REGEX MATCH "DLL Name: ${dll_name}\n[^\n]*\n((\t[^\n]+\n)*)" block "${dump}")
  string(REGEX MATCHALL "[^\n]+" rows "${CMAKE_MATCH_1}")
  set(names "")
  foreach(row IN LISTS rows)
    if(row MATCHES "^\t[0-9a-f]+\t +[0-9]+  (.+)$")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The names a DLL exports, as objdump -p lists them.
function(exports_of dump out)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([ \t]+\\[[ 0-9]+\\] [^\n]+\n)+)" table "${dump}")
  string(REGEX MATCHALL "\\] [^\n]+" names "${CMAKE_MATCH_1}")
  list(TRANSFORM names REPLACE "\\] " "")
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The plug-in's face as a host's loader sees it: a 32-bit DLL that exports
# exactly the three entry points, imports only avx.dll and system DLLs, and
# imports from avx.dll exactly the decorated names of the host library's list.
include(${CMAKE_CURRENT_LIST_DIR}/host_names.cmake)
output_of(dump ${OBJDUMP} -p ${DLL})
if(NOT dump MATCHES "Magic[ \t]+010b")
  message(FATAL_ERROR "not a PE32 image")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
set(allowed avx.dll ADVAPI32.DLL COMDLG32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL SHELL32.DLL USER32.DLL)
foreach(line IN LISTS imports)
  string(REPLACE "DLL Name: " "" name "${line}")
  string(TOUPPER "${name}" upper)
  set(known FALSE)
  foreach(a IN LISTS allowed)
    string(TOUPPER "${a}" a)
    if(upper STREQUAL a)
      set(known TRUE)
    endif()
  endforeach()
  if(NOT known)
    message(FATAL_ERROR "unexpected import: ${name}")
  endif()
endforeach()
exports_of("${dump}" exports)
if(NOT exports STREQUAL "avxNewModel_v1;avxShutDown_v1;avxStartUp_v1")
  message(FATAL_ERROR "exports are: ${exports}")
endif()

# Operations that only the editor entry calls; while it is a stub they are
# not imported yet. Each one leaves this list when it is imported.
set(editor_only
  "??0avxImageFormat@@QAE@XZ" "??1avxImageFormat@@QAE@XZ"
  "?SetBitDepth@avxImageFormat@@QAEXH@Z" "?SetFormat@avxImageFormat@@QAEXW4avxImgFormat@@@Z"
  "?New@avxImage@@SAPAV1@XZ" "?Delete@avxImage@@SAXPAV1@@Z"
  "?SetFormat@avxImage@@QAEXPBVavxImageFormat@@@Z" "?SetSize@avxImage@@QAEXHH@Z"
  "?SetData@avxImage@@QAEXPAX@Z" "?SetInstanceData@avxInstance_v1@@QAEHPBXH@Z")
host_names(decorated symbols plain)
imports_from("${dump}" avx.dll from_host)
set(expected ${decorated})
foreach(name IN LISTS editor_only)
  list(FIND from_host "${name}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${name} is imported now: take it out of the editor-only list")
  endif()
  list(REMOVE_ITEM expected "${name}")
endforeach()
expect_same_names("imports from avx.dll" from_host expected)
list(LENGTH from_host count)
message(STATUS "imports: ${imports}; ${count} from avx.dll, all decorated as listed; exports: ${exports}")

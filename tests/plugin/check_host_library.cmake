# The stand-in host library as a host's compiler sees it: avx.dll exports
# exactly the names of its list; clang, compiling avx.h for that compiler's
# ABI, gives the operations the same names; and each decorated name, read
# back by LLVM's decoder of the scheme, names the same operation with the
# same arguments as the GCC symbol it is bound to, __thiscall for members
# and __cdecl for static operations.
include(${CMAKE_CURRENT_LIST_DIR}/host_names.cmake)
output_of(dump ${OBJDUMP} -p ${DLL})
host_names(decorated symbols plain)
exports_of("${dump}" exports)
set(expected ${decorated} ${plain})
expect_same_names("avx.dll exports" exports expected)

# avx.h spells the virtual destructor of a class with a table as slot 0 plus
# a plain destructor, which clang names Q (not virtual); the list says U.
set(object ${WORK}/host_names_msvc.obj)
output_of(ignored ${CLANG} --target=i686-pc-windows-msvc -ffreestanding -std=c++17
          -I${SOURCE} -c ${SOURCE}/tests/plugin/host_names_msvc.cpp -o ${object})
output_of(nm_text ${NM} -u ${object})
string(REGEX MATCHALL "[?][^\n]*avx[^\n]*" clang_names "${nm_text}")
set(listed ${decorated})
list(TRANSFORM listed REPLACE "^(\\?\\?1avx[A-Za-z_0-9]+@@)UAE@XZ$" "\\1QAE@XZ")
expect_same_names("clang's names" clang_names listed)

output_of(ms_text ${UNDNAME} ${decorated})
output_of(gcc_text ${CXXFILT} --no-strip-underscore ${symbols})
# llvm-undname answers each name, then its reading; c++filt one reading a line.
string(REGEX MATCHALL "[^\n]+" ms_lines "${ms_text}")
string(REGEX MATCHALL "[^\n]+" gcc_lines "${gcc_text}")
list(LENGTH decorated count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET decorated ${i} name)
  math(EXPR at "2 * ${i} + 1")
  list(GET ms_lines ${at} ms)
  list(GET gcc_lines ${i} gcc)
  # The member's convention follows from static or not.
  if(ms MATCHES "^public: static ")
    set(convention "__cdecl ")
  else()
    set(convention "__thiscall ")
  endif()
  string(FIND "${ms}" "${convention}" cut)
  if(cut EQUAL -1)
    message(FATAL_ERROR "${name} reads as '${ms}': not ${convention}")
  endif()
  string(LENGTH "${convention}" skip)
  math(EXPR cut "${cut} + ${skip}")
  string(SUBSTRING "${ms}" ${cut} -1 operation)
  string(REGEX REPLACE "(enum|class|struct) " "" operation "${operation}")
  string(REPLACE " *" "*" operation "${operation}")
  string(REPLACE "(void)" "()" operation "${operation}")
  if(NOT operation STREQUAL gcc)
    message(FATAL_ERROR "${name} reads as '${operation}', bound to '${gcc}'")
  endif()
endforeach()
message(STATUS "${count} decorated names, each the operation it is bound to; exports as listed")

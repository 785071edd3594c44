# Helpers shared by the project's CMake files.

# GoogleTest from Debian's sources, built with the tree's own compiler.
if(NOT TARGET gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  if(EXISTS /usr/src/googletest/CMakeLists.txt)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    message(FATAL_ERROR "GoogleTest sources missing: run scripts/bootstrap")
  endif()
endif()

# The test programs' entry: GoogleTest's own, or under Wine one that ends
# the program only once the tests' threads have (tests/support).
if(QV_WIN32)
  set(QV_TEST_MAIN qvtestmain)
else()
  set(QV_TEST_MAIN gtest_main)
endif()

# Test commands: Windows binaries run under Wine through the emulator script;
# a test program run by CTest itself goes through wine-test, whose output
# ends with the program (scripts that start Windows programs use wine-run).
set(QV_WINE_RUN ${CMAKE_SOURCE_DIR}/cmake/wine-run)
set(QV_WINE_TEST ${CMAKE_SOURCE_DIR}/cmake/wine-test)

# qv_add_test(NAME SOURCES... [LIBS libs...] [GUI])
# One test program, run by CTest as one test (GoogleTest prints its cases).
# Like every program over the core, it provides the host memory service.
function(qv_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qvhostmemory gtest ${QV_TEST_MAIN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(QV_WIN32)
    add_test(NAME ${name} COMMAND ${QV_WINE_TEST} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QV_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(T_GUI)
    # Key and mouse events go to whichever window has the X focus or lies
    # under the pointer: tests that show windows take turns.
    set_tests_properties(${name} PROPERTIES LABELS gui RESOURCE_LOCK x_display_input)
  endif()
endfunction()

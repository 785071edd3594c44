# The source trees of the packages pinned in sources.txt, as fetch-sources
# leaves them in the source cache: exactly the pinned version, its .dsc
# checked against the pinned hash.
set(QV_SOURCE_CACHE /var/cache/qv-src CACHE PATH "Debian source packages fetched by scripts/bootstrap")
set(QV_PINNED_SOURCES_FILE ${CMAKE_CURRENT_LIST_DIR}/sources.txt CACHE FILEPATH "Pinned source packages")

# qv_pinned_source(OUT PACKAGE [OPTIONAL]): OUT becomes the package's source
# tree. A package missing from the cache, or not as pinned, stops the
# configuration with what to do; with OPTIONAL a missing one only warns and
# OUT is empty.
function(qv_pinned_source out package)
  cmake_parse_arguments(P "OPTIONAL" "" "" ${ARGN})
  set(${out} "" PARENT_SCOPE)
  file(STRINGS ${QV_PINNED_SOURCES_FILE} lines REGEX "^${package}[ \t]")
  list(LENGTH lines found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "${package} is not pinned once in ${QV_PINNED_SOURCES_FILE}")
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${lines}")
  list(GET fields 1 version)
  list(GET fields 2 sha256)
  string(REGEX REPLACE "^[0-9]+:" "" plain "${version}")
  set(dir ${QV_SOURCE_CACHE}/${package}_${plain})
  set(dsc ${dir}/${package}_${plain}.dsc)
  if(NOT EXISTS ${dsc} OR NOT EXISTS ${dir}/src OR NOT EXISTS ${dir}/.verified)
    set(complaint "${package} ${version}, pinned in ${QV_PINNED_SOURCES_FILE}, is not in ${QV_SOURCE_CACHE}: run scripts/bootstrap")
    if(P_OPTIONAL)
      message(WARNING "${complaint}")
      return()
    endif()
    message(FATAL_ERROR "${complaint}")
  endif()
  file(SHA256 ${dsc} actual)
  file(READ ${dir}/.verified verified)
  string(STRIP "${verified}" verified)
  if(NOT actual STREQUAL sha256 OR NOT verified STREQUAL sha256)
    message(FATAL_ERROR "${package} ${version} in ${dir} is not the pinned one: its .dsc has SHA-256 ${actual}, "
                        "the pin says ${sha256}. Remove ${dir} and run scripts/bootstrap")
  endif()
  set(${out} ${dir}/src PARENT_SCOPE)
endfunction()

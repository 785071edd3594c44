# qv_pinned_source over a made-up source cache: the pinned version and no
# other, whatever the names' order as text, and clear failures otherwise.
#   cmake -DQV_THIRD_PARTY=<third_party> -DWORK=<scratch folder> -P this file
file(REMOVE_RECURSE ${WORK})
set(cache ${WORK}/cache)
set(failures 0)

# A fetched package as fetch-sources leaves it: its .dsc, the stamp with the
# .dsc's hash, the unpacked tree. Answers the .dsc's hash.
function(fetched out folder dscName text)
  file(WRITE ${cache}/${folder}/${dscName} "${text}")
  file(SHA256 ${cache}/${folder}/${dscName} hash)
  file(WRITE ${cache}/${folder}/.verified "${hash}\n")
  file(MAKE_DIRECTORY ${cache}/${folder}/src)
  set(${out} ${hash} PARENT_SCOPE)
endfunction()

fetched(h3 libspng_0.7.3-3 libspng_0.7.3-3.dsc "three")
fetched(h10 libspng_0.7.10-1 libspng_0.7.10-1.dsc "ten")
fetched(hz zlib_1.2.13.dfsg-1 zlib_1.2.13.dfsg-1.dsc "zlib")
# Old unpacked trees beside, as an unpinned fetch left them.
file(MAKE_DIRECTORY ${cache}/libspng-0.7.3/spng ${cache}/libspng-0.7.10/spng)

# probe(name pins package mode expect-ok expected-text)
function(probe name pins package mode ok expected)
  file(WRITE ${WORK}/${name}.txt "${pins}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DQV_THIRD_PARTY=${QV_THIRD_PARTY} -DQV_SOURCE_CACHE=${cache}
            -DQV_PINNED_SOURCES_FILE=${WORK}/${name}.txt -DPACKAGE=${package} -DMODE=${mode}
            -P ${CMAKE_CURRENT_LIST_DIR}/pinned_source_probe.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  string(REGEX REPLACE "[ \t\r\n]+" " " all "${all}")
  if((ok AND NOT rc EQUAL 0) OR (NOT ok AND rc EQUAL 0) OR NOT all MATCHES "${expected}")
    message("FAIL ${name}: exit ${rc}, wanted output matching '${expected}', got: ${all}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  else()
    message("ok   ${name}")
  endif()
endfunction()

probe(newer_pin "libspng 0.7.10-1 ${h10} required\n" libspng "" TRUE "tree=\\[${cache}/libspng_0.7.10-1/src\\]")
probe(older_pin "zlib 1:1.2.13.dfsg-1 ${hz} required\nlibspng 0.7.3-3 ${h3} required\n" libspng "" TRUE
      "tree=\\[${cache}/libspng_0.7.3-3/src\\]")
probe(epoch "zlib 1:1.2.13.dfsg-1 ${hz} required\n" zlib "" TRUE "tree=\\[${cache}/zlib_1.2.13.dfsg-1/src\\]")
probe(missing "libspng 0.7.11-1 ${h10} required\n" libspng "" FALSE
      "libspng 0.7.11-1, pinned in .*, is not in ${cache}: run scripts/bootstrap")
probe(missing_optional "libspng 0.7.11-1 ${h10} optional\n" libspng OPTIONAL TRUE "tree=\\[\\].*is not in ${cache}")
probe(wrong_hash "libspng 0.7.10-1 ${h3} required\n" libspng "" FALSE "is not the pinned one: its .dsc has SHA-256 ${h10}")
probe(not_pinned "zlib 1:1.2.13.dfsg-1 ${hz} required\n" libspng "" FALSE "libspng is not pinned once")

# An unpack that never finished has no stamp: not taken.
file(REMOVE ${cache}/libspng_0.7.10-1/.verified)
probe(unfinished "libspng 0.7.10-1 ${h10} required\n" libspng "" FALSE "is not in ${cache}")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failed")
endif()

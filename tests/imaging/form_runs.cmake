# qv_add_test_run(name program environment): one more CTest run of a test
# program, under Wine for the Windows tree, with the given environment (a
# list of NAME=value) choosing the drawing form.
function(qv_add_test_run name program environment)
  if(QV_WIN32)
    add_test(NAME ${name} COMMAND ${QV_WINE_TEST} $<TARGET_FILE:${program}>)
  else()
    add_test(NAME ${name} COMMAND ${program})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

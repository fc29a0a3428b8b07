# qm_add_test(NAME <name> COMMAND <command> [args...] [TIMEOUT <seconds>])
#
# Registers a test with a time limit, so that a hang fails that test by name
# within minutes instead of holding the whole run for CTest's 1,500 s default.
# The limits are far above what any test needs on a busy two-core machine;
# they catch a hang, never a slow run. Sanitizer builds run several times
# slower and get three times as long.
set(QM_TEST_TIMEOUT 300 CACHE STRING
    "Seconds a test may run before CTest stops it (three times that with QM_SANITIZE)")

function(qm_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT" "COMMAND")
  if(NOT arg_NAME OR NOT arg_COMMAND OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qm_add_test(NAME <name> COMMAND <command>... [TIMEOUT <seconds>])")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT ${QM_TEST_TIMEOUT})
  endif()
  if(QM_SANITIZE)
    math(EXPR arg_TIMEOUT "${arg_TIMEOUT} * 3")
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  set_property(GLOBAL APPEND PROPERTY QM_TIMED_TESTS ${arg_NAME})
endfunction()

# Stops the configure step when a test anywhere under dir was registered with
# a plain add_test() and so has no time limit. (A test's own properties can
# only be read from its directory, hence the list that qm_add_test keeps.)
function(qm_check_test_timeouts dir)
  get_property(timed GLOBAL PROPERTY QM_TIMED_TESTS)
  get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
  foreach(test ${tests})
    if(NOT test IN_LIST timed)
      message(FATAL_ERROR "test ${test} has no time limit: register it with qm_add_test()")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    qm_check_test_timeouts(${subdir})
  endforeach()
endfunction()

# Run by ctest (through the include file mq_add_test_suites writes): lists
# the binary's suites and writes a test for each to MQ_LISTING.
function(mq_write_suites)
  # A binary that is missing or cannot list its tests becomes one failing
  # test, so the run reports it instead of passing with its suites unrun;
  # the next run lists it again.
  set(why "")
  if(NOT EXISTS "${MQ_BINARY}")
    set(why "${MQ_BINARY} is not built")
  else()
    execute_process(COMMAND "${MQ_BINARY}" --gtest_list_tests
      WORKING_DIRECTORY "${MQ_WORKING_DIR}"
      OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
    if(NOT rc EQUAL 0)
      message(WARNING "${MQ_BINARY} --gtest_list_tests: ${err}")
      set(why "${MQ_BINARY} could not list its tests (${rc})")
    endif()
  endif()
  # Suite lines start in the first column ("Suite." or "Inst/Suite/0.  #
  # TypeParam = ..."); their tests follow indented.
  string(REPLACE ";" "\\;" out "${out}")
  set(wrapper "")
  foreach(word IN LISTS MQ_WRAPPER)
    string(APPEND wrapper "\"${word}\" ")
  endforeach()
  string(REPLACE "\n" ";" lines "${out}")
  set(content "")
  set(count 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^ #]+)\\.( |$)")
      continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(name "${MQ_PREFIX}.${suite}")
    string(APPEND content "add_test(\"${name}\" ${wrapper}\"${MQ_BINARY}\" \"--gtest_filter=${suite}.*\")\n")
    string(APPEND content "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${MQ_WORKING_DIR}\""
      " LABELS \"${MQ_LABEL}\" TIMEOUT 600)\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(why STREQUAL "" AND count EQUAL 0)
    set(why "${MQ_BINARY} lists no test suites")
  endif()
  if(NOT why STREQUAL "")
    message(WARNING "${why}")
    set(name "${MQ_PREFIX}.listing")
    set(content "add_test(\"${name}\" sh -c \"echo \\\"$1\\\" >&2; exit 1\" sh \"${why}\")\n")
    string(APPEND content "set_tests_properties(\"${name}\" PROPERTIES LABELS \"${MQ_LABEL}\")\n")
    file(WRITE "${MQ_LISTING}.retry" "")
  else()
    file(REMOVE "${MQ_LISTING}.retry")
  endif()
  file(WRITE "${MQ_LISTING}" "${content}")
endfunction()
mq_write_suites()

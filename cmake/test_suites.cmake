# Registers one CTest test per GoogleTest suite of a test binary, read from
# the binary's own listing when ctest runs (so a new suite needs no cmake
# run). A test per suite keeps the process count close to one per source
# file: a process per test would rebuild the dictionary and the rule set for
# every case.
#
#   mq_add_test_suites(TARGET PREFIX LABEL [WRAPPER...])
# registers PREFIX.Suite for every suite, running `TARGET --gtest_filter=Suite.*`
# (under WRAPPER when given) with the label LABEL.
set(MQ_LIST_TEST_SUITES ${CMAKE_CURRENT_LIST_DIR}/list_test_suites.cmake)

function(mq_add_test_suites target prefix label)
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  set(listing ${dir}/${target}_suites.cmake)
  set(include_file ${dir}/${target}_include.cmake)
  string(REPLACE ";" "\;" wrapper "${ARGN}")
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(MQ_BINARY \"$<TARGET_FILE:${target}>\")
set(MQ_LISTING \"${listing}\")
if(NOT EXISTS \"\${MQ_LISTING}\" OR EXISTS \"\${MQ_LISTING}.retry\"
   OR \"\${MQ_BINARY}\" IS_NEWER_THAN \"\${MQ_LISTING}\")
  set(MQ_PREFIX \"${prefix}\")
  set(MQ_LABEL \"${label}\")
  set(MQ_WRAPPER \"${wrapper}\")
  set(MQ_WORKING_DIR \"${dir}\")
  include(\"${MQ_LIST_TEST_SUITES}\")
endif()
include(\"\${MQ_LISTING}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

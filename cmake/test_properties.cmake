# Run when a GoogleTest program is built: writes OUTPUT, which CTest reads after the program's
# discovered tests (listed in the variable TESTS_VARIABLE) and which gives each test the labels
# of the file it is written in and the limit named for it (the rules of test_rules.cmake, in
# RULES). The program lists its tests with their files; a program for another system (run
# through EMULATOR) gets the limits only.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DTESTS_VARIABLE=... -DOUTPUT=... -DRULES=... -P test_properties.cmake
include(${RULES})

set(labels_of_test "")
if(NOT EMULATOR)
  set(listing ${OUTPUT}.json)
  execute_process(COMMAND ${PROGRAM} --gtest_list_tests --gtest_output=json:${listing}
                  OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} could not list its tests (exit ${status})")
  endif()
  file(READ ${listing} json)
  file(REMOVE ${listing})
  string(JSON suites LENGTH "${json}" testsuites)
  math(EXPR last_suite "${suites} - 1")
  foreach(i RANGE ${last_suite})
    string(JSON suite_json GET "${json}" testsuites ${i})
    string(JSON suite GET "${suite_json}" name)
    string(JSON count LENGTH "${suite_json}" testsuite)
    math(EXPR last "${count} - 1")
    foreach(j RANGE ${last})
      string(JSON test GET "${suite_json}" testsuite ${j} name)
      string(JSON file GET "${suite_json}" testsuite ${j} file)
      set(labels "")
      foreach(entry ${LABELLED_FILES})
        if(entry MATCHES "^(.*)=([^=]*)$" AND CMAKE_MATCH_1 STREQUAL file)
          list(APPEND labels ${CMAKE_MATCH_2})
        endif()
      endforeach()
      if(labels)
        list(JOIN labels "," labels)
        string(APPEND labels_of_test "set(\"labels_of_${suite}.${test}\" ${labels})\n")
      endif()
    endforeach()
  endforeach()
endif()

set(limits_of_test "")
foreach(limit ${TEST_LIMITS})
  if(limit MATCHES "^(.*)=([0-9]+)$")
    string(APPEND limits_of_test "set(\"limit_of_${CMAKE_MATCH_1}\" ${CMAKE_MATCH_2})\n")
  endif()
endforeach()

# Every discovered test sees its labels; those of a labelled file carry them, those named a limit
# get it. A parameterised test discovered with its printed value is named
# `Suite.Test/Case  # GetParam() = value` in CTest: it is looked up by the name before the value.
string(CONFIGURE [=[
foreach(test IN LISTS @TESTS_VARIABLE@)
  string(REGEX REPLACE "  # GetParam\\(\\) = .*$" "" name "${test}")
  set_tests_properties("${test}" PROPERTIES
    ENVIRONMENT_MODIFICATION "VARNO1_TEST_LABELS=set:${labels_of_${name}}")
  if(DEFINED "labels_of_${name}")
    string(REPLACE "," ";" labels "${labels_of_${name}}")
    set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
  endif()
  if(DEFINED "limit_of_${name}")
    set_tests_properties("${test}" PROPERTIES TIMEOUT "${limit_of_${name}}")
  endif()
endforeach()
]=] apply @ONLY)
file(WRITE ${OUTPUT} "${labels_of_test}${limits_of_test}${apply}")

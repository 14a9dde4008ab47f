# Every test's time limit and labels.
#
# A test fails once it has run for VARNO1_TEST_TIMEOUT seconds, or for the longer limit that
# varno1_test_limit names for it. Labels go by the file a test is written in: varno1_label_files
# gives a label to files, and every test of such a file carries it (the stages of scripts/check
# choose their tests by label). A test under CTest sees its labels in VARNO1_TEST_LABELS.
#
# Test programs are added with varno1_discover_tests (GoogleTest programs) or varno1_add_test
# in place of gtest_discover_tests and add_test; the test `script.test_rules`
# fails for a test that did not come this way.

set(VARNO1_TEST_TIMEOUT 180)

# The headers of the scan on several threads. A test file that includes one of them, itself or
# through a header of the tests, must carry the `threads` label that ThreadSanitizer's stage runs.
set(VARNO1_THREADED_SCAN_HEADERS
  scan/parallel_scan.h scan/worker_slots.h scan/tag_chain.h scan/block_worker.h
  scan/writer_wake.h scan/event_count.h scan/block_region.h tool/threaded_scan.h)

set(VARNO1_TEST_RULES_DIR ${CMAKE_CURRENT_LIST_DIR})

# varno1_label_files(LABEL FILE...): the tests written in these files (paths under tests/)
# carry LABEL.
function(varno1_label_files label)
  foreach(file ${ARGN})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR}/tests)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "varno1_label_files(${label}): ${file} does not exist")
    endif()
    set_property(GLOBAL APPEND PROPERTY VARNO1_LABELLED_FILES "${file}=${label}")
  endforeach()
endfunction()

# varno1_test_limit(SECONDS TEST...): these tests may run for SECONDS.
function(varno1_test_limit seconds)
  foreach(test ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VARNO1_TEST_LIMITS "${test}=${seconds}")
  endforeach()
endfunction()

# Sets `out` to the values of the entries KEY=VALUE of the global property `property` whose KEY
# is `key`.
function(varno1_look_up property key out)
  get_property(entries GLOBAL PROPERTY ${property})
  set(values "")
  foreach(entry ${entries})
    string(FIND "${entry}" "=" split REVERSE)
    string(SUBSTRING "${entry}" 0 ${split} entry_key)
    if(entry_key STREQUAL key)
      math(EXPR split "${split} + 1")
      string(SUBSTRING "${entry}" ${split} -1 value)
      list(APPEND values ${value})
    endif()
  endforeach()
  set(${out} ${values} PARENT_SCOPE)
endfunction()

# varno1_discover_tests(TARGET [gtest_discover_tests options]): the tests of a GoogleTest
# program, each with its limit and the labels of the file it is written in.
function(varno1_discover_tests target)
  set_property(GLOBAL APPEND PROPERTY VARNO1_TEST_PROGRAMS ${target})
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/switches.cc)
  gtest_discover_tests(${target} ${ARGN} PROPERTIES TIMEOUT ${VARNO1_TEST_TIMEOUT})
  # The program lists its tests with their files once it is built; the file written from that
  # list is read after the discovered tests, when CTest starts.
  set(properties ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  set(rules ${CMAKE_BINARY_DIR}/varno1_test_rules.cmake)
  # Relinked, and so listed again, when the rules change.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${rules})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}>
            "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DTESTS_VARIABLE=${target}_TESTS
            -DOUTPUT=${properties} -DRULES=${rules} -P ${VARNO1_TEST_RULES_DIR}/test_properties.cmake
    VERBATIM)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties_include.cmake)
  file(WRITE ${include} "if(EXISTS \"${properties}\")\n  include(\"${properties}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# varno1_add_test(NAME name COMMAND command... [FILE file] [PROPERTIES ...]): add_test with the
# limit and the labels of FILE (the script the test runs).
function(varno1_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;FILE" "COMMAND;PROPERTIES")
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  varno1_look_up(VARNO1_TEST_LIMITS ${arg_NAME} timeout)
  if(NOT timeout)
    set(timeout ${VARNO1_TEST_TIMEOUT})
  endif()
  varno1_look_up(VARNO1_LABELLED_FILES "${arg_FILE}" labels)
  list(JOIN labels "," label_text)
  set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${timeout}
    ENVIRONMENT_MODIFICATION "VARNO1_TEST_LABELS=set:${label_text}" ${arg_PROPERTIES})
  if(labels)
    set_tests_properties(${arg_NAME} PROPERTIES LABELS "${labels}")
  endif()
endfunction()

# Writes the rules that test_properties.cmake applies when the programs are built; adds for each
# label a target `tests_LABEL` that builds the test programs with a file of that label (what a
# stage that runs only that label needs); and stops the configuration when a test file includes
# a header of the threaded scan without the `threads` label. Called at the end of the directory
# that includes this file.
function(varno1_finish_test_rules)
  get_property(labelled GLOBAL PROPERTY VARNO1_LABELLED_FILES)
  get_property(limits GLOBAL PROPERTY VARNO1_TEST_LIMITS)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/varno1_test_rules.cmake CONTENT
    "set(LABELLED_FILES [==[${labelled}]==])\nset(TEST_LIMITS [==[${limits}]==])\n")

  get_property(programs GLOBAL PROPERTY VARNO1_TEST_PROGRAMS)
  foreach(entry ${labelled})
    string(REGEX REPLACE "=[^=]*$" "" file "${entry}")
    string(REGEX REPLACE "^.*=" "" label "${entry}")
    if(NOT TARGET tests_${label})
      add_custom_target(tests_${label})
    endif()
    foreach(program ${programs})
      get_target_property(sources ${program} SOURCES)
      if(file IN_LIST sources)
        add_dependencies(tests_${label} ${program})
      endif()
    endforeach()
  endforeach()

  # A test file's own includes, and those of the test headers it includes.
  file(GLOB_RECURSE test_files ${PROJECT_SOURCE_DIR}/tests/*.cc ${PROJECT_SOURCE_DIR}/tests/*.h)
  list(FILTER test_files EXCLUDE REGEX "/tests/layers/")  # the layer check's own wrong tree
  list(JOIN VARNO1_THREADED_SCAN_HEADERS "|" alternatives)
  string(REPLACE "." "\\." alternatives "${alternatives}")
  set(threaded "")
  foreach(file ${test_files})
    file(STRINGS ${file} includes REGEX "^#include \"(${alternatives})\"")
    if(includes)
      list(APPEND threaded ${file})
    endif()
  endforeach()
  # Files that include a header found so far, until no more are found.
  set(found ${threaded})
  while(found)
    set(next "")
    foreach(header ${found})
      if(NOT header MATCHES "\\.h$")
        continue()
      endif()
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR}/tests ${header})
      string(REPLACE "." "\\." name "${name}")
      foreach(file ${test_files})
        if(NOT file IN_LIST threaded)
          file(STRINGS ${file} includes REGEX "^#include \"${name}\"")
          if(includes)
            list(APPEND threaded ${file})
            list(APPEND next ${file})
          endif()
        endif()
      endforeach()
    endforeach()
    set(found ${next})
  endwhile()
  foreach(file ${threaded})
    if(file MATCHES "\\.cc$" AND NOT "${file}=threads" IN_LIST labelled)
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
      message(FATAL_ERROR "${name} includes a header of the threaded scan: its tests must run "
                          "under ThreadSanitizer. Add it to varno1_label_files(threads ...) in "
                          "tests/CMakeLists.txt.")
    endif()
  endforeach()
endfunction()

cmake_language(DEFER CALL varno1_finish_test_rules)

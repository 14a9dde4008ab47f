# The layer check on a tree with every kind of include: it must fail, naming each wrong
# include and none of the allowed ones.
cmake_minimum_required(VERSION 3.22)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/fixture
          -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/check_layers.cmake
  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes")
endif()
set(wrong
  "host/host.h includes runtime/run_end.h"
  "host/host.h includes host/posix/posix_host.h"
  "host/posix/posix_host.h includes host/win32/win32_api.h"
  "host/posix/posix_host.h includes runtime/run_end.h"
  "text/line_ends.h includes scan/padded_line.h"
  "parse/parse.h includes tool/steps.h"
  "tool/steps.h includes host/posix/posix_host.h"
  "runtime/run_end.h includes scan/scan_engine.h"
  "runtime/run_end.h includes tool/steps.h"
  "scan/scan_engine.h includes runtime/runtime.h"
  "scan/scan_engine.h includes tool/file_steps.h"
  "scan/scan_engine.h includes host/host.h"
  "scan/padded_line.h includes runtime/run_end.h"
  "scan/padded_line.h includes ../tool/steps.h")
foreach(line IN LISTS wrong)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not reported: ${line}\n${output}")
  endif()
endforeach()
string(REGEX MATCHALL " includes " found "${output}")
list(LENGTH found count)
list(LENGTH wrong expected)
if(NOT count EQUAL expected)
  message(FATAL_ERROR "allowed includes reported as well:\n${output}")
endif()

# Fails when a source file under ROOT includes a header of a layer it may not use. Each layer
# is a folder of ROOT; it may include its own headers and those of the layers listed for it.
# The host's system folders (host/posix, host/win32) are its own to each system: a header there
# is included only by the files of the same folder, never by the shared ones or another layer.
# Run as: cmake -DROOT=<source folder> -P check_layers.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT is not set")
endif()

set(layers host text parse runtime scan tool kit)
set(allowed_host host)
set(allowed_text text)
set(allowed_parse parse text)
set(allowed_runtime runtime host text parse)
set(allowed_scan scan text)
set(allowed_tool tool scan runtime parse host text)
# The companion program stands beside the tool: it shares the layers below the runtime.
set(allowed_kit kit scan parse host text)

set(violations "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cc)
  foreach(file IN LISTS files)
    # Quoted or bracketed, and behind any number of "../": the first folder named is the layer.
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\./)*([^\">/]+)/.*" "\\2" used "${line}")
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header "${line}")
      if(used IN_LIST layers AND NOT used IN_LIST allowed_${layer})
        list(APPEND violations "${file} includes ${header}")
      elseif(header MATCHES "^(\\.\\./)*(host/(posix|win32)/)")
        string(FIND "${file}" "${CMAKE_MATCH_2}" in_folder)
        if(NOT in_folder EQUAL 0)
          list(APPEND violations "${file} includes ${header}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "Includes across the layers' order or into a system's folder:\n  ${listed}")
endif()

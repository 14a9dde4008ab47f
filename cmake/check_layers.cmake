# Fails when a source file under ROOT includes a header of a layer it may not use. Each layer
# is a folder of ROOT; it may include its own headers and those of the layers listed for it.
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
      if(used IN_LIST layers AND NOT used IN_LIST allowed_${layer})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header "${line}")
        list(APPEND violations "${file} includes ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "Includes across the layers' order:\n  ${listed}")
endif()

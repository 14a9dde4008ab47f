# The layer check as a step of every build: it runs again whenever a source file changes.
function(varno1_check_layers root)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.h ${root}/*.cc)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_layers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_layers.cmake
    COMMENT "Checking the includes between the layers"
    VERBATIM)
  add_custom_target(varno1_layers ALL DEPENDS ${stamp})
endfunction()

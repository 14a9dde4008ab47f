# Read by cpack for each generator: the install components that make its package, in place of
# the whole installation.
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 varno1_build_dir)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${varno1_build_dir};varno1;debian;/")
else()
  set(CPACK_INSTALL_CMAKE_PROJECTS "${varno1_build_dir};varno1;archive;/")
endif()

# Installing and packaging.
#
# `cmake --install` puts the tool, the kit and their manual pages under a prefix. In the build directory,
# `cpack -G DEB` makes a Debian package: the tool linked dynamically with Debian's hardening
# flags, stripped, the manual page, changelog and copyright as Debian's policy wants them;
# `cpack -G TGZ` makes a portable archive: the static, stripped tool, the kit (linked against
# the system's C library, whose converters it uses, and its own C++ library), the manual pages,
# README.md and LICENSE, for any Linux with glibc. Each package is made from its own install components (see
# package_generators.cmake).
set(VARNO1_MAINTAINER "varno1 maintainers <noreply@varno1.invalid>")
set(VARNO1_PACKAGE_FILES ${PROJECT_BINARY_DIR}/package-files)

# The default installation.
install(TARGETS varno1 varno1-kit RUNTIME DESTINATION bin COMPONENT tool)
install(FILES doc/varno1.1 doc/varno1-kit.1 DESTINATION share/man/man1 COMPONENT tool)

# Each package carries its tool stripped. GNU strip first: llvm-strip cannot strip a static
# glibc binary.
find_program(VARNO1_STRIP NAMES strip llvm-strip REQUIRED)
# Installs `target` as bin/`name` of `component` and strips it; the arguments after the name
# say what strip removes besides the symbols.
function(varno1_install_stripped target component name)
  install(TARGETS ${target} RUNTIME DESTINATION bin COMPONENT ${component} EXCLUDE_FROM_ALL)
  list(JOIN ARGN " " options)
  install(CODE "execute_process(COMMAND \"${VARNO1_STRIP}\" ${options}
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${name}\" COMMAND_ERROR_IS_FATAL ANY)"
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

# The portable archive. Its kit carries the C++ library in itself.
add_executable(varno1-kit_portable src/kit/main.cc)
target_link_libraries(varno1-kit_portable PRIVATE varno1_kit)
target_link_options(varno1-kit_portable PRIVATE -static-libstdc++ -static-libgcc)
set_target_properties(varno1-kit_portable PROPERTIES
  OUTPUT_NAME varno1-kit RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/portable)
varno1_install_stripped(varno1 archive varno1)
varno1_install_stripped(varno1-kit_portable archive varno1-kit)
install(FILES doc/varno1.1 doc/varno1-kit.1 DESTINATION share/man/man1 COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES README.md LICENSE DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)

# The Debian package. Its documentation is compressed without names or timestamps, so that the
# package is the same whenever it is built.
find_program(VARNO1_GZIP gzip REQUIRED)
function(varno1_gzip_file source name)
  set(output ${VARNO1_PACKAGE_FILES}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${VARNO1_PACKAGE_FILES}/${name}
    COMMAND ${VARNO1_GZIP} -n -9 -f ${VARNO1_PACKAGE_FILES}/${name}
    DEPENDS ${source} VERBATIM)
endfunction()
varno1_gzip_file(${PROJECT_SOURCE_DIR}/doc/varno1.1 varno1.1)
varno1_gzip_file(${PROJECT_SOURCE_DIR}/doc/varno1-kit.1 varno1-kit.1)
varno1_gzip_file(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
add_custom_command(OUTPUT ${VARNO1_PACKAGE_FILES}/copyright
  COMMAND ${CMAKE_COMMAND} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/copyright.in
          "-DMAINTAINER=${VARNO1_MAINTAINER}" -DOUTPUT=${VARNO1_PACKAGE_FILES}/copyright
          -P ${PROJECT_SOURCE_DIR}/cmake/debian_copyright.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright.in
          ${PROJECT_SOURCE_DIR}/cmake/debian_copyright.cmake
  VERBATIM)
add_custom_target(varno1_package_files ALL DEPENDS
  ${VARNO1_PACKAGE_FILES}/varno1.1.gz ${VARNO1_PACKAGE_FILES}/varno1-kit.1.gz
  ${VARNO1_PACKAGE_FILES}/changelog.gz
  ${VARNO1_PACKAGE_FILES}/copyright)

# Stripped as Debian strips its executables: the symbols, and the compiler's notes with them.
varno1_install_stripped(varno1_dynamic debian varno1 --remove-section=.comment --remove-section=.note)
varno1_install_stripped(varno1-kit debian varno1-kit --remove-section=.comment --remove-section=.note)
# Lintian's notes on the package, with the reasons.
install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME varno1
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${VARNO1_PACKAGE_FILES}/varno1.1.gz ${VARNO1_PACKAGE_FILES}/varno1-kit.1.gz
  DESTINATION share/man/man1
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${VARNO1_PACKAGE_FILES}/changelog.gz ${VARNO1_PACKAGE_FILES}/copyright
  DESTINATION share/doc/varno1 COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME varno1)
set(CPACK_PACKAGE_VENDOR "the varno1 authors")
set(CPACK_PACKAGE_CONTACT "${VARNO1_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "keyword-in-context lines for one character of a double-byte text")
# Debian shows the description as it stands: lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [=[
varno1 reads a text whose characters take two bytes each (GB2312, GBK, Big5)
and appends a keyword-in-context line for every aligned occurrence of one
character to an output file, the character always in the same column.
On a UTF-8 terminal, run it under luit to type the character at its prompt.
varno1-kit checks a text before a run (line ends, encodings, marker lines,
shifted characters, what a run for a code writes and skips) and gives the
codes of characters.]=])
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
# Directories as Debian and every unpacking user expect them, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS luit)
find_program(VARNO1_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VARNO1_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_generators.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)

# The target `programs`: every target of the top directory (the programs, their libraries and
# the files of the packages) and none of the tests, benchmarks or fuzz targets. scripts/demo
# builds it, so that cpack can make the packages right after the demo.
function(varno1_add_programs_target)
  get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  add_custom_target(programs)
  add_dependencies(programs ${targets})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL varno1_add_programs_target)

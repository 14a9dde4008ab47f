# Packaging the Windows build: `cpack` in the build directory makes varno1-<version>-win64.zip,
# the static, stripped varno1.exe and varno1-kit.exe with README.md, LICENSE and the manual
# pages rendered as plain text (Windows has no man).
find_program(VARNO1_GROFF groff REQUIRED)
set(VARNO1_MANUAL_TEXTS "")
foreach(page varno1 varno1-kit)
  set(text ${PROJECT_BINARY_DIR}/${page}.txt)
  add_custom_command(OUTPUT ${text}
    COMMAND ${VARNO1_GROFF} -man -Tascii -P-c -P-b -P-u ${PROJECT_SOURCE_DIR}/doc/${page}.1 > ${text}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/${page}.1 VERBATIM)
  list(APPEND VARNO1_MANUAL_TEXTS ${text})
endforeach()
add_custom_target(varno1_manual_text ALL DEPENDS ${VARNO1_MANUAL_TEXTS})

install(TARGETS varno1 varno1-kit RUNTIME DESTINATION . COMPONENT tool)
install(FILES README.md LICENSE ${VARNO1_MANUAL_TEXTS} DESTINATION . COMPONENT tool)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME varno1)
set(CPACK_PACKAGE_VENDOR "the varno1 authors")
set(CPACK_PACKAGE_FILE_NAME varno1-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)

# Installing the Windows build: the tool beside its README and LICENSE.
install(TARGETS varno1 RUNTIME DESTINATION . COMPONENT tool)
install(FILES README.md LICENSE DESTINATION . COMPONENT tool)

# Cross-building varno1.exe for 64-bit Windows with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix: the flavour whose C++ library has std::thread). The result is one
# static, stripped executable that needs no DLL beside the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARNO1_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNO1_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNO1_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNO1_MINGW_PREFIX}-windres)
set(CMAKE_AR ${VARNO1_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VARNO1_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${VARNO1_MINGW_PREFIX}-strip CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${VARNO1_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ run-times and the threads library linked in; the symbols left out.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -s")

# Programs built here run under Wine (the unit tests through CTest), by the script that keeps
# Wine's server from holding their streams open.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)

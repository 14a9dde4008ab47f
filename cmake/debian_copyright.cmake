# Writes the Debian package's machine-readable copyright file from LICENSE, so that the licence
# text is kept in one place.
# cmake -DLICENSE=... -DTEMPLATE=... -DMAINTAINER=... -DOUTPUT=... -P debian_copyright.cmake
file(READ "${LICENSE}" licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "${LICENSE} has no copyright line")
endif()
set(VARNO1_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission is hereby granted" text_start)
if(text_start LESS 0)
  message(FATAL_ERROR "${LICENSE} has no licence text")
endif()
string(SUBSTRING "${licence}" ${text_start} -1 text)
string(STRIP "${text}" text)
# The format indents every line of the text by one space and writes an empty line as " .".
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
set(VARNO1_LICENSE_TEXT " ${text}")
set(VARNO1_MAINTAINER "${MAINTAINER}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)

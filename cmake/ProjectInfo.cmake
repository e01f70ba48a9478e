# SPDX-License-Identifier: MIT
# What the packages and the files shipped with the game say of the project, all made from the
# project line and the release date at the top of CMakeLists.txt, and from what a packager says:
# the addresses below, each left out of every file where it is empty.

set(LODESTACK_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(LODESTACK_APP_ID io.github.lodestack.Lodestack)
set(LODESTACK_MAINTAINER "" CACHE STRING
    "The Debian package's maintainer, \"Name <address>\"; the package cannot be made without one")
set(LODESTACK_HOMEPAGE "" CACHE STRING "The project's home page")
set(LODESTACK_BUGTRACKER "" CACHE STRING "Where the project's bugs are reported")
set(LODESTACK_SCREENSHOTS_URL "" CACHE STRING
    "The address of a folder that serves the README's screenshots, game.png and menu.png")

if(NOT LODESTACK_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    message(FATAL_ERROR "LODESTACK_RELEASE_DATE is \"${LODESTACK_RELEASE_DATE}\", not YYYY-MM-DD")
endif()

# The four numbers of the Windows version resource: the project's three and a tweak of 0.
set(LODESTACK_VERSION_TWEAK 0)
if(NOT "${PROJECT_VERSION_TWEAK}" STREQUAL "")
    set(LODESTACK_VERSION_TWEAK ${PROJECT_VERSION_TWEAK})
endif()
set(LODESTACK_VERSION_NUMBERS
    "${PROJECT_VERSION_MAJOR}, ${PROJECT_VERSION_MINOR}, ${PROJECT_VERSION_PATCH}, ${LODESTACK_VERSION_TWEAK}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/lodestack_version.h.in
               ${LODESTACK_GENERATED_DIR}/lodestack_version.h @ONLY)

# The lines of the shipped files that name an address, each empty where the address is.
function(lodestack_xml_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
lodestack_xml_escape("${LODESTACK_HOMEPAGE}" homepage)
lodestack_xml_escape("${LODESTACK_BUGTRACKER}" bugtracker)
lodestack_xml_escape("${LODESTACK_SCREENSHOTS_URL}" screenshots)
set(LODESTACK_METAINFO_LINKS "")
if(homepage)
    string(APPEND LODESTACK_METAINFO_LINKS "\n  <url type=\"homepage\">${homepage}</url>")
endif()
if(bugtracker)
    string(APPEND LODESTACK_METAINFO_LINKS "\n  <url type=\"bugtracker\">${bugtracker}</url>")
endif()
if(screenshots)
    string(APPEND LODESTACK_METAINFO_LINKS "
  <screenshots>
    <screenshot type=\"default\">
      <caption>A game at a higher level, four rows being cleared</caption>
      <image>${screenshots}/game.png</image>
    </screenshot>
    <screenshot>
      <caption>The title menu</caption>
      <image>${screenshots}/menu.png</image>
    </screenshot>
  </screenshots>")
endif()
set(LODESTACK_MAN_HOME "")
set(LODESTACK_COPYRIGHT_SOURCE "")
if(LODESTACK_HOMEPAGE)
    set(LODESTACK_MAN_HOME "\n.SH SEE ALSO\nThe project's home: ${LODESTACK_HOMEPAGE}")
    set(LODESTACK_COPYRIGHT_SOURCE "Source: ${LODESTACK_HOMEPAGE}\n")
endif()

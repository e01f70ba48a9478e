# SPDX-License-Identifier: MIT
# Where `cmake --install` and the Debian package put the Linux program and what a desktop and a
# distribution look for beside it: the desktop entry, the AppStream metainfo, the icons, the
# manual page, the licence in Debian's copyright format and the changelog.

include(GNUInstallDirs)

set(LODESTACK_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Folder under the prefix for the game (games for the Debian package, as for every game there)")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(LODESTACK_ICON_SIZES 16 24 32 48 64 128 256)
set(generated ${LODESTACK_GENERATED_DIR})

# The release date as Debian's changelog writes it (RFC 5322), weekday included.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d ${LODESTACK_RELEASE_DATE}
                OUTPUT_VARIABLE LODESTACK_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
# The changelog's entry is signed by the package's maintainer, where a packager names one.
set(LODESTACK_CHANGELOG_TRAILER "")
if(LODESTACK_MAINTAINER)
    set(LODESTACK_CHANGELOG_TRAILER "\n\n -- ${LODESTACK_MAINTAINER}  ${LODESTACK_RELEASE_DATE_RFC2822}")
endif()

# The licence in the copyright file's own layout: one space before each line, "." for a blank.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)")
    message(FATAL_ERROR "LICENSE names no copyright holder")
endif()
set(LODESTACK_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${licence}" "Permission" terms)
string(SUBSTRING "${licence}" ${terms} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(LODESTACK_LICENSE_TEXT " ${licence}")

configure_file(dist/linux/${LODESTACK_APP_ID}.metainfo.xml.in
               ${generated}/${LODESTACK_APP_ID}.metainfo.xml @ONLY)
configure_file(dist/linux/lodestack.6.in ${generated}/lodestack.6 @ONLY)
configure_file(dist/debian/copyright.in ${generated}/copyright @ONLY)
configure_file(dist/debian/changelog.in ${generated}/changelog @ONLY)

# Compressed when configuring, so that they are there whichever targets are built (tools/play.sh
# builds the game alone), and without a name or time inside: the same sources, the same bytes.
foreach(document lodestack.6 changelog)
    execute_process(COMMAND gzip -9 -n -k -f ${generated}/${document} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

install(TARGETS lodestack RUNTIME DESTINATION ${LODESTACK_INSTALL_BINDIR})
install(FILES dist/linux/${LODESTACK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${LODESTACK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS LODESTACK_ICON_SIZES)
    install(FILES res/icons/lodestack_${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${LODESTACK_APP_ID}.png)
endforeach()
install(FILES ${generated}/lodestack.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${generated}/copyright ${generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lodestack)

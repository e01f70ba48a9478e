# SPDX-License-Identifier: MIT
# CPack, over the install rules: the Debian package of the Linux program; and what the Windows
# program's folder holds beside it, which tools/release.sh zips and puts into the installer.

set(CPACK_PACKAGE_NAME lodestack)
set(CPACK_PACKAGE_VENDOR "The Lodestack developers")
# The maintainer is whoever makes the package: cpack refuses a Debian package without one.
set(CPACK_PACKAGE_CONTACT "${LODESTACK_MAINTAINER}")
if(LODESTACK_HOMEPAGE)
    set(CPACK_PACKAGE_HOMEPAGE_URL "${LODESTACK_HOMEPAGE}")
endif()
# Lines under 80 characters, as Debian's description field wants them.
set(CPACK_PACKAGE_DESCRIPTION "\
Pieces of four blocks in seven shapes fall into a well ten columns wide and
twenty-one rows deep. Shift them, turn them and push them down. Every full row
vanishes under a fading outline and scores, the score raises the level, and the
level quickens the fall and changes the shading of the blocks. Start at any
level from 1 to 99, at one of six difficulties.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    install(FILES README.md DESTINATION . RENAME README.txt)
    install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The libraries the game needs, read from the binary by dpkg-shlibdeps.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)

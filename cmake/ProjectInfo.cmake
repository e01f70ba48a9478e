# SPDX-License-Identifier: MIT
# What the packages and the files shipped with the game say of the project, all made from the
# project line and the release date at the top of CMakeLists.txt.

set(LODESTACK_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(LODESTACK_APP_ID io.github.lodestack.Lodestack)
set(LODESTACK_MAINTAINER "The Lodestack developers <lodestack@users.noreply.github.com>")
set(LODESTACK_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The screenshots of the README at the tag of this version, so the metainfo shows this release.
set(LODESTACK_SCREENSHOTS_URL
    "https://raw.githubusercontent.com/lodestack/lodestack/v${PROJECT_VERSION}/docs")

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

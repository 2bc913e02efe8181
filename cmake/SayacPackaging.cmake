# SPDX-License-Identifier: MIT
# The Linux program's documentation and its Debian package: `cpack --preset linux` (or
# `cpack -G DEB` in the build directory); scripts/package.sh does it with what it needs.
include(GNUInstallDirs)

set(SAYAC_PACKAGE_MAINTAINER "SaYaCoMaNYa maintainers <maintainers@users.noreply.c-seed-611494de.example>"
    CACHE STRING "The Maintainer field of the Debian package")

# sayac_gzip(<source> <destination>): compressed at configure time, so that every build target,
# the program alone too, can be installed. No name or time in the header: the same bytes each time.
function(sayac_gzip source destination)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    execute_process(COMMAND gzip -9 -n -c ${source} OUTPUT_FILE ${destination} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(debian ${PROJECT_SOURCE_DIR}/packaging/debian)
set(compressed ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${compressed})
sayac_gzip(${debian}/changelog ${compressed}/changelog.gz)
sayac_gzip(${debian}/sayacomanya.1 ${compressed}/sayacomanya.1.gz)
install(FILES ${debian}/copyright ${compressed}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${compressed}/sayacomanya.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME sayacomanya)
set(CPACK_PACKAGE_VENDOR "MoRPiXeLaT")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY sayacomanya)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
# Stops the packaging when the library dependencies could not be found.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/SayacDebianChecks.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SAYAC_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Below the summary line; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KAOS, DEPREM and DIRENC count down once a second from 44, 39 and 299,
beep on their last ten counts and start over by themselves. While KAOS and
DEPREM run together, the window background shows how their cycles line up.")
# The libraries come from the binary's own links. The sound theme and the stand-in font are
# read at run time, so they are named here; so is xcb's XInput library, which the hotkeys open
# when they are first taken, and so are the sound server's client libraries and the decoder,
# which the program opens at its first beep and does without (the X bell) when missing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "sound-theme-freedesktop, fonts-comic-neue, libxcb-xinput0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpulse0, libpulse-mainloop-glib0, libsndfile1")

include(CPack)

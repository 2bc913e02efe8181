# The Debian package of the Linux program: `cpack -G DEB` in the build directory.
set(CPACK_PACKAGE_NAME sayacomanya)
set(CPACK_PACKAGE_VENDOR "MoRPiXeLaT")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY sayacomanya)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "SaYaCoMaNYa maintainers <sayacomanya@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Below the summary line; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KAOS, DEPREM and DIRENC count down once a second from 44, 39 and 299,
beep on their last ten counts and start over by themselves. While KAOS and
DEPREM run together, the window background shows how their cycles line up.")
# The libraries come from the binary's own links; the sound theme, the sound server's
# canberra driver and the stand-in font are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "sound-theme-freedesktop, fonts-comic-neue")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse")

include(CPack)

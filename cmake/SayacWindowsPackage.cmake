# SPDX-License-Identifier: MIT
# The Windows program as a zip: the executable, its read-me and its licence, in one folder, to
# unpack anywhere and run without installing. `cpack --preset windows`; scripts/package.sh makes it.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/BENIOKU.txt DESTINATION .)
# The licence with Windows' line ends, so that every Notepad shows its lines.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt "${licence}")
install(FILES ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt DESTINATION .)

set(CPACK_PACKAGE_NAME SaYaCoMaNYa)
set(CPACK_PACKAGE_VENDOR "MoRPiXeLaT")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME SaYaCoMaNYa_v1.0-win32)
set(CPACK_GENERATOR ZIP)

include(CPack)

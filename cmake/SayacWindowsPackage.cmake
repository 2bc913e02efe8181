# The Windows program as a zip: the executable and its read-me, in one folder, to unpack
# anywhere and run without installing. `cpack --preset windows`; scripts/package.sh makes it.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/BENIOKU.txt DESTINATION .)

set(CPACK_PACKAGE_NAME SaYaCoMaNYa)
set(CPACK_PACKAGE_VENDOR "MoRPiXeLaT")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME SaYaCoMaNYa_v1.0-win32)
set(CPACK_GENERATOR ZIP)

include(CPack)

# SPDX-License-Identifier: MIT
# Read by cpack before it packs. Without dpkg-shlibdeps CPack leaves the library dependencies
# out and still makes a package, one that installs and cannot start; without file it cannot
# tell which files to ask about. So both must be there.
if(CPACK_GENERATOR STREQUAL "DEB")
    cmake_policy(PUSH)
    cmake_policy(SET CMP0109 NEW) # a program is what may be run
    find_program(SAYAC_DPKG_SHLIBDEPS dpkg-shlibdeps)
    find_program(SAYAC_FILE file)
    cmake_policy(POP)
    if(NOT SAYAC_DPKG_SHLIBDEPS OR NOT SAYAC_FILE)
        message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps and file to find the "
            "program's library dependencies: install the packages dpkg-dev and file, or "
            "build it with scripts/package.sh, which installs them.")
    endif()
endif()

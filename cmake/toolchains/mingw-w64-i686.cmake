# SPDX-License-Identifier: MIT
# Cross-building the 32-bit Windows program with Debian's mingw-w64 (package g++-mingw-w64-i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(SAYAC_MINGW_PREFIX i686-w64-mingw32)
# The Win32-threads flavour when there is one: the program has one thread, and the POSIX flavour
# brings its threads library into the executable. This flavour's std::chrono::steady_clock reads
# the wall clock, so the program reads the performance counter itself (toolkit/win32/
# performance_clock.h).
find_program(CMAKE_CXX_COMPILER NAMES ${SAYAC_MINGW_PREFIX}-g++-win32 ${SAYAC_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${SAYAC_MINGW_PREFIX}-windres REQUIRED)
set(CMAKE_C_COMPILER ${SAYAC_MINGW_PREFIX}-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/${SAYAC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the cross-built tests under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

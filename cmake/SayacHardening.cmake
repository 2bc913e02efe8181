# SPDX-License-Identifier: MIT
# How every target of the build is compiled and linked beyond the language: hardened binaries,
# and builds that come out byte for byte the same from any checkout folder at any time.

# Hardening. A stack protector on both platforms (on Windows its support library is linked in
# statically with the rest of the runtime); on Linux also fortified C library calls where the
# code is optimised, a read-only relocation table bound at start-up, a position-independent
# executable, and control-flow protection (indirect-branch targets and a shadow stack) where the
# compiler has it for the target.
add_compile_options(-fstack-protector-strong)
add_link_options(-fstack-protector-strong)
if(NOT WIN32)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(LINKER:-z,relro,-z,now)
    include(CheckCXXCompilerFlag)
    check_cxx_compiler_flag(-fcf-protection SAYAC_HAS_CF_PROTECTION)
    if(SAYAC_HAS_CF_PROTECTION)
        add_compile_options(-fcf-protection)
    endif()
endif()
if(SAYAC_LIBRARY_ASSERTIONS)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

# Reproducibility. Paths in debug information and in __FILE__ name the tree, not the folder it
# was checked out to; the build tree is mapped last so that it wins inside the source tree.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/")
# The one time a binary carries is the Windows link's, taken from SOURCE_DATE_EPOCH: the
# caller's, or else the last commit's.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(SAYAC_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE SAYAC_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR SAYAC_SOURCE_DATE_EPOCH STREQUAL "")
        set(SAYAC_SOURCE_DATE_EPOCH 0)
    endif()
endif()
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SAYAC_SOURCE_DATE_EPOCH})
# Compiled-in resources in the first format, which records no file times: a checkout's file
# times never reach the program.
set(CMAKE_AUTORCC_OPTIONS --format-version 1 --no-zstd)

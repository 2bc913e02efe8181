# SPDX-License-Identifier: MIT
# sayac_add_backend(<name> SOURCES <file>... FAULTY <file>... [PUBLIC <item>...] [PRIVATE <item>...]
#                   [PRECOMPILED <set>])
#   A toolkit backend: a static library on the seam (sayac_toolkit). Where the suites' tools are
#   built it has a twin, <name>_faulty, in which the label named by SAYAC_FAULTY_LABEL fails its first
#   text write; test programs are made on it, it is never shipped or installed. SOURCES are
#   compiled once, into <name>_objects, for both; only the FAULTY files, those that read
#   SAYAC_FAULTY_LABEL, are compiled for each. PRECOMPILED names the set of headers all of them
#   are compiled with (sayac_precompiled_headers).
function(sayac_add_backend name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRECOMPILED" "SOURCES;FAULTY;PUBLIC;PRIVATE")
    add_library(${name}_objects OBJECT ${arg_SOURCES})
    set(libraries ${name})
    if(SAYAC_BUILD_SUITE_TOOLS)
        list(APPEND libraries ${name}_faulty)
    endif()
    foreach(library IN LISTS libraries)
        add_library(${library} STATIC ${arg_FAULTY} $<TARGET_OBJECTS:${name}_objects>)
    endforeach()
    foreach(library IN ITEMS ${name}_objects ${libraries})
        target_link_libraries(${library} PUBLIC sayac_toolkit ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
        sayac_warnings(${library})
        if(arg_PRECOMPILED)
            sayac_precompiled_headers(${library} ${arg_PRECOMPILED} SHIPPED)
        endif()
    endforeach()
    if(SAYAC_BUILD_SUITE_TOOLS)
        target_compile_definitions(${name}_faulty PRIVATE SAYAC_FAULTY_LABEL="${SAYAC_FAULTY_LABEL}")
    endif()
endfunction()

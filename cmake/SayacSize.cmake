# SPDX-License-Identifier: MIT
# The Windows program carries the compiler's runtime in itself, so its size is mostly a matter of
# what the link takes in: its own code is compiled for size into sections the linker can drop one
# by one and optimised across files at the link, and what the runtime would bring for nothing is
# replaced (app/win32/runtime_trim.cpp). tests/windows/size_budget.sh holds it to its budget.
if(WIN32)
    add_compile_options($<$<CONFIG:Release>:-Os> -ffunction-sections -fdata-sections)
    add_link_options(LINKER:--gc-sections)
    # In one partition: split into several, this compiler's link-time optimiser stops with an
    # internal error on the backend's tests.
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
    add_link_options($<$<CONFIG:Release>:-flto-partition=one>)
endif()

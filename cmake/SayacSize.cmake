# The Windows program carries the compiler's runtime in itself, so its size is mostly a matter of
# what the link takes in: its own code is compiled for size into sections the linker can drop one
# by one, and what the runtime would bring for nothing is replaced (app/win32/runtime_trim.cpp).
if(WIN32)
    add_compile_options($<$<CONFIG:Release>:-Os> -ffunction-sections -fdata-sections)
    add_link_options(LINKER:--gc-sections)
endif()

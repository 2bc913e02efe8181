# SPDX-License-Identifier: MIT
# sayac_add_program(<target> <backend>)
#   The program: this platform's start-up, the object library sayac_startup that app/<platform>/
#   makes, linked with one toolkit backend. The shipped program and its test twins are all made
#   here, so they differ in nothing but the backend.
function(sayac_add_program target backend)
    add_executable(${target})
    # A GUI-subsystem executable on Windows; elsewhere the property means nothing.
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    target_link_libraries(${target} PRIVATE sayac_startup ${backend})
endfunction()

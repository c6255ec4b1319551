# The maker's web pages, opened by the links of the info panel.
#
# On Linux the framework hands an address to the desktop's browser launcher inside a double-quoted
# shell command line, so an address is accepted only when it is empty (its link then does nothing)
# or an https address made of URL characters that mean nothing to a shell there: letters, digits
# and - . _ ~ : / ? # @ ! & ( ) * + , ; = %. Quotes, backslashes, dollars, backticks, spaces and
# control characters are refused while the build is configured, never passed on.

# Sets result_var to TRUE when the address may be built in, FALSE otherwise.
function(vellip_is_web_address_allowed result_var address)
    set(allowed FALSE)

    if(address STREQUAL "")
        set(allowed TRUE)
    elseif(address MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?([/?#][A-Za-z0-9._~:/?#@!&()*+,;=%-]*)?$")
        set(allowed TRUE)
    endif()

    set(${result_var} ${allowed} PARENT_SCOPE)
endfunction()

# Stops the configure step when a variable names an address that may not be built in.
function(vellip_require_web_addresses)
    foreach(variable ${ARGN})
        vellip_is_web_address_allowed(allowed "${${variable}}")

        if(NOT allowed)
            message(FATAL_ERROR "${variable} must be empty or an https address made of letters, digits and "
                                "- . _ ~ : / ? # @ ! & ( ) * + , ; = %; it is '${${variable}}'")
        endif()
    endforeach()
endfunction()

# Run with cmake -P: the configure-time check of the links' web addresses accepts plain https
# addresses and refuses everything a shell command line could read as more than an address.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/VellipWebAddresses.cmake")

set(accepted
    ""
    "https://help.korlendaxis.example/"
    "https://www.korlendaxis.example"
    "https://www.korlendaxis.example:8443/path/to/page?topic=a&lang=en#part-2"
    "https://www.korlendaxis.example/p(1)/~x_y.z*+,!@%20")

# Each entry is checked alone; a semicolon inside an address would split this list, so the one
# accepted address with a semicolon is checked separately below.
set(refused
    "http://www.korlendaxis.example/"
    "HTTPS://www.korlendaxis.example/"
    "https://"
    "https:///path"
    "ftp://www.korlendaxis.example/"
    "file:///etc/passwd"
    "www.korlendaxis.example"
    " https://www.korlendaxis.example/"
    "https://www.korlendaxis.example/ "
    "https://www.korlendaxis.example/a b"
    "https://www.korlendaxis.example/\"$(touch x)\""
    "https://www.korlendaxis.example/'quote'"
    "https://www.korlendaxis.example/\\back"
    "https://www.korlendaxis.example/$HOME"
    "https://www.korlendaxis.example/`id`"
    "https://www.korlendaxis.example/<b>"
    "https://www.korlendaxis.example/a|b"
    "https://www.korlendaxis.example/{x}"
    "https://www.korlendaxis.example/a\nb"
    "https://www.korlendaxis.example/é"
    "https://user@host/")

set(failures "")

foreach(address IN LISTS accepted)
    vellip_is_web_address_allowed(allowed "${address}")
    if(NOT allowed)
        string(APPEND failures "refused '${address}'\n")
    endif()
endforeach()

vellip_is_web_address_allowed(allowed "https://www.korlendaxis.example/a;b=c")
if(NOT allowed)
    string(APPEND failures "refused an address with a semicolon\n")
endif()

foreach(address IN LISTS refused)
    vellip_is_web_address_allowed(allowed "${address}")
    if(allowed)
        string(APPEND failures "accepted '${address}'\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()

# lyi18n_add_catalogs(<target> DOMAIN <domain> PO_DIR <dir> [OUTPUT_DIR <dir>] [INSTALL_DESTINATION <dir>])
#
# Compiles every <PO_DIR>/<lang>/<domain>.po and every <PO_DIR>/<lang>.po with msgfmt
# into <OUTPUT_DIR>/<lang>/LC_MESSAGES/<domain>.mo, the layout LyCatalog looks up.
# OUTPUT_DIR defaults to ${CMAKE_CURRENT_BINARY_DIR}/locale.
if(NOT MSGFMT_EXECUTABLE)
    find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
endif()

function(lyi18n_add_catalogs target)
    cmake_parse_arguments(ARG "" "DOMAIN;PO_DIR;OUTPUT_DIR;INSTALL_DESTINATION" "" ${ARGN})
    if(NOT ARG_DOMAIN OR NOT ARG_PO_DIR)
        message(FATAL_ERROR "lyi18n_add_catalogs needs DOMAIN and PO_DIR")
    endif()
    if(NOT ARG_OUTPUT_DIR)
        set(ARG_OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/locale")
    endif()
    file(GLOB _nested RELATIVE "${ARG_PO_DIR}" "${ARG_PO_DIR}/*/${ARG_DOMAIN}.po")
    file(GLOB _flat RELATIVE "${ARG_PO_DIR}" "${ARG_PO_DIR}/*.po")
    set(_outputs)
    foreach(_po IN LISTS _nested _flat)
        get_filename_component(_dir "${_po}" DIRECTORY)
        if(_dir)
            set(_lang "${_dir}")
        else()
            get_filename_component(_lang "${_po}" NAME_WE)
        endif()
        set(_mo "${ARG_OUTPUT_DIR}/${_lang}/LC_MESSAGES/${ARG_DOMAIN}.mo")
        add_custom_command(OUTPUT "${_mo}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${ARG_OUTPUT_DIR}/${_lang}/LC_MESSAGES"
            COMMAND ${MSGFMT_EXECUTABLE} --check-format -o "${_mo}" "${ARG_PO_DIR}/${_po}"
            DEPENDS "${ARG_PO_DIR}/${_po}"
            COMMENT "msgfmt ${ARG_DOMAIN} ${_lang}"
            VERBATIM)
        list(APPEND _outputs "${_mo}")
        if(ARG_INSTALL_DESTINATION)
            install(FILES "${_mo}" DESTINATION "${ARG_INSTALL_DESTINATION}/${_lang}/LC_MESSAGES")
        endif()
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${_outputs})
endfunction()

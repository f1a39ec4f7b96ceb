# Run as a script by lyi18n_extract_messages(): makes the template reproducible by
# dropping the creation date and replacing xgettext's placeholder title block with a
# note saying how the file was made.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED LYI18N_POT_FILE)
    file(READ "${LYI18N_POT_FILE}" _pot)
    string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" _pot "${_pot}")
    string(REGEX REPLACE "^(# [^\n]*\n)+#\n" "" _pot "${_pot}")
    file(WRITE "${LYI18N_POT_FILE}" "# ${LYI18N_POT_NOTICE}\n#\n${_pot}")
    return()
endif()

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

# lyi18n_extract_messages(<target> OUTPUT <file.pot> SOURCES <files>...
#                         [PACKAGE_NAME <name>] [PACKAGE_VERSION <version>]
#                         [WORKING_DIRECTORY <dir>])
#
# Adds a target, not built by default, that extracts the messages of the sixteen
# creation functions (lyi18n, lyi18nc, ..., lyxi18ndcp, with their context and plural
# arguments; see lyi18n-xgettext-keywords.txt beside this file) from SOURCES with
# xgettext into the template OUTPUT. Comments starting with "TRANSLATORS:" right before
# a call are passed on to translators. Source references are written relative to
# WORKING_DIRECTORY (default: the current source directory) and carry no line numbers,
# and the creation date is left out, so regenerating from unchanged sources gives the
# same file.
set(LYI18N_XGETTEXT_KEYWORDS_FILE "${CMAKE_CURRENT_LIST_DIR}/lyi18n-xgettext-keywords.txt")
set(_LYI18N_CATALOGS_MODULE "${CMAKE_CURRENT_LIST_FILE}")

function(lyi18n_extract_messages target)
    cmake_parse_arguments(ARG "" "OUTPUT;PACKAGE_NAME;PACKAGE_VERSION;WORKING_DIRECTORY" "SOURCES" ${ARGN})
    if(NOT ARG_OUTPUT OR NOT ARG_SOURCES)
        message(FATAL_ERROR "lyi18n_extract_messages needs OUTPUT and SOURCES")
    endif()
    if(NOT XGETTEXT_EXECUTABLE)
        find_program(XGETTEXT_EXECUTABLE xgettext)
    endif()
    if(NOT XGETTEXT_EXECUTABLE)
        message(STATUS "xgettext not found: target ${target} is not available")
        return()
    endif()
    if(NOT ARG_WORKING_DIRECTORY)
        set(ARG_WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    if(NOT ARG_PACKAGE_NAME)
        set(ARG_PACKAGE_NAME "${PROJECT_NAME}")
    endif()
    if(NOT ARG_PACKAGE_VERSION)
        set(ARG_PACKAGE_VERSION "${PROJECT_VERSION}")
    endif()
    file(STRINGS "${LYI18N_XGETTEXT_KEYWORDS_FILE}" _keywords REGEX "^--keyword=")
    set(_sources)
    foreach(_src IN LISTS ARG_SOURCES)
        get_filename_component(_abs "${_src}" ABSOLUTE)
        file(RELATIVE_PATH _rel "${ARG_WORKING_DIRECTORY}" "${_abs}")
        list(APPEND _sources "${_rel}")
    endforeach()
    get_filename_component(_output "${ARG_OUTPUT}" ABSOLUTE)
    get_filename_component(_output_dir "${_output}" DIRECTORY)
    add_custom_target(${target}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_output_dir}
        COMMAND ${XGETTEXT_EXECUTABLE} --language=C++ --from-code=UTF-8 ${_keywords}
                --add-comments=TRANSLATORS: --add-location=file
                --package-name=${ARG_PACKAGE_NAME} --package-version=${ARG_PACKAGE_VERSION}
                --output=${_output} ${_sources}
        COMMAND ${CMAKE_COMMAND} -DLYI18N_POT_FILE=${_output}
                "-DLYI18N_POT_NOTICE=Generated by the build target ${target} (xgettext) from the sources of ${ARG_PACKAGE_NAME} ${ARG_PACKAGE_VERSION}. Do not edit."
                -P ${_LYI18N_CATALOGS_MODULE}
        WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
        COMMENT "Extracting messages into ${ARG_OUTPUT}"
        VERBATIM)
endfunction()

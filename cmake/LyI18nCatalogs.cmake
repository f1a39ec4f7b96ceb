# The translation cycle for applications: extraction of a template, checked catalogs,
# updating and statistics. docs/translating.md walks through it.
#
# The gettext programs and the checker are looked up when a function that needs them is
# called, never when this file is included: a machine that only links against the
# library needs no gettext tools. Set MSGFMT_EXECUTABLE, MSGMERGE_EXECUTABLE,
# XGETTEXT_EXECUTABLE or LYI18N_CHECK_EXECUTABLE to use other programs.

set(_LYI18N_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(LYI18N_XGETTEXT_KEYWORDS_FILE "${CMAKE_CURRENT_LIST_DIR}/lyi18n-xgettext-keywords.txt")
set(LYI18N_XGETTEXT_QML_KEYWORDS_FILE "${CMAKE_CURRENT_LIST_DIR}/lyi18n-xgettext-qml-keywords.txt")
set(LYI18N_PO_TOOLS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/lyi18n-po-tools.cmake")

# How lyi18n_add_catalogs() treats what `lyi18n check` finds, unless a call says otherwise:
# ERROR (an error fails the build), WARNING (everything is reported, nothing fails), OFF.
set(LYI18N_CHECK_CATALOGS "ERROR" CACHE STRING
    "How catalog builds treat check errors: ERROR, WARNING or OFF")

# _lyi18n_find_tool(<variable> <program> <caller>): the program's path in <variable>, or a
# configure error that names the Debian package to install.
function(_lyi18n_find_tool variable program caller)
    if(NOT ${variable})
        find_program(${variable} ${program})
    endif()
    if(NOT ${variable})
        message(FATAL_ERROR "${caller}: the gettext program ${program} was not found. "
                            "Install the Debian package \"gettext\" (apt-get install gettext), "
                            "or set ${variable} to the program.")
    endif()
endfunction()

# _lyi18n_checker(<variable> <caller>): the `lyi18n` tool that checks catalogs (the one
# built in this project, the installed package's, or one on the PATH) in <variable>, and
# the target to build before it is used, if any, in <variable>_DEPENDS.
function(_lyi18n_checker variable caller)
    set(${variable}_DEPENDS "" PARENT_SCOPE)
    if(LYI18N_CHECK_EXECUTABLE)
        set(${variable} "${LYI18N_CHECK_EXECUTABLE}" PARENT_SCOPE)
    elseif(_LYI18N_CHECKER_TARGET)
        # Inside the library's own build the tool is built first.
        set(${variable} "$<TARGET_FILE:${_LYI18N_CHECKER_TARGET}>" PARENT_SCOPE)
        set(${variable}_DEPENDS "${_LYI18N_CHECKER_TARGET}" PARENT_SCOPE)
    elseif(TARGET LyI18n::lyi18n)
        set(${variable} "$<TARGET_FILE:LyI18n::lyi18n>" PARENT_SCOPE)
    else()
        find_program(LYI18N_CHECK_EXECUTABLE lyi18n)
        if(NOT LYI18N_CHECK_EXECUTABLE)
            message(FATAL_ERROR "${caller}: the lyi18n tool was not found to check the catalogs; "
                                "install the LyI18n package, set LYI18N_CHECK_EXECUTABLE, or pass CHECK OFF.")
        endif()
        set(${variable} "${LYI18N_CHECK_EXECUTABLE}" PARENT_SCOPE)
    endif()
endfunction()

# lyi18n_add_catalogs(<target> DOMAIN <domain> PO_DIR <dir>
#                     [OUTPUT_DIR <dir>] [INSTALL_DESTINATION <dir>]
#                     [TEMPLATE <file.pot>] [CHECK ERROR|WARNING|OFF] [MARKUP_TAGS <tag>...])
#
# Compiles every <PO_DIR>/<lang>.po and every <PO_DIR>/<lang>/<domain>.po with msgfmt
# into <OUTPUT_DIR>/<lang>/LC_MESSAGES/<domain>.mo, the layout LyCatalog looks up, and
# installs them below INSTALL_DESTINATION when given. OUTPUT_DIR defaults to
# ${CMAKE_BINARY_DIR}/<INSTALL_DESTINATION> when a relative INSTALL_DESTINATION is given
# (the build tree holds the catalogs where the installation puts them, see
# lyi18n_application()), else to ${CMAKE_CURRENT_BINARY_DIR}/locale. A .po file added
# later is picked up by the next build without running CMake by hand.
#
# Each .po file is checked with `lyi18n check` before it is compiled: with CHECK ERROR
# (the default, see LYI18N_CHECK_CATALOGS) an error fails the build, with WARNING the
# findings are printed and the build goes on, OFF skips the check. MARKUP_TAGS names the
# tags that the application adds to the markup through its domain setup.
#
# Two more targets, not built by default:
#   <target>_update      merges TEMPLATE (default <PO_DIR>/<domain>.pot) into every .po
#                        file: new texts, fuzzy entries with the previous source text
#                        (#|), obsolete entries kept at the end; no backup files.
#                        It says of each file whether it changed.
#   <target>_statistics  prints translated, fuzzy and untranslated counts per file; a
#                        message of TEMPLATE that a file lacks counts as untranslated.
function(lyi18n_add_catalogs target)
    cmake_parse_arguments(ARG "" "DOMAIN;PO_DIR;OUTPUT_DIR;INSTALL_DESTINATION;TEMPLATE;CHECK" "MARKUP_TAGS" ${ARGN})
    if(NOT ARG_DOMAIN OR NOT ARG_PO_DIR)
        message(FATAL_ERROR "lyi18n_add_catalogs needs DOMAIN and PO_DIR")
    endif()
    get_filename_component(ARG_PO_DIR "${ARG_PO_DIR}" ABSOLUTE)
    if(NOT ARG_OUTPUT_DIR)
        if(ARG_INSTALL_DESTINATION AND NOT IS_ABSOLUTE "${ARG_INSTALL_DESTINATION}")
            set(ARG_OUTPUT_DIR "${CMAKE_BINARY_DIR}/${ARG_INSTALL_DESTINATION}")
        else()
            set(ARG_OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/locale")
        endif()
    endif()
    get_filename_component(ARG_OUTPUT_DIR "${ARG_OUTPUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    if(NOT ARG_TEMPLATE)
        set(ARG_TEMPLATE "${ARG_PO_DIR}/${ARG_DOMAIN}.pot")
    endif()
    if(NOT DEFINED ARG_CHECK)
        set(ARG_CHECK "${LYI18N_CHECK_CATALOGS}")
    endif()
    string(TOUPPER "${ARG_CHECK}" ARG_CHECK)
    if(NOT ARG_CHECK MATCHES "^(ERROR|WARNING|OFF)$")
        message(FATAL_ERROR "lyi18n_add_catalogs: CHECK must be ERROR, WARNING or OFF, not \"${ARG_CHECK}\"")
    endif()
    _lyi18n_find_tool(MSGFMT_EXECUTABLE msgfmt lyi18n_add_catalogs)
    set(_check_command)
    set(_checker_DEPENDS)
    if(NOT ARG_CHECK STREQUAL "OFF")
        _lyi18n_checker(_checker lyi18n_add_catalogs)
        set(_check_command "${_checker}" check)
        foreach(_tag IN LISTS ARG_MARKUP_TAGS)
            list(APPEND _check_command --tag "${_tag}")
        endforeach()
        if(ARG_CHECK STREQUAL "WARNING")
            list(APPEND _check_command --errors-as-warnings)
        endif()
    endif()

    file(GLOB _nested CONFIGURE_DEPENDS RELATIVE "${ARG_PO_DIR}" "${ARG_PO_DIR}/*/${ARG_DOMAIN}.po")
    file(GLOB _flat CONFIGURE_DEPENDS RELATIVE "${ARG_PO_DIR}" "${ARG_PO_DIR}/*.po")
    list(SORT _nested)
    list(SORT _flat)
    set(_outputs)
    set(_po_files)
    foreach(_po IN LISTS _nested _flat)
        get_filename_component(_dir "${_po}" DIRECTORY)
        if(_dir)
            set(_lang "${_dir}")
        else()
            get_filename_component(_lang "${_po}" NAME_WE)
        endif()
        set(_src "${ARG_PO_DIR}/${_po}")
        list(APPEND _po_files "${_src}")
        set(_mo "${ARG_OUTPUT_DIR}/${_lang}/LC_MESSAGES/${ARG_DOMAIN}.mo")
        set(_steps)
        if(_check_command)
            set(_steps COMMAND ${_check_command} "${_src}")
        endif()
        add_custom_command(OUTPUT "${_mo}"
            ${_steps}
            COMMAND ${CMAKE_COMMAND} -E make_directory "${ARG_OUTPUT_DIR}/${_lang}/LC_MESSAGES"
            COMMAND ${MSGFMT_EXECUTABLE} --check-format -o "${_mo}" "${_src}"
            DEPENDS "${_src}" ${_checker_DEPENDS}
            COMMENT "Checking and compiling ${ARG_DOMAIN} ${_lang}"
            VERBATIM)
        list(APPEND _outputs "${_mo}")
        if(ARG_INSTALL_DESTINATION)
            install(FILES "${_mo}" DESTINATION "${ARG_INSTALL_DESTINATION}/${_lang}/LC_MESSAGES")
        endif()
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${_outputs})
    # Read by lyi18n_application().
    set_target_properties(${target} PROPERTIES
        LYI18N_CATALOG_DOMAIN "${ARG_DOMAIN}"
        LYI18N_CATALOG_OUTPUT_DIR "${ARG_OUTPUT_DIR}"
        LYI18N_CATALOG_INSTALL_DESTINATION "${ARG_INSTALL_DESTINATION}")

    find_program(MSGMERGE_EXECUTABLE msgmerge)
    if(MSGMERGE_EXECUTABLE)
        add_custom_target(${target}_update
            COMMAND ${CMAKE_COMMAND} -DLYI18N_MODE=update "-DLYI18N_TEMPLATE=${ARG_TEMPLATE}"
                    "-DLYI18N_PO_FILES=${_po_files}" "-DLYI18N_MSGMERGE=${MSGMERGE_EXECUTABLE}"
                    -P "${LYI18N_PO_TOOLS_SCRIPT}"
            COMMENT "Updating the ${ARG_DOMAIN} catalogs from ${ARG_TEMPLATE}"
            VERBATIM)
    else()
        add_custom_target(${target}_update
            COMMAND ${CMAKE_COMMAND} -E echo "msgmerge was not found: install the Debian package \"gettext\""
            COMMAND ${CMAKE_COMMAND} -E false
            VERBATIM)
    endif()
    find_program(MSGCMP_EXECUTABLE msgcmp)
    set(_compare)
    if(MSGCMP_EXECUTABLE)
        set(_compare "-DLYI18N_TEMPLATE=${ARG_TEMPLATE}" "-DLYI18N_MSGCMP=${MSGCMP_EXECUTABLE}")
    endif()
    add_custom_target(${target}_statistics
        COMMAND ${CMAKE_COMMAND} -DLYI18N_MODE=statistics "-DLYI18N_PO_FILES=${_po_files}"
                "-DLYI18N_MSGFMT=${MSGFMT_EXECUTABLE}" ${_compare} -P "${LYI18N_PO_TOOLS_SCRIPT}"
        COMMENT "Translation statistics of ${ARG_DOMAIN}"
        VERBATIM)
endfunction()

# lyi18n_extract_messages(<target> OUTPUT <file.pot> SOURCES <files>...
#                         [PACKAGE_NAME <name>] [PACKAGE_VERSION <version>]
#                         [WORKING_DIRECTORY <dir>] [CHECK ERROR|WARNING|OFF])
#
# Adds a target, not built by default, that extracts the messages of C++ and QML (or
# JavaScript) SOURCES with xgettext into the template OUTPUT:
# - C++: the sixteen creation functions (lyi18n, lyi18nc, ..., lyxi18ndcp) with their
#   context and plural arguments, and Qt's tr(), QCoreApplication::translate(),
#   QT_TR_NOOP() and QT_TRANSLATE_NOOP() (lyi18n-xgettext-keywords.txt beside this file);
# - QML: the context object's i18n() ... xi18ndcp() in the same argument positions, and
#   qsTr(), qsTranslate(), QT_TR_NOOP() and QT_TRANSLATE_NOOP()
#   (lyi18n-xgettext-qml-keywords.txt).
# Qt's texts are extracted the way LyLocalizedTranslator looks them up: the
# disambiguation becomes the message context and the class context is dropped.
# Comments from "TRANSLATORS:" on and Qt's "//:" comments right before a call are passed
# on to translators. A source that is neither C++ nor QML/JavaScript is an error.
# Source references are relative to WORKING_DIRECTORY (default: the current source
# directory) and carry no line numbers, and the creation date is left out, so
# regenerating from unchanged sources gives the same file.
# The finished template is checked with `lyi18n check` for the faults of its source
# texts (UI markers), which are then reported once here rather than in every language;
# CHECK (default LYI18N_CHECK_CATALOGS) says whether an error fails the target.
function(lyi18n_extract_messages target)
    cmake_parse_arguments(ARG "" "OUTPUT;PACKAGE_NAME;PACKAGE_VERSION;WORKING_DIRECTORY;CHECK" "SOURCES" ${ARGN})
    if(NOT ARG_OUTPUT OR NOT ARG_SOURCES)
        message(FATAL_ERROR "lyi18n_extract_messages needs OUTPUT and SOURCES")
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
    set(_cpp)
    set(_qml)
    foreach(_src IN LISTS ARG_SOURCES)
        get_filename_component(_abs "${_src}" ABSOLUTE)
        file(RELATIVE_PATH _rel "${ARG_WORKING_DIRECTORY}" "${_abs}")
        get_filename_component(_ext "${_abs}" LAST_EXT)
        string(TOLOWER "${_ext}" _ext)
        if(_ext STREQUAL ".in")
            # A template that configure_file() fills in is read as the file it becomes.
            get_filename_component(_ext "${_abs}" NAME_WLE)
            get_filename_component(_ext "${_ext}" LAST_EXT)
            string(TOLOWER "${_ext}" _ext)
        endif()
        if(_ext MATCHES "^\\.(c|cc|cpp|cxx|c\\+\\+|h|hh|hpp|hxx|h\\+\\+)$")
            list(APPEND _cpp "${_rel}")
        elseif(_ext MATCHES "^\\.(qml|js|mjs)$")
            list(APPEND _qml "${_rel}")
        else()
            message(FATAL_ERROR "lyi18n_extract_messages: cannot extract messages from ${_src}: "
                                "only C++ sources and headers and QML or JavaScript files are read")
        endif()
    endforeach()
    if(NOT DEFINED ARG_CHECK)
        set(ARG_CHECK "${LYI18N_CHECK_CATALOGS}")
    endif()
    string(TOUPPER "${ARG_CHECK}" ARG_CHECK)
    if(NOT ARG_CHECK MATCHES "^(ERROR|WARNING|OFF)$")
        message(FATAL_ERROR "lyi18n_extract_messages: CHECK must be ERROR, WARNING or OFF, not \"${ARG_CHECK}\"")
    endif()
    _lyi18n_find_tool(XGETTEXT_EXECUTABLE xgettext lyi18n_extract_messages)
    file(STRINGS "${LYI18N_XGETTEXT_KEYWORDS_FILE}" _cpp_keywords REGEX "^--keyword=")
    file(STRINGS "${LYI18N_XGETTEXT_QML_KEYWORDS_FILE}" _qml_keywords REGEX "^--keyword=")
    get_filename_component(_output "${ARG_OUTPUT}" ABSOLUTE)
    get_filename_component(_output_dir "${_output}" DIRECTORY)
    # --force-po: the file is written even when the C++ sources hold no message, so that
    # the QML run can join it.
    set(_common --from-code=UTF-8 --force-po --add-comments --add-location=file
                --package-name=${ARG_PACKAGE_NAME} --package-version=${ARG_PACKAGE_VERSION}
                --output=${_output})
    # xgettext reads one language per run: C++ first, then QML joined into the same file.
    set(_steps)
    set(_join)
    if(_cpp)
        list(APPEND _steps COMMAND ${XGETTEXT_EXECUTABLE} --language=C++ ${_cpp_keywords} ${_common} ${_cpp})
        set(_join --join-existing)
    endif()
    if(_qml)
        list(APPEND _steps COMMAND ${XGETTEXT_EXECUTABLE} --language=JavaScript ${_qml_keywords} ${_join}
                                   ${_common} ${_qml})
    endif()
    set(_check)
    set(_checker_DEPENDS)
    if(NOT ARG_CHECK STREQUAL "OFF")
        _lyi18n_checker(_checker lyi18n_extract_messages)
        set(_check COMMAND "${_checker}" check)
        if(ARG_CHECK STREQUAL "WARNING")
            list(APPEND _check --errors-as-warnings)
        endif()
        list(APPEND _check "${_output}")
    endif()
    add_custom_target(${target}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_output_dir}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${_output}
        ${_steps}
        COMMAND ${CMAKE_COMMAND} -DLYI18N_POT_FILE=${_output}
                "-DLYI18N_POT_NOTICE=Messages of ${ARG_PACKAGE_NAME} ${ARG_PACKAGE_VERSION}, extracted from its sources by the build target ${target} (xgettext)."
                -P ${LYI18N_PO_TOOLS_SCRIPT}
        ${_check}
        WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
        COMMENT "Extracting messages into ${ARG_OUTPUT}"
        VERBATIM)
    if(_checker_DEPENDS)
        add_dependencies(${target} ${_checker_DEPENDS})
    endif()
endfunction()

# lyi18n_application(<target> [CATALOGS <catalogs-target>...])
#
# Makes the executable <target> run with its translations from the build tree and from
# its installation, under any prefix, with no environment variable:
# - the build tree mirrors the installation: the program is built into
#   ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR}, and the catalogs of lyi18n_add_catalogs()
#   with INSTALL_DESTINATION are built into ${CMAKE_BINARY_DIR}/<INSTALL_DESTINATION>;
# - the program gets the compile definition LYI18N_APPLICATION_LOCALE_DIR, the path of
#   its catalogs relative to its own directory ("../share/locale" by default): register
#   QCoreApplication::applicationDirPath() + "/" LYI18N_APPLICATION_LOCALE_DIR for its
#   domain, and the same line finds the catalogs in both trees;
# - the installed program finds the LyI18n and Qt libraries where it was linked against
#   them (INSTALL_RPATH_USE_LINK_PATH: a private prefix named on CMAKE_PREFIX_PATH), and
#   beside itself in <prefix>/${CMAKE_INSTALL_LIBDIR} ($ORIGIN), so a prefix shared with
#   LyI18n may move.
# CATALOGS names the lyi18n_add_catalogs() targets of the program (built with it); without
# it the catalogs are expected in ${CMAKE_INSTALL_LOCALEDIR}. Install the program into
# ${CMAKE_INSTALL_BINDIR}, which install(TARGETS <target>) does by default.
function(lyi18n_application target)
    cmake_parse_arguments(ARG "" "" "CATALOGS" ${ARGN})
    if(NOT TARGET ${target})
        message(FATAL_ERROR "lyi18n_application: ${target} is not a target")
    endif()
    include(GNUInstallDirs)
    set(_destinations)
    foreach(_catalogs IN LISTS ARG_CATALOGS)
        if(NOT TARGET ${_catalogs})
            message(FATAL_ERROR "lyi18n_application: ${_catalogs} is not a target")
        endif()
        get_target_property(_output ${_catalogs} LYI18N_CATALOG_OUTPUT_DIR)
        get_target_property(_installed ${_catalogs} LYI18N_CATALOG_INSTALL_DESTINATION)
        if(NOT _output)
            message(FATAL_ERROR "lyi18n_application: ${_catalogs} was not made by lyi18n_add_catalogs()")
        endif()
        if(NOT _installed OR IS_ABSOLUTE "${_installed}")
            message(FATAL_ERROR "lyi18n_application: give lyi18n_add_catalogs(${_catalogs} ...) an "
                                "INSTALL_DESTINATION relative to the prefix, such as \${CMAKE_INSTALL_LOCALEDIR}")
        endif()
        if(NOT _output STREQUAL "${CMAKE_BINARY_DIR}/${_installed}")
            message(FATAL_ERROR "lyi18n_application: ${_catalogs} is built into ${_output}, but ${target} looks "
                                "for its catalogs in ${CMAKE_BINARY_DIR}/${_installed}, where they are installed "
                                "(leave OUTPUT_DIR out)")
        endif()
        list(APPEND _destinations "${_installed}")
        add_dependencies(${target} ${_catalogs})
    endforeach()
    list(REMOVE_DUPLICATES _destinations)
    list(LENGTH _destinations _count)
    if(_count GREATER 1)
        message(FATAL_ERROR "lyi18n_application: the catalogs of ${target} are installed into different "
                            "directories: ${_destinations}")
    elseif(_count EQUAL 0)
        set(_destinations "${CMAKE_INSTALL_LOCALEDIR}")
    endif()

    file(RELATIVE_PATH _bin_to_locale "/${CMAKE_INSTALL_BINDIR}" "/${_destinations}")
    file(RELATIVE_PATH _bin_to_lib "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR}"
        INSTALL_RPATH_USE_LINK_PATH TRUE)
    if(NOT APPLE AND NOT WIN32)
        set_property(TARGET ${target} APPEND PROPERTY INSTALL_RPATH "$ORIGIN/${_bin_to_lib}")
    endif()
    target_compile_definitions(${target} PRIVATE LYI18N_APPLICATION_LOCALE_DIR="${_bin_to_locale}")
endfunction()

# Scripted translations and translated files. Included from this directory's
# CMakeLists.txt.

set(_script_data "${CMAKE_CURRENT_SOURCE_DIR}/scripting/data")
# No user data directory, so nothing installed for the user leaks into the lookups.
set(_script_env "XDG_DATA_DIRS=${_script_data}" "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/no-user-data")

lyi18n_add_test(tst_lyscriptingparser SOURCES tst_lyscriptingparser.cpp ENVIRONMENT ${_script_env})
target_include_directories(tst_lyscriptingparser PRIVATE "${PROJECT_SOURCE_DIR}/core/messages")
target_compile_definitions(tst_lyscriptingparser PRIVATE LYTEST_SCRIPT_DATA_DIR="${_script_data}"
    LYTEST_SCRIPT_REGISTERED_DIR="${CMAKE_CURRENT_SOURCE_DIR}/scripting/registered")

if(TARGET lytranscript)
    lyi18n_add_test_catalogs(tst_lyscripting_catalogs lyscript
        "${CMAKE_CURRENT_SOURCE_DIR}/scripting/po" "${CMAKE_CURRENT_BINARY_DIR}/scripting-locale")

    # A library in the plug-in's place that lacks the entry point.
    add_library(lytest_noentry MODULE scripting/noentry.cpp)
    target_link_libraries(lytest_noentry PRIVATE lyi18n_build_defaults)
    set_target_properties(lytest_noentry PROPERTIES
        PREFIX "" OUTPUT_NAME lytranscript
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/noentry-plugins/oru6")

    lyi18n_add_test(tst_lyscripting SOURCES tst_lyscripting.cpp ENVIRONMENT ${_script_env})
    add_dependencies(tst_lyscripting tst_lyscripting_catalogs lytranscript lytest_noentry)
    target_compile_definitions(tst_lyscripting PRIVATE
        LYTEST_SCRIPT_DATA_DIR="${_script_data}"
        LYTEST_LOCALE_DIR="${CMAKE_CURRENT_BINARY_DIR}/scripting-locale"
        LYTEST_PLUGIN_DIR="${PROJECT_BINARY_DIR}/plugins"
        LYTEST_NOENTRY_PLUGIN_DIR="${CMAKE_CURRENT_BINARY_DIR}/noentry-plugins")
endif()

lyi18n_add_test_catalogs(tst_lytranslatedfiles_catalogs lyfiles
    "${CMAKE_CURRENT_SOURCE_DIR}/translatedfiles/po" "${CMAKE_CURRENT_BINARY_DIR}/translatedfiles-locale")
lyi18n_add_test(tst_lytranslatedfiles SOURCES tst_lytranslatedfiles.cpp
    ENVIRONMENT "XDG_DATA_DIRS=${CMAKE_CURRENT_BINARY_DIR}/no-data" "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/no-user-data")
add_dependencies(tst_lytranslatedfiles tst_lytranslatedfiles_catalogs lyi18n)
target_compile_definitions(tst_lytranslatedfiles PRIVATE
    LYTEST_LOCALE_DIR="${CMAKE_CURRENT_BINARY_DIR}/translatedfiles-locale"
    LYTEST_TOOL="$<TARGET_FILE:lyi18n>")

# The locale-data example: its executable run headless and in a real window on an X
# server of the test's own, and its page loaded and clicked in the test process. The
# iso-codes data is the system's; the cache is private.
if(TARGET lyi18n-localedataapp)
    lyi18n_add_test(tst_localedataapp SOURCES tst_localedataapp.cpp
        LIBRARIES Qt6::Gui Qt6::Qml Qt6::Quick lyi18n_example_languageswitch
        ENVIRONMENT "XDG_CACHE_HOME=${CMAKE_CURRENT_BINARY_DIR}/localedataapp-cache;XDG_DATA_DIRS=/usr/share")
    add_dependencies(tst_localedataapp lyi18n-localedataapp)
    if(LYI18N_SANITIZE)
        # The page in the test process draws with Qt Quick, whose leaks the suppressions
        # name by functions deeper in the stack than the fast unwinder reaches in Qt's
        # libraries (built without frame pointers): this test unwinds fully.
        set_tests_properties(tst_localedataapp PROPERTIES
            ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
    endif()
    target_compile_definitions(tst_localedataapp PRIVATE
        LYTEST_LOCALEDATAAPP="$<TARGET_FILE:lyi18n-localedataapp>"
        LYTEST_LOCALEDATAAPP_QML="$<TARGET_PROPERTY:lyi18n-localedataapp,LYI18N_EXAMPLE_QML_FILE>"
        LYTEST_QML_IMPORT_DIR="$<TARGET_PROPERTY:lyi18n-localedataapp,LYI18N_QML_IMPORT_DIR>"
        LYTEST_LOCALEDATAAPP_LOCALE_DIR="$<TARGET_PROPERTY:lyi18n-localedataapp,LYI18N_EXAMPLE_LOCALE_DIR>"
        LYTEST_SCREENSHOT_DIR="${LYI18N_SCREENSHOT_DIR}"
        ${_layoutcheck})
endif()

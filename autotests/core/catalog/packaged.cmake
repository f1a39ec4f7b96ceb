# Packaged-asset catalogs: the fixtures are compiled once; the test copies them into
# stand-in application packages of its own, under whatever domain names it needs.
set(_packaged "${CMAKE_CURRENT_BINARY_DIR}/packaged")
lyi18n_add_test_catalogs(tst_lypackagedcatalog_catalogs lypkg "${CMAKE_CURRENT_SOURCE_DIR}/packaged" "${_packaged}")
lyi18n_add_test(tst_lypackagedcatalog SOURCES tst_lypackagedcatalog.cpp)
add_dependencies(tst_lypackagedcatalog tst_lypackagedcatalog_catalogs)
target_compile_definitions(tst_lypackagedcatalog PRIVATE
    PACKAGED_CATALOGS="${_packaged}" LYI18N_REVERSE_DOMAIN="${LYI18N_REVERSE_DOMAIN}")

# Where the library has its asset-manager code, every packaged-catalog test runs a
# second time with the package served through the tests' own asset manager. It is a
# library of its own so that the library's references to the platform's functions
# find it as they would find libandroid's.
if(LYI18N_HAVE_ASSET_MANAGER)
    add_library(lytest_fakeassetmanager SHARED fakeassetmanager.cpp)
    target_link_libraries(lytest_fakeassetmanager PRIVATE Qt6::Core lyi18n_build_defaults)
    target_include_directories(lytest_fakeassetmanager PRIVATE "${LYI18N_ANDROID_DECLARATIONS_DIR}")
    set_target_properties(lytest_fakeassetmanager PROPERTIES CXX_VISIBILITY_PRESET default)
    target_link_libraries(tst_lypackagedcatalog PRIVATE lytest_fakeassetmanager)
    target_compile_definitions(tst_lypackagedcatalog PRIVATE LYTEST_FAKE_ASSET_MANAGER)
endif()

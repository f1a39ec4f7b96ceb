# Packaged-asset catalogs: the fixtures are compiled once; the test copies them into
# stand-in application packages of its own, under whatever domain names it needs.
set(_packaged "${CMAKE_CURRENT_BINARY_DIR}/packaged")
lyi18n_add_test_catalogs(tst_lypackagedcatalog_catalogs lypkg "${CMAKE_CURRENT_SOURCE_DIR}/packaged" "${_packaged}")
lyi18n_add_test(tst_lypackagedcatalog SOURCES tst_lypackagedcatalog.cpp)
add_dependencies(tst_lypackagedcatalog tst_lypackagedcatalog_catalogs)
target_compile_definitions(tst_lypackagedcatalog PRIVATE
    PACKAGED_CATALOGS="${_packaged}" LYI18N_REVERSE_DOMAIN="${LYI18N_REVERSE_DOMAIN}")

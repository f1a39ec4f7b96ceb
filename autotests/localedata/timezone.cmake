# Zones and the coordinate lookup, on the tables compiled into the library, Qt's
# time-zone data and the system's iso-codes data.
lyi18n_add_test(tst_lytimezone SOURCES tst_lytimezone.cpp LIBRARIES LyI18nLocaleData LyI18nLocaleDataInternals)
lyi18n_add_test(tst_lylocation SOURCES tst_lylocation.cpp LIBRARIES LyI18nLocaleData LyI18nLocaleDataInternals)

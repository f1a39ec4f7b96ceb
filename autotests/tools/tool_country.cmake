# lyi18n country and lyi18n subdivision on the system's iso-codes data and catalogs.
if(TARGET LyI18nLocaleData)
    lyi18n_add_tool_test(country_french
        ARGS country DE --lang fr
        EXPECT "^Allemagne\n  Alpha-2: +DE\n  Alpha-3: +DEU\n  Flag: +🇩🇪\n  Currency: +EUR\n.*  Subdivisions: +16\n    DE-BB +Brandebourg\n")
    lyi18n_add_tool_test(country_by_french_name_in_german
        ARGS country Allemagne --lang de
        EXPECT "^Deutschland\n  Alpha-2: +DE\n")
    lyi18n_add_tool_test(country_two_levels
        ARGS country fra
        EXPECT "^France\n.*\n    FR-ARA +Auvergne-Rhône-Alpes\n      FR-01 +Ain\n      FR-03 +Allier\n")
    lyi18n_add_tool_test(country_json
        ARGS country de --json --lang fr
        EXPECT "^{\n    \"alpha2\": \"DE\",\n    \"alpha3\": \"DEU\",\n    \"currencyCode\": \"EUR\",\n    \"emojiFlag\": \"🇩🇪\",\n    \"name\": \"Allemagne\",\n    \"subdivisions\": \\[\n        {\n            \"code\": \"DE-BB\",\n            \"name\": \"Brandebourg\"\n")
    lyi18n_add_tool_test(country_unknown
        ARGS country Atlantis
        EXPECT "^country: no country matches \"Atlantis\"\n$")
    lyi18n_add_tool_test(subdivision_french
        ARGS subdivision fr-01 --lang fr
        EXPECT "^Ain\n  Code: +FR-01\n  Country: +FR  France\n  Parent: +FR-ARA  Auvergne-Rhône-Alpes\n.*  Subdivisions: +0\n$")
    lyi18n_add_tool_test(subdivision_json
        ARGS subdivision DE-BY --json --lang fr
        EXPECT "\"code\": \"DE-BY\",\n    \"country\": {\n        \"alpha2\": \"DE\",\n        \"name\": \"Allemagne\"\n    },\n    \"name\": \"Bavière\",\n    \"parent\": null,")
    lyi18n_add_tool_test(subdivision_unknown
        ARGS subdivision DE_BY
        EXPECT "^subdivision: no subdivision has the code \"DE_BY\"\n$")
endif()

# lyi18n locate, and the zones line of lyi18n country, on the tables compiled into the
# locale-data library and the system's iso-codes names.
if(TARGET LyI18nLocaleData)
    lyi18n_add_tool_test(locate_berlin
        ARGS locate 52.52 13.405
        EXPECT "^Time zone: +Europe/Berlin\nCountry: +DE  Germany\nSubdivision: +DE-BE  Berlin\n$")
    # Negative numbers are coordinates, not options, wherever the options stand.
    lyi18n_add_tool_test(locate_south_french
        ARGS locate -33.87 151.21 --lang fr
        EXPECT "^Time zone: +Australia/Sydney\nCountry: +AU  Australie\nSubdivision: +AU-NSW  Nouvelle-Galles-du-Sud\n$")
    lyi18n_add_tool_test(locate_json
        ARGS locate --json -l de -31.95 141.45
        EXPECT "^{\n    \"country\": {\n        \"alpha2\": \"AU\",\n        \"name\": \"Australien\"\n    },\n    \"latitude\": -31.95,\n    \"longitude\": 141.45,\n    \"subdivision\": {\n        \"code\": \"AU-NSW\",\n        \"name\": \"New South Wales\"\n    },\n    \"timeZone\": \"Australia/Broken_Hill\"\n}\n$")
    lyi18n_add_tool_test(locate_open_sea_json
        ARGS locate --json 30 -40
        EXPECT "\"country\": null,\n.*\"subdivision\": null,\n    \"timeZone\": null\n}\n$")
    lyi18n_add_tool_test(locate_outside_grid
        ARGS locate 85 -40
        EXPECT "^Time zone: +\\(none\\)\nCountry: +\\(none\\)\nSubdivision: +\\(none\\)\n$")
    lyi18n_add_tool_test(locate_not_a_number
        ARGS locate 52.52 east
        EXPECT "^locate: the longitude \"east\" is not a number\n$")
    lyi18n_add_tool_test(locate_one_number
        ARGS locate 52.52
        EXPECT "^locate: expected a latitude and a longitude\n$")
    # The default answer is LyLocation's; --grid gives the coarse grid's. In Kosovo,
    # which iso-codes lists under no country, both answer no country.
    lyi18n_add_tool_test(locate_kosovo
        ARGS locate 42.66 21.16
        EXPECT "^Time zone: +Europe/Belgrade\nCountry: +\\(none\\)\nSubdivision: +\\(none\\)\n$")
    lyi18n_add_tool_test(locate_kosovo_grid
        ARGS locate --grid 42.66 21.16
        EXPECT "^Time zone: +Europe/Belgrade\nCountry: +\\(none\\)\nSubdivision: +\\(none\\)\n$")
    # Tijuana lies in a grid cell that the border crosses: the grid knows nothing there.
    lyi18n_add_tool_test(locate_tijuana
        ARGS locate 32.5149 -117.0382
        EXPECT "^Time zone: +America/Tijuana\nCountry: +MX  Mexico\nSubdivision: +MX-BCN  Baja California\n$")
    lyi18n_add_tool_test(locate_tijuana_grid
        ARGS locate 32.5149 -117.0382 --grid
        EXPECT "^Time zone: +\\(none\\)\nCountry: +\\(none\\)\nSubdivision: +\\(none\\)\n$")
    lyi18n_add_tool_test(locate_grid_berlin
        ARGS locate 52.52 13.405 --grid
        EXPECT "^Time zone: +Europe/Berlin\nCountry: +DE  Germany\nSubdivision: +DE-BE  Berlin\n$")
    lyi18n_add_tool_test(country_zones
        ARGS country AU
        EXPECT "\n  Time zones: +Australia/Sydney, Australia/Broken_Hill, Australia/Lord_Howe, ")
    lyi18n_add_tool_test(country_zones_json
        ARGS country DE --json
        EXPECT "\n    \"timeZoneIds\": \\[\n        \"Europe/Berlin\"\n    \\]\n")
endif()

# Script steps of the translation cycle, run with `cmake -P` by the targets that
# LyI18nCatalogs.cmake adds (and by hand, see docs/translating.md):
#
#   cmake -DLYI18N_POT_FILE=<file.pot> [-DLYI18N_POT_NOTICE=<text>] -P lyi18n-po-tools.cmake
#       Finishes a template written by xgettext (see normalize_template below).
#   cmake -DLYI18N_MODE=update -DLYI18N_TEMPLATE=<file.pot> -DLYI18N_PO_FILES=<a.po;b.po> -DLYI18N_MSGMERGE=<msgmerge> -P ...
#       Merges the template into every .po file in place, keeping the previous source
#       texts of fuzzy entries (#|) and writing no backup files, and says of each file
#       whether it changed ("updated <file>") or not ("unchanged <file>").
#   cmake -DLYI18N_MODE=statistics -DLYI18N_PO_FILES=<...> -DLYI18N_MSGFMT=<msgfmt>
#         [-DLYI18N_TEMPLATE=<file.pot> -DLYI18N_MSGCMP=<msgcmp>] -P ...
#       Prints translated, fuzzy and untranslated counts per file; a message of the
#       template that a file lacks counts as untranslated there.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED LYI18N_MODE)
    set(LYI18N_MODE template)
endif()

# The template as xgettext leaves it, finished so that it is reproducible and says what
# it is:
# - the creation date goes (regenerating from unchanged sources gives the same file) and
#   xgettext's placeholder title block gives way to a note on how the file was made;
# - the charset is UTF-8, the encoding of the sources, so msginit starts new languages
#   in UTF-8 instead of mangling every non-ASCII text;
# - translator comments: xgettext is run with every comment that precedes a call, and
#   only the two conventions for translators are kept: a comment from "TRANSLATORS:" on
#   (to the end of that comment block) and Qt's "//:" comments (without the colon);
# - an empty disambiguation (tr("x", "")) is no context: the translator bridge looks
#   such texts up without one;
# - C format flags go: xgettext guesses them from "%" in a text, but placeholders here
#   are %1, %2, ..., which C's format checks do not understand.
function(normalize_template file notice)
    file(READ "${file}" pot)
    string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" pot "${pot}")
    string(REGEX REPLACE "^(# [^\n]*\n)+#\n" "" pot "${pot}")
    string(REPLACE "charset=CHARSET" "charset=UTF-8" pot "${pot}")
    string(REGEX REPLACE "\nmsgctxt \"\"\nmsgid " "\nmsgid " pot "${pot}")
    string(REGEX REPLACE "(\n#,[^\n]*), (possible-)?c-format" "\\1" pot "${pot}")
    string(REGEX REPLACE "\n#, (possible-)?c-format," "\n#," pot "${pot}")
    string(REGEX REPLACE "\n#, (possible-)?c-format\n" "\n" pot "${pot}")

    # Line by line for the comments, with the list separator and brackets masked so
    # that CMake's list handling leaves the text alone.
    string(ASCII 30 semicolon)
    string(ASCII 29 open)
    string(ASCII 28 close)
    string(REPLACE ";" "${semicolon}" pot "${pot}")
    string(REPLACE "[" "${open}" pot "${pot}")
    string(REPLACE "]" "${close}" pot "${pot}")
    string(REPLACE "\n" ";" lines "${pot}")
    set(out "")
    set(in_translators FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^#\\. (.*)$")
            set(text "${CMAKE_MATCH_1}")
            if(text MATCHES "^TRANSLATORS:")
                set(in_translators TRUE)
            endif()
            if(in_translators)
                string(APPEND out "${line}\n")
            elseif(text MATCHES "^: ?(.*)$")
                string(APPEND out "#. ${CMAKE_MATCH_1}\n")
            endif()
            continue()
        elseif(line STREQUAL "#.")
            if(in_translators)
                string(APPEND out "${line}\n")
            endif()
            continue()
        endif()
        set(in_translators FALSE)
        string(APPEND out "${line}\n")
    endforeach()
    string(REGEX REPLACE "\n$" "" out "${out}")
    string(REPLACE "${semicolon}" ";" out "${out}")
    string(REPLACE "${open}" "[" out "${out}")
    string(REPLACE "${close}" "]" out "${out}")
    if(notice)
        set(out "# ${notice}\n#\n${out}")
    endif()
    file(WRITE "${file}" "${out}")
endfunction()

if(LYI18N_MODE STREQUAL "template")
    if(NOT LYI18N_POT_FILE)
        message(FATAL_ERROR "LYI18N_POT_FILE not given")
    endif()
    normalize_template("${LYI18N_POT_FILE}" "${LYI18N_POT_NOTICE}")
elseif(LYI18N_MODE STREQUAL "update")
    if(NOT EXISTS "${LYI18N_TEMPLATE}")
        message(FATAL_ERROR "The template ${LYI18N_TEMPLATE} does not exist; build the extraction target first.")
    endif()
    set(changed 0)
    set(unchanged 0)
    foreach(po IN LISTS LYI18N_PO_FILES)
        file(SHA256 "${po}" before)
        execute_process(COMMAND "${LYI18N_MSGMERGE}" --quiet --update --previous --backup=none
                                "${po}" "${LYI18N_TEMPLATE}"
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "msgmerge failed on ${po}")
        endif()
        file(SHA256 "${po}" after)
        if(before STREQUAL after)
            message("unchanged ${po}")
            math(EXPR unchanged "${unchanged} + 1")
        else()
            message("updated ${po}")
            math(EXPR changed "${changed} + 1")
        endif()
    endforeach()
    message("${changed} updated, ${unchanged} unchanged")
elseif(LYI18N_MODE STREQUAL "statistics")
    set(compare FALSE)
    if(LYI18N_TEMPLATE AND LYI18N_MSGCMP)
        if(EXISTS "${LYI18N_TEMPLATE}")
            set(compare TRUE)
        else()
            message("No template ${LYI18N_TEMPLATE}: messages missing from a file are not counted.")
        endif()
    endif()
    foreach(po IN LISTS LYI18N_PO_FILES)
        # In the C locale, so that the counts can be read back.
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C LANGUAGE=
                                "${LYI18N_MSGFMT}" --statistics -o /dev/null "${po}"
                        RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
        string(STRIP "${text}" text)
        if(compare AND rc EQUAL 0)
            # The template's messages that the file lacks altogether (fuzzy and
            # untranslated entries count as present: msgfmt counts them already).
            execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C LANGUAGE=
                                    "${LYI18N_MSGCMP}" --use-fuzzy --use-untranslated --no-fuzzy-matching
                                    "${po}" "${LYI18N_TEMPLATE}"
                            OUTPUT_VARIABLE compared ERROR_VARIABLE compared)
            string(REGEX MATCHALL ": this message is used but not defined in " missing "${compared}")
            list(LENGTH missing missing)
            if(missing GREATER 0)
                string(REGEX REPLACE "\\.$" "" text "${text}")
                if(text MATCHES "([0-9]+) untranslated messages?")
                    math(EXPR untranslated "${CMAKE_MATCH_1} + ${missing}")
                    string(REGEX REPLACE "[0-9]+ untranslated messages?" "${untranslated} untranslated messages"
                           text "${text}")
                else()
                    if(missing EQUAL 1)
                        string(APPEND text ", 1 untranslated message")
                    else()
                        string(APPEND text ", ${missing} untranslated messages")
                    endif()
                endif()
                string(APPEND text " (${missing} missing from the file).")
            endif()
        endif()
        message("${po}: ${text}")
    endforeach()
else()
    message(FATAL_ERROR "unknown LYI18N_MODE ${LYI18N_MODE}")
endif()

#!/usr/bin/env bash
# The main job: builds the tool and runs it on the bundled example data.
set -euo pipefail
cd "$(dirname "$0")/.."

"$PWD/scripts/build.sh" > /dev/null
# Installed into a prefix of its own, as an application would ship it: the tool finds the
# library's own translated catalogs there without any environment variable.
cmake --install build --prefix build/install > /dev/null

export LC_ALL=C.UTF-8
tool=build/install/bin/lyi18n
locale=build/examples/locale
domain=lyi18n-example

echo "== Languages of the example domain"
"$tool" languages "$domain" --locale-dir "$locale"

echo
echo "== One message, a plural with arguments, in several languages"
for lang in en_US de fr pl; do
    for n in 1 3 5; do
        printf '%-6s n=%d  ' "$lang" "$n"
        "$tool" translate -d "$domain" --locale-dir "$locale" -l "$lang" \
            -p '%1 files were copied to %2.' -n "$n" -a /tmp/backup '%1 file was copied to %2.'
    done
done

echo
echo "== Contexts tell the same source text apart"
for lang in de fr; do
    printf '%-3s @action:button: ' "$lang"
    "$tool" translate -d "$domain" --locale-dir "$locale" -l "$lang" -c '@action:button' Open
    printf '%-3s @info:status:   ' "$lang"
    "$tool" translate -d "$domain" --locale-dir "$locale" -l "$lang" -c '@info:status' Open
done

echo
echo "== Language fallback: the example domain has no Swedish catalog, so the walk goes on to German"
"$tool" translate -d "$domain" --locale-dir "$locale" -l sv:de -c '@info:status' Open

echo
echo "== Semantic markup, rendered for a terminal, as plain text and as rich text"
markup='<para>Press <shortcut>ctrl+s</shortcut> to save <filename>/tmp/a b</filename></para>'
for format in term plain rich; do
    printf '%-5s ' "$format"
    "$tool" render "$markup" --format "$format"
done
for lang in de fr ja; do
    printf '%-5s ' "$lang"
    "$tool" translate --markup --format plain -d "$domain" --locale-dir "$locale" -l "$lang" -c @info \
        -a /tmp/notes.txt 'Press <shortcut>Ctrl+S</shortcut> to save <filename>%1</filename>.'
done

echo
echo "== Countries and subdivisions from the iso-codes data, in French"
{ "$tool" country DE --lang fr || true; } | head -8
"$tool" subdivision FR-01 --lang fr

echo
echo "== The zone, country and subdivision at a coordinate"
for point in "52.52 13.405" "-31.95 141.45" "30 -40" "32.5149 -117.0382"; do
    echo "-- $point"
    "$tool" locate $point --lang de
done
echo "-- 32.5149 -117.0382, Tijuana, 2 km from the border: the coarse grid alone (--grid)"
"$tool" locate 32.5149 -117.0382 --lang de --grid

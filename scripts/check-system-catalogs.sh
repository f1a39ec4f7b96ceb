#!/usr/bin/env bash
# Runs `lyi18n check` on catalogs of this machine and counts the files that `msgfmt
# --check` accepts but the check fails (each such file is listed with its errors). Usage:
#   scripts/check-system-catalogs.sh [--tool PATH] [--count N] [--step S] [--keep DIR]
# The selection is fixed by the machine's contents: every .mo file under
# /usr/share/locale/*/LC_MESSAGES/, sorted by path in the C locale, turned back into a
# .po file with msgunfmt (files that hold nothing but a header give no .po and are
# passed over), then every S-th of those (default 11) from the first, N of them
# (default 300). Prints one line per file with an error and the totals.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=build/tools/lyi18n/lyi18n
count=300
step=11
keep=
while [ $# -gt 0 ]; do
    case "$1" in
        --tool) tool=$2; shift 2 ;;
        --count) count=$2; shift 2 ;;
        --step) step=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ -n "$keep" ]; then
    dir=$keep
    mkdir -p "$dir"
else
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
fi
export LC_ALL=C.UTF-8
n=0
selected=0
checked=0
accepted=0
failed_accepted=0
refused_by_both=0
refused_by_msgfmt_only=0
for mo in $(ls /usr/share/locale/*/LC_MESSAGES/*.mo | LC_ALL=C sort); do
    [ "$selected" -lt "$count" ] || break
    lang=${mo#/usr/share/locale/}
    lang=${lang%%/*}
    po="$dir/$lang--$(basename "$mo" .mo).po"
    msgunfmt "$mo" -o "$po" 2>/dev/null || true
    [ -s "$po" ] || { rm -f "$po"; continue; }
    n=$((n + 1))
    if [ $(((n - 1) % step)) -ne 0 ]; then
        rm -f "$po"
        continue
    fi
    selected=$((selected + 1))
    msgfmt_ok=0
    msgfmt --check -o /dev/null "$po" 2>/dev/null && msgfmt_ok=1
    check_ok=0
    report=$("$tool" check "$po" 2>&1) && check_ok=1
    checked=$((checked + 1))
    if [ $msgfmt_ok = 1 ]; then
        accepted=$((accepted + 1))
        if [ $check_ok = 0 ]; then
            failed_accepted=$((failed_accepted + 1))
            echo "error in a file msgfmt --check accepts: $mo"
            echo "$report" | grep ': error: ' | head -5 | sed 's/^/    /'
        fi
    elif [ $check_ok = 0 ]; then
        refused_by_both=$((refused_by_both + 1))
    else
        refused_by_msgfmt_only=$((refused_by_msgfmt_only + 1))
        echo "passed, msgfmt --check refuses: $mo"
    fi
done
echo "catalogs checked: $checked; msgfmt --check accepts $accepted, of which lyi18n check fails $failed_accepted;" \
     "msgfmt refuses $((checked - accepted)) (lyi18n check fails $refused_by_both of them)"

#!/usr/bin/env bash
# Builds the libraries and the thread-stress program (autotests/stress) with
# ThreadSanitizer into build-tsan/ and runs it for a bounded time.
#
# Usage: scripts/run-tsan.sh [--seconds N] [--skip WHAT,...]
#   --seconds N   run time of the threads (default 20, or $LYI18N_TSAN_SECONDS)
#   --skip WHAT   leave out changing threads (languages, directories, setups, bridge),
#                 to tell the reports of one kind of change from the others
#
# Fails when ThreadSanitizer reports anything (the reports are in
# build-tsan/stress.log, and the summary lines are printed) or when a conversion's
# result differs from the single-threaded answer. Qt is not built with
# ThreadSanitizer: the library's own locks are annotated for it
# (core/messages/lyannotatedmutex_p.h), and autotests/stress/tsan.supp holds the
# suppressions for Qt's own internals. Exit code 0 with a "skipped" line when clang
# cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${LYI18N_TSAN_SECONDS:-20}
skip=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds=$2; shift 2 ;;
        --seconds=*) seconds=${1#--seconds=}; shift ;;
        --skip) skip=(--skip "$2"); shift 2 ;;
        -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

"$root/scripts/setup-deps.sh"
if ! "$root/scripts/setup-clang.sh"; then
    echo "ThreadSanitizer stage skipped: clang and libclang-rt-14-dev cannot be installed on this machine"
    exit 0
fi

build_dir=build-tsan
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=thread"
"$root/scripts/configure-clang.sh" "$build_dir" "$flags" "-fsanitize=thread"
cmake --build "$build_dir" --target lyi18n_stress

export LC_ALL=C.UTF-8 LANG=C.UTF-8
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 history_size=4 suppressions=$root/autotests/stress/tsan.supp"
log="$build_dir/stress.log"
echo "== lyi18n_stress: ${seconds} s"
status=0
# Bounded even when a report or a crash leaves the process hanging: the threads run
# for the given time, the single-threaded answers and the reports take the rest.
limit=$((seconds * 2 + 120))
# Without address-space randomisation: on kernels with many random mmap bits the
# runtime of clang 14 stops with "unexpected memory mapping".
no_aslr=()
if command -v setarch > /dev/null && setarch "$(uname -m)" -R true 2> /dev/null; then
    no_aslr=(setarch "$(uname -m)" -R)
fi
timeout --signal=KILL "$limit" "${no_aslr[@]}" \
    "$build_dir/autotests/stress/lyi18n_stress" --seconds "$seconds" "${skip[@]}" > "$log" 2>&1 || status=$?
if [ "$status" -eq 137 ]; then
    echo "   killed after $limit s: it hung (after a crash, ThreadSanitizer's handler can hang)"
fi

reports=$(grep -c '^WARNING: ThreadSanitizer:' "$log" || true)
grep -E '^(MISMATCH|  expected|  actual|[0-9]+ conversions|not changing)|^==[0-9]+==ERROR' "$log" | sed 's/^/   /' || true
echo "   exit $status, $reports ThreadSanitizer reports (log: $log)"
if [ "$reports" -gt 0 ]; then
    # Each report by the functions of the library that its two accesses are in (the
    # first frame in core/ or localedata/ of each stack), most frequent first.
    echo "   reports by the library functions involved:"
    awk -v root="$root/" '
        /^WARNING: ThreadSanitizer:/ { inreport = 1; sites = ""; seen = 0; next }
        inreport && /^  [A-Z]/ { seen = 0 }
        inreport && !seen && /#[0-9]+ / && index($0, root "core/") + index($0, root "localedata/") > 0 {
            line = $0; sub(/^ *#[0-9]+ /, "", line); sub(/\(.*/, "", line)
            sites = sites (sites == "" ? "" : " <-> ") line; seen = 1
        }
        inreport && /^SUMMARY:/ { print (sites == "" ? "(outside the library)" : sites); inreport = 0 }
    ' "$log" | sort | uniq -c | sort -rn | head -25 | sed 's/^/   /'
fi
if [ "$status" -ne 0 ] || [ "$reports" -gt 0 ]; then
    echo "ThreadSanitizer stage FAILED"
    exit 1
fi
echo "ThreadSanitizer stage passed"

#!/usr/bin/env bash
# Runs the fuzz target of a fuzz build (make fuzz builds one) for SECONDS seconds, starting from
# the seeds the tests hold, with the format's dictionary and leak checking. New inputs that reach
# new code are kept in CORPUS (default BUILD/fuzz-corpus) for the next run; a failing input is
# written into BUILD/fuzz-artifacts/ and run once more with full sanitizer reports. Arguments
# after "--" go to libFuzzer (for example -runs=N).
#
#   fuzz/run.sh BUILD SECONDS [CORPUS] [-- libFuzzer arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
    echo "usage: fuzz/run.sh BUILD SECONDS [CORPUS] [-- libFuzzer arguments]" >&2
    exit 2
fi
build=$(realpath "$1")
seconds=$2
shift 2
corpus=$build/fuzz-corpus
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    corpus=$(realpath -m "$1")
    shift
fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then
    shift
fi

target=$build/bin/rigwright_fuzz
if [ ! -x "$target" ]; then
    echo "fuzz/run.sh: $target not built (make fuzz builds it)" >&2
    exit 2
fi
seeds=$build/fuzz-seeds
artifacts=$build/fuzz-artifacts
bash fuzz/collect-seeds.sh "$seeds"
mkdir -p "$corpus" "$artifacts"

# While fuzzing, AddressSanitizer keeps no allocation stacks, does not fill new memory and holds
# freed memory back for reuse in a smaller quarantine: with the defaults it spends more time in
# its allocator than the program spends reading and writing files. It finds the same faults;
# the full report comes from the second run of a failing input below.
lean=detect_leaks=1:max_malloc_fill_size=0:malloc_context_size=0:quarantine_size_mb=64
full=detect_leaks=1:malloc_context_size=30
# Undefined behaviour already ends the program (-fno-sanitize-recover); the stack says where.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

marker=$(mktemp)
trap 'rm -f "$marker"' EXIT
status=0
# An input that takes more than 10 s is reported as a hang.
ASAN_OPTIONS=${ASAN_OPTIONS:-$lean} "$target" -max_total_time="$seconds" -timeout=10 \
    -detect_leaks=1 -print_final_stats=1 -dict=fuzz/fixturetype.dict \
    -artifact_prefix="$artifacts/" "$@" "$corpus" "$seeds" || status=$?

if [ "$status" -ne 0 ]; then
    while IFS= read -r -d '' failing; do
        echo "=== $failing once more, with full reports:"
        ASAN_OPTIONS=$full "$target" -timeout=10 "$failing" || true
    done < <(find "$artifacts" -type f -newer "$marker" -print0)
fi
exit "$status"

#!/usr/bin/env bash
# Shows that the locality test catches what it is for: each patch under
# tests/edit/locality-faults/ puts one fault back that made an edit change what it did not
# name, and tst_locality must fail with each of them. Every patch is applied alone to a
# temporary worktree of HEAD, which is built (the test only) and removed again. Exits 1 when a
# fault goes unnoticed.
#
#   bash scripts/locality-faults.sh [BUILD_TYPE]
set -euo pipefail
cd "$(dirname "$0")/.."

build_type="${1:-RelWithDebInfo}"
work="$(mktemp -d)"
tree="$work/tree"
trap 'git worktree remove --force "$tree" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
git worktree add --detach "$tree" HEAD >/dev/null

cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE="$build_type" -DRIGWRIGHT_BUILD_BENCH=OFF \
    >/dev/null
unnoticed=0
for patch in tests/edit/locality-faults/*.patch; do
    git -C "$tree" checkout -q -- .
    git -C "$tree" apply "$PWD/$patch"
    cmake --build "$tree/build" -j2 --target tst_locality >/dev/null
    if QT_QPA_PLATFORM=offscreen "$tree/build/tests/tst_locality" >"$work/run.log" 2>&1; then
        echo "NOT CAUGHT: $(basename "$patch")"
        unnoticed=1
    else
        echo "caught:     $(basename "$patch"): $(grep -m1 -o 'seed [0-9]* ([^)]*): [^:]*' \
            "$work/run.log" || echo 'failed')"
    fi
done
exit "$unnoticed"

#!/usr/bin/env bash
# Checks that every C++ source of the project is laid out as the committed .clang-format says.
# Changes nothing. Lists the files clang-format would change and exits 1 when there are any;
# exits 2 when clang-format itself cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format="${CLANG_FORMAT:-clang-format}"
folders=(core db edit export import qxf widgets channel channelset wizard modules editor app
    tools tests bench fuzz)

if ! command -v "$clang_format" >/dev/null; then
    echo "check-format: $clang_format not found (Debian package clang-format)" >&2
    exit 2
fi
# Versions lay out some constructs differently; the tree is formatted with version 14.
if ! "$clang_format" --version | grep -q 'version 14\.'; then
    echo "check-format: $("$clang_format" --version) is not version 14; results may differ" >&2
fi

present=()
for folder in "${folders[@]}"; do
    [ -d "$folder" ] && present+=("$folder")
done
mapfile -t files < <(find "${present[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "${#files[@]}" -eq 0 ]; then
    echo "check-format: no sources found" >&2
    exit 2
fi

status=0
output=$("$clang_format" --style=file --dry-run --Werror "${files[@]}" 2>&1) || status=$?
mapfile -t unformatted < <(printf '%s\n' "$output" \
    | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)

if [ "${#unformatted[@]}" -gt 0 ]; then
    echo "check-format: ${#unformatted[@]} of ${#files[@]} files are not formatted" \
        "(clang-format -i FILE):" >&2
    printf '    %s\n' "${unformatted[@]}" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" >&2
    exit 2
fi
echo "check-format: ${#files[@]} files formatted"

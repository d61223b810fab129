#!/usr/bin/env bash
# clang-format (.clang-format at the root) over our own C++ sources; build output lives outside
# these folders.  Without arguments it rewrites every file that differs; with --check it only
# lists them and exits non-zero if there are any.
#   Usage: tools/format.sh [--check]
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

folders=(model platform ui assets app tools tests bench fuzz)
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)

if ! command -v clang-format >/dev/null; then
    echo "format: clang-format is missing (tools/setup.sh installs it)"
    exit 1
fi

differ=()
for f in "${files[@]}"; do
    clang-format --style=file "$f" | cmp -s - "$f" || differ+=("$f")
done

if [ ${#differ[@]} -eq 0 ]; then
    echo "format: ${#files[@]} files match .clang-format"
    exit 0
fi

if [ "${1:-}" = --check ]; then
    printf '  %s\n' "${differ[@]}"
    echo "format: ${#differ[@]} of ${#files[@]} files differ from .clang-format ($(clang-format --version | grep -o 'version [0-9.]*'));" \
        "make format rewrites them"
    exit 1
fi

clang-format --style=file -i "${differ[@]}"
printf '  %s\n' "${differ[@]}"
echo "format: rewrote ${#differ[@]} of ${#files[@]} files"

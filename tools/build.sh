#!/usr/bin/env bash
# Configures and builds one of the three builds and says so in one line.  CMake's and the
# compiler's chatter goes to BUILD_DIR/configure.log and BUILD_DIR/build.log; a failure prints its
# whole log, and a build that succeeds with warnings prints them, so none goes unseen.
#   Usage: tools/build.sh [--target NAME] WHAT BUILD_DIR [CMAKE_CONFIGURE_ARGS...]
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

targets=()
while [ "${1:-}" = --target ]; do
    targets+=(--target "$2")
    shift 2
done
what="$1" dir="$2"
shift 2

echo "building $what ($dir)"
mkdir -p "$dir"
# The toolchain file counts only when a build folder is first configured; later runs would warn
# that it went unused.
if ! cmake --no-warn-unused-cli -S . -B "$dir" "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    echo "build: configuring $dir failed (log: $dir/configure.log)"
    exit 1
fi
grep -q 'CMake Warning' "$dir/configure.log" && cat "$dir/configure.log"

if ! cmake --build "$dir" -j"${JOBS:-$(nproc)}" "${targets[@]}" >"$dir/build.log" 2>&1; then
    cat "$dir/build.log"
    echo "build: building $dir failed (log: $dir/build.log)"
    exit 1
fi
# Progress lines ("[ 42%] Building ...") say nothing once the build is done.
if grep -q 'warning:' "$dir/build.log"; then
    grep -Ev '^\[ *[0-9]+%\] ' "$dir/build.log"
    echo "build: $dir has warnings (log: $dir/build.log)"
fi
exit 0

#!/usr/bin/env bash
# make bench: the page store's load and save times (native), then the note's start-up, memory,
# idle cost and page operations under Wine next to a minimal Win32 window.
#   NOTE_EXE=path bench/run.sh   measures another build of the note (default dist/阿禾青枫贴.exe)
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake -S . -B build/bench-native -DQF_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-native -j"$(nproc)" --target bench_pages bench_replace_window >/dev/null
echo "== page store (native, release build)"
build/bench-native/bench/native/bench_pages
echo "== what a page write leaves open to another program's change, 2 MB note (native)"
build/bench-native/bench/native/bench_replace_window
cmake --build build/win -j"$(nproc)" --target note_bench minimal_window editor_cost bench_pages_win \
    bench_replace_window_win >/dev/null
echo "== page store under Wine (CreateFileW, FlushFileBuffers, MoveFileExW)"
tools/test-env.sh wine build/win/bench/bench_pages_win.exe
echo "== what a page write leaves open to another program's change, 2 MB note, under Wine"
tools/test-env.sh wine build/win/bench/bench_replace_window_win.exe
echo "== cost of one page editor under Wine (1,000 made)"
tools/test-env.sh wine build/win/bench/editor_cost.exe
echo "== the note under Wine"
note="$(realpath "${NOTE_EXE:-dist/阿禾青枫贴.exe}")"
# wineserver's own CPU time is read from /proc: the one serving this prefix.
tools/test-env.sh bash -c '
    server=""
    for p in $(pgrep wineserver); do
        { tr "\0" "\n" <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && server=$p
    done
    wine build/win/bench/note_bench.exe "Z:$1" "Z:$PWD/build/win/bench/minimal_window.exe" "${server:-0}" ${2:-}
' _ "$note" "${QF_BENCH_ARGS:-}"

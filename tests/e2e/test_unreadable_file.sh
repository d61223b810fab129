#!/usr/bin/env bash
# The note started while another program holds its file without sharing (tools/holdfile), and
# started on a read-only file: the waiting or save notice shows on the sheet while the file
# cannot be used and goes when it can; the file keeps the stored pages and gains what was typed.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
HOLDFILE="$E2E_ROOT/build/win/tools/holdfile/holdfile.exe"
SHEET="1627 104 286 239" # the visible sheet right of the ribbon: x y w h

red_on_sheet() { count_colour "$1" $SHEET 255 0 0 25; }

# --- A file held by another program at start-up -------------------------------------------
dir="$(new_note_dir)"
write_ini "$dir" $'[内容]\n内容=one||two||three||\n总页数=3\n[自定义]\n背景=blue1'
stored="$(cat "$(ini_file "$dir")" | md5sum)"
hold_log="$dir/hold.log"
(cd "$dir" && exec wine "$HOLDFILE" "青枫贴配置.ini" 7000 >"$hold_log" 2>&1) &
hold_pid=$!
for _ in $(seq 50); do grep -q held "$hold_log" 2>/dev/null && break; sleep 0.2; done
check "another program holds the file" grep -q held "$hold_log"

start_note "$dir" || { fail "note starts while the file is held"; exit 1; }
s="$(shot held-waiting)"
n=$(red_on_sheet "$s")
check "waiting notice is on the sheet ($n red px)" [ "${n:-0}" -gt 100 ]
check "the note shows the default paper while it waits" is_paper "$(pixel "$s" 1700 150)"

click 1700 150
xdotool type --delay 40 'typed while held'
s="$(shot held-typed)"
n=$(red_on_sheet "$s")
check "waiting notice stays over the page while typing ($n red px)" [ "${n:-0}" -gt 100 ]
check "nothing is written while the file is held" [ "$(cat "$(ini_file "$dir")" | md5sum)" = "$stored" ]

wait "$hold_pid"
sleep 2
s="$(shot held-released)"
n=$(red_on_sheet "$s")
check "waiting notice is gone once the file is free ($n red px)" [ "${n:-0}" -eq 0 ]
check "the stored skin is applied once the file is free" near "$(pixel "$s" 1850 200)" 160 226 238 12
check "the file keeps the stored pages and the typed text" \
    [ "$(ini_value "$dir" 内容 内容)" = "one||two||three||typed while held||" ]
check "the file counts four pages" [ "$(ini_value "$dir" 内容 总页数)" = "4" ]
check "the file keeps its settings" [ "$(ini_value "$dir" 自定义 背景)" = "blue1" ]
n=$(count_colour "$s" 1747 325 35 16 128 128 128 12)
check "counter drawn after the pages arrive ($n px)" [ "${n:-0}" -gt 5 ]
stop_note
rm -rf "$dir"

# --- A read-only file at start-up ----------------------------------------------------------
dir="$(new_note_dir)"
write_ini "$dir" $'[内容]\n内容=one||two||three||\n总页数=3'
chmod a-w "$(ini_file "$dir")"
start_note "$dir" || { fail "note starts on a read-only file"; exit 1; }
s="$(shot readonly-start)"
n=$(red_on_sheet "$s")
check "no notice while nothing needs saving ($n red px)" [ "${n:-0}" -eq 0 ]
click 1700 200
xdotool key ctrl+End
xdotool type --delay 40 ' and more'
sleep 1
s="$(shot readonly-typed)"
n=$(red_on_sheet "$s")
check "save notice shows while the file is read-only ($n red px)" [ "${n:-0}" -gt 100 ]
check "the read-only file is left as it was" [ "$(ini_value "$dir" 内容 内容)" = "one||two||three||" ]
chmod u+w "$(ini_file "$dir")"
sleep 1.5
s="$(shot readonly-writable)"
n=$(red_on_sheet "$s")
check "save notice is gone after the next good save ($n red px)" [ "${n:-0}" -eq 0 ]
check "the file holds the stored pages and the typed text" \
    [ "$(ini_value "$dir" 内容 内容)" = "one||two||three and more||" ]
stop_note
rm -rf "$dir"
[ "$failures" -eq 0 ]

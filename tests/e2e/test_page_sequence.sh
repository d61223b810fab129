#!/usr/bin/env bash
# A fixed sequence of page actions on a 12-page note with a stored font: typing, 上一页,
# 下一页, 新建 and 删除 in the middle and on page 1.  The screen after each step and the file
# at the end must be what the recorded run of the same sequence showed and wrote
# (tests/fixtures/page-sequence/).  QF_RECORD=1 records them afresh from dist/.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
fixtures="$E2E_ROOT/tests/fixtures/page-sequence"
recording="${QF_RECORD:-}"
mkdir -p "$fixtures"

dir="$(new_note_dir)"
cp "$fixtures/start.ini" "$(ini_file "$dir")"

# The sheet as it shows on the screen (see test_note_window.sh).
SHEET="290x239+1623+104"

# Compares the sheet with the recorded one: the same pixels, or differences only where the
# caret can be (a strip at most 2 pixels wide).
screen_is() { # name
    local now="$SHOTS/sequence-$1.png" want="$fixtures/$1.png" diff="$SHOTS/sequence-$1-diff.png" n box
    sleep 0.4
    import -window root -crop "$SHEET" +repage "$now" 2>/dev/null
    if [ -n "$recording" ]; then cp "$now" "$want"; return 0; fi
    n=$(compare -metric AE "$now" "$want" "$diff" 2>&1 >/dev/null)
    [ "${n%%.*}" = 0 ] && return 0
    box=$(compare "$now" "$want" -compose src -highlight-color white -lowlight-color black miff:- 2>/dev/null |
        convert - -trim +repage -format '%w' info: 2>/dev/null)
    echo "  $1: $n pixels differ, in a strip $box wide (see $diff)"
    [ "${box:-99}" -le 2 ]
}

step() { # name, then the screen must match
    check "screen after $1" screen_is "$1"
}

start_note "$dir" || { fail "note starts"; exit 1; }
step 01-start

click 1700 200; xdotool key ctrl+End; xdotool type --delay 40 ' abc'
step 02-typed-on-12
for i in 1 2 3 4; do click 1680 333; done
step 03-back-to-8
click 1700 200; xdotool key ctrl+End; xdotool type --delay 40 ' xyz'
click 1715 333
xdotool type --delay 40 'new page'
step 04-new-after-8
for i in $(seq 1 8); do click 1680 333; done
step 05-on-page-1
click 1805 333 0.6
step 06-deleted-page-1
click 1715 333 0.6
xdotool type --delay 40 'second'
step 07-new-after-1
for i in 1 2 3; do click 1850 333; done
step 08-forward-to-5
click 1700 200; xdotool key ctrl+End; xdotool type --delay 40 '!'
for i in 1 2 3 4 5 6 7 8 9 10; do click 1850 333 0.2; done
step 09-last-page
sleep 1.5
stop_note

if [ -n "$recording" ]; then
    cp "$(ini_file "$dir")" "$fixtures/after.ini"
    echo "recorded $(ls "$fixtures" | wc -l) files in $fixtures"
else
    # Byte for byte but for 页版本, whose page identities are random.
    without_versions() { LC_ALL=C grep -av $'^\xd2\xb3\xb0\xe6\xb1\xbe=' "$1"; }
    check "file is byte for byte the recorded one (but for the page identities)" \
        cmp <(without_versions "$(ini_file "$dir")") <(without_versions "$fixtures/after.ini")
fi
rm -rf "$dir"
[ "$failures" -eq 0 ]

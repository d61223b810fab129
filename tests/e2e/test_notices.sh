#!/usr/bin/env bash
# The red notices on the sheet, read off the screen over typed text: the one-page notice for
# the whole of its 500 ms (also right after a key and a click into the page) and no red after
# it; the save notice while typing into a read-only file, off the line being typed, and gone
# once the file is writable and the next save has succeeded.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Screen rectangles (the sheet picture's left top is at 1619,99): the one-page notice at sheet
# 50,97 184x32; the save notice across the page at its foot (sheet 18,190) or its head (18,14).
NOTICE="1669 196 184 32"
FOOT="1637 289 272 28"
HEAD="1637 113 272 28"
SHEET="1623 104 290 239"
red() { # png "x y w h" -> red pixels there
    local x y w h
    read -r x y w h <<<"$2"
    count_colour "$1" "$x" "$y" "$w" "$h" 255 0 0 20
}
dark() { # png "x y w h" -> pixels of black page text there
    local x y w h
    read -r x y w h <<<"$2"
    count_colour "$1" "$x" "$y" "$w" "$h" 0 0 0 30
}
red_at_least() { [ "${1:-0}" -ge "$2" ]; }
# Differing pixels of the toolbar row (window x 99-338, y 225-240) in two screenshots.
toolbar_changes() {
    convert "$1" -crop 240x16+1664+325 +repage "$SHOTS/toolbar-a.png"
    convert "$2" -crop 240x16+1664+325 +repage "$SHOTS/toolbar-b.png"
    compare -metric AE "$SHOTS/toolbar-a.png" "$SHOTS/toolbar-b.png" null: 2>&1
}

# --- The one-page notice -------------------------------------------------------------------
dir="$(new_note_dir)"
start_note "$dir" || { fail "note starts"; exit 1; }
click 1700 130
for line in 'first line of the only page' 'second line' 'third line' 'the notice lies over this line' \
    'fifth line' 'sixth line'; do
    xdotool type --delay 15 "$line"
    xdotool key Return
done
sleep 0.5
s="$(shot notice-before)"
n=$(dark "$s" "$NOTICE")
check "typed text lies where the notice comes ($n px)" [ "${n:-0}" -gt 50 ]
check "no red before 删除 ($(red "$s" "$SHEET") px)" [ "$(red "$s" "$SHEET")" = 0 ]

# Every press on 删除 while the notice is up starts its 500 ms again, so the samples below all
# fall inside a wait.
xdotool mousemove 1805 333 click 1
s1="$(shot notice-1)"
s2="$(shot notice-2)"
xdotool click 1
xdotool key x
s3="$(shot notice-after-key)"
xdotool click 1
xdotool mousemove 1700 160 click 1 # into the page, above the notice
s4="$(shot notice-after-click)"
for s in "$s1" "$s2" "$s3" "$s4"; do
    n=$(red "$s" "$NOTICE")
    check "notice on screen over the text in $(basename "$s" .png) ($n px)" red_at_least "$n" 300
done
n=$(dark "$s4" "$NOTICE")
check "the page text still shows around the notice ($n px)" [ "${n:-0}" -gt 20 ]

# Red, bold, 16 pixels high: the ink of its eleven characters.
read -r left top right bottom count run <<<"$(ink_box "$s1" $NOTICE 255 0 0 60)"
if [ "$count" -gt 0 ]; then
    height=$((bottom - top + 1)) width=$((right - left + 1))
    check "notice text is 14-17 px high for a 16 px font ($height)" [ "$height" -ge 14 ] && [ "$height" -le 17 ]
    check "eleven 16 px characters wide ($width)" [ "$width" -ge 160 ] && [ "$width" -le 184 ]
    # Measured under Wine: strokes of the bold face average 1.85 px across, the regular 1.39.
    check "notice strokes are bold (mean run $run px)" awk -v r="$run" 'BEGIN { exit !(r >= 1.6) }'
else
    fail "notice text found for measuring"
fi

sleep 0.8
s="$(shot notice-gone)"
n=$(red "$s" "$SHEET")
check "no red left on the sheet after the notice ($n px)" [ "$n" = 0 ]
n=$(toolbar_changes "$SHOTS/notice-before.png" "$s")
check "the toolbar is as it was before the notice ($n px differ)" [ "$n" = 0 ]
check "the key pressed during the notice reached the page" grep -q 'x' <<<"$(ini_value "$dir" 内容 内容)"
check "one page still" [ "$(ini_value "$dir" 内容 总页数)" = 1 ]
stop_note
rm -rf "$dir"

# --- The save notice -----------------------------------------------------------------------
dir="$(new_note_dir)"
start_note "$dir" || { fail "note starts"; exit 1; }
ini="$(ini_file "$dir")"
click 1700 125
xdotool type --delay 15 'saved line'
sleep 0.6
chmod a-w "$ini"
xdotool type --delay 15 ' and more typed into a read-only file'
sleep 0.6
s="$(shot save-failing)"
n=$(red "$s" "$FOOT")
check "save notice on screen at the foot of the page ($n px)" red_at_least "$n" 300
n=$(red "$s" "$HEAD")
check "no red on the line being typed at the head ($n px)" [ "$n" = 0 ]
xdotool key End
xdotool type --delay 15 'x'
s="$(shot save-after-key)"
n=$(red "$s" "$FOOT")
check "save notice stays right after a key ($n px)" red_at_least "$n" 300
xdotool mousemove 1700 125 click 1
s="$(shot save-after-click)"
n=$(red "$s" "$FOOT")
check "save notice stays right after a click into the page ($n px)" red_at_least "$n" 300
check "the read-only file keeps its old text" [ "$(ini_value "$dir" 内容 内容)" = "saved line||" ]

# Typing down to the foot of the page: the notice moves to the head, out of the typed line.
xdotool key ctrl+End
for i in 1 2 3 4 5 6 7; do
    xdotool key Return
    xdotool type --delay 15 "line $i"
done
sleep 0.4
s="$(shot save-typing-at-foot)"
n=$(red "$s" "$HEAD")
check "save notice moved to the head ($n px)" red_at_least "$n" 300
n=$(red "$s" "$FOOT")
check "no red on the line being typed at the foot ($n px)" [ "$n" = 0 ]
n=$(dark "$s" "$FOOT")
check "the typed line at the foot shows ($n px)" [ "${n:-0}" -gt 20 ]

chmod u+w "$ini"
for i in $(seq 1 20); do
    grep -q 'line 7' <<<"$(ini_value "$dir" 内容 内容)" && break
    sleep 0.2
done
sleep 0.3
s="$(shot save-recovered)"
check "the next good save wrote everything" grep -q 'read-only file' <<<"$(ini_value "$dir" 内容 内容)"
n=$(red "$s" "$SHEET")
check "no red left on the sheet after the good save ($n px)" [ "$n" = 0 ]
stop_note
rm -rf "$dir"
[ "$failures" -eq 0 ]

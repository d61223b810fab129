#!/usr/bin/env bash
# The note in a synced folder: another program (another computer's copy, through a sync client)
# rewrites the file while the note runs.  Idle, the new text shows on the page within a moment
# and stays in the file; while the user types on another page, both texts stay.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
PAGE="1637 113 272 208" # the page editor on the screen: x y w h
COUNTER="1747 325 35 16"

ink() { count_colour "$1" $PAGE 0 0 0 45; }
# Writes the file the way sync clients do: a whole new file moved over the old one.
sync_in() { # dir, UTF-8 text
    local tmp="$1/.sync-tmp"
    printf '%s' "$2" | sed 's/$/\r/' | iconv -f UTF-8 -t GBK >"$tmp"
    mv -f "$tmp" "$(ini_file "$1")"
}
# Seconds (to a tenth) until the page's ink differs from a count by more than a margin.
seconds_until_ink_changes() { # before, margin, limit-seconds
    local start=$SECONDS n s tenths=0
    while [ "$tenths" -lt $(($3 * 10)) ]; do
        s="$(shot synced-wait)"
        n=$(ink "$s")
        if [ $((n > $1 ? n - $1 : $1 - n)) -gt "$2" ]; then echo "$((tenths / 10)).$((tenths % 10))"; return 0; fi
        sleep 0.1
        tenths=$((tenths + 2))
    done
    return 1
}

# --- Idle: the other side's change is taken in -------------------------------------------
dir="$(new_note_dir)"
write_ini "$dir" $'[内容]\n内容=first page||x||\n总页数=2'
start_note "$dir" || { fail "note starts"; exit 1; }
s="$(shot synced-before)"
before=$(ink "$s")
counter_before="$(convert "$s" -crop 35x16+1747+325 +repage -format '%#' info:)"
long='WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW'
sync_in "$dir" $'[内容]\n内容=first page||'"$long $long $long $long"$'||third page||\n总页数=3'
if took=$(seconds_until_ink_changes "$before" 300 5); then
    pass "the other side's text is on the page after ${took} s"
else
    fail "the other side's text is on the page"
fi
s="$(shot synced-taken-in)"
counter_after="$(convert "$s" -crop 35x16+1747+325 +repage -format '%#' info:)"
check "the counter is redrawn (2/2 -> 2/3)" [ "$counter_before" != "$counter_after" ]
n=$(count_colour "$s" $COUNTER 128 128 128 12)
check "the counter is drawn ($n px)" [ "${n:-0}" -gt 5 ]
sleep 2
check "the file keeps what the other side wrote" \
    [ "$(ini_value "$dir" 内容 内容)" = "first page||$long $long $long $long||third page||" ]
check "the file counts three pages" [ "$(ini_value "$dir" 内容 总页数)" = "3" ]
click 1700 200
xdotool key ctrl+a ctrl+c
sleep 0.5
check "the page on screen holds the other side's text" [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$long $long $long $long" ]

# --- Both sides edit at once: nothing is lost ---------------------------------------------
xdotool key ctrl+End
xdotool type --delay 40 ' typed here'
sync_in "$dir" $'[内容]\n内容=first page edited there||'"$long $long $long $long"$'||third page||\n总页数=3'
xdotool type --delay 40 ' and more'
sleep 2.5
content="$(ini_value "$dir" 内容 内容)"
check "the other side's edit is kept" grep -q 'first page edited there||' <<<"$content"
check "what was typed here is kept" grep -q "$long typed here and more||" <<<"$content"
check "no page is lost" [ "$(ini_value "$dir" 内容 总页数)" = "3" ]
shot synced-merged >/dev/null
stop_note
rm -rf "$dir"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# The note on a 1920x1080 screen: where it sits, what shows, what lets presses through, what
# drags it, the drawer filmed frame by frame, the page labels, and typed text surviving a kill.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

dir="$(new_note_dir)"
start_note "$dir" || { fail "note starts"; exit 1; }
s="$(shot note-start)"

# Visible sheet x 1623-1912, y 104-342; outside it the root shows through the magenta.
check "sheet shows paper" is_paper "$(pixel "$s" 1700 200)"
check "sheet top-left corner of paper" is_paper "$(pixel "$s" 1624 106)"
check "sheet bottom-right of paper" is_paper "$(pixel "$s" 1911 341)"
check "left margin is see-through" is_root "$(pixel "$s" 1622 200)"
check "right margin is see-through" is_root "$(pixel "$s" 1913 200)"
check "above the sheet is see-through" is_root "$(pixel "$s" 1700 103)"
check "below the sheet is see-through" is_root "$(pixel "$s" 1700 344)"
check "window corner outside sheet is see-through" is_root "$(pixel "$s" 1570 110)"
# The ribbon at x 1573-1625, y 125-156, its swallow-tail notch transparent.
check "ribbon body is red" near "$(pixel "$s" 1600 140)" 179 37 35 40
check "ribbon notch is see-through" is_root "$(pixel "$s" 1575 140)"
# Grey label text in each label's box (window y 225-240 -> screen 325-340).
for box in "上一页 1664 40" "新建 1710 26" "计数 1747 35" "删除 1799 26" "下一页 1831 40" "设置 1875 28"; do
    read -r name x w <<<"$box"
    n=$(count_colour "$s" "$x" 325 "$w" 16 128 128 128 12)
    check "label $name has grey text ($n px)" [ "${n:-0}" -gt 5 ]
done
# The counter's text is centred in its 35 pixels (window x 182-216).
read -r left top right bottom count run <<<"$(ink_box "$s" 1747 325 35 16 128 128 128 80)"
check "counter text is centred (ink from $left to $right in 1747-1781)" \
    [ "$count" -gt 0 ] && [ $(((left - 1747) - (1781 - right))) -le 3 ] && [ $(((1781 - right) - (left - 1747))) -le 3 ]

# The note in its place: paper from screen x 1623, the root just left of it.
at_rest() { is_paper "$(pixel "$1" 1624 106)" && is_root "$(pixel "$1" 1622 200)" && is_paper "$(pixel "$1" 1700 200)"; }
drag() { # x y dx dy: press, move in two steps, release
    xdotool mousemove "$1" "$2" mousedown 1 sleep 0.2 mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) sleep 0.2 \
        mousemove $(($1 + $3)) $(($2 + $4)) sleep 0.3 mouseup 1
    sleep 0.5
}
# A press on the paper (its left margin, sheet x 9) carries the whole note along.
drag 1628 200 -228 100
s="$(shot note-dragged)"
check "dragging the paper moves the note there" is_paper "$(pixel "$s" 1472 300)"
check "dragging the paper leaves its old place see-through" is_root "$(pixel "$s" 1700 200)"
drag 1400 300 228 -100
check "dragged back into place" at_rest "$(shot note-dragged-back)"
# Presses on the labels (上一页, the counter and 下一页 do nothing on a one-page note), the
# bottom strip, the page and the ribbon (released outside it, which is no click) drag nothing.
for spot in "上一页 1680 333" "counter 1764 333" "下一页 1850 333" "bottom-strip 1662 323" "page 1700 200" \
    "ribbon 1600 140"; do
    read -r name x y <<<"$spot"
    drag "$x" "$y" -200 80
    sleep 0.4 # long enough for a slide to show
    s="$(shot "no-drag-$name")"
    check "a press on the $name does not drag the note" at_rest "$s"
done
check "a release outside the ribbon is no click" near "$(pixel "$s" 1600 140)" 179 37 35 40

# A press on a magenta part reaches the window beneath: the pointer there is over the root.
eval "$(xdotool mousemove 1580 300 sleep 0.2 getmouselocation --shell)"
root_id=$(printf '%d' "$(xwininfo -root | awk '/Window id/{print $4}')")
check "magenta part lets the pointer through" [ "$WINDOW" = "$root_id" ]
eval "$(xdotool mousemove 1700 200 sleep 0.2 getmouselocation --shell)"
check "the sheet itself takes the pointer" [ "$WINDOW" != "$root_id" ]

# The file after start-up: one empty page.
check "first start writes 总页数=1" [ "$(ini_value "$dir" 内容 总页数)" = "1" ]
check "first start writes 内容=||" [ "$(ini_value "$dir" 内容 内容)" = "||" ]

# 新建 twice, 上一页, 删除, 下一页: pages as the file shows them.
click 1715 333; click 1715 333
check "新建 twice gives 3 pages" [ "$(ini_value "$dir" 内容 总页数)" = "3" ]
click 1680 333
click 1805 333
check "删除 leaves 2 pages" [ "$(ini_value "$dir" 内容 总页数)" = "2" ]
s="$(shot note-pages)"
n=$(count_colour "$s" 1747 325 35 16 128 128 128 12)
check "counter still drawn after page changes ($n px)" [ "${n:-0}" -gt 5 ]

# The drawer, filmed: frames of the ribbon's corner of the screen (x 1600-1919, y 190-349) as
# fast as ImageMagick takes them, about one every 60 ms.
frames_start() { # name
    FRAMES="$SHOTS/$1"
    rm -rf "$FRAMES"
    mkdir -p "$FRAMES"
    (
        i=0
        while [ ! -e "$FRAMES/stop" ]; do
            import -window root -crop 320x160+1600+190 +repage "$FRAMES/$(printf %04d $i).png" 2>/dev/null
            i=$((i + 1))
        done
    ) &
    FRAMER=$!
}
frames_stop() {
    touch "$FRAMES/stop"
    wait "$FRAMER"
}
# Per frame "rest labels": the sheet in its place (1 or 0), the toolbar's grey text drawn (1 or 0).
frame_states() {
    local f rest labels
    for f in "$FRAMES"/*.png; do
        rest=0 labels=0
        is_paper "$(pixel "$f" 24 10)" && is_root "$(pixel "$f" 22 10)" && rest=1
        [ "$(count_colour "$f" 64 135 240 16 128 128 128 12)" -gt 5 ] && labels=1
        echo "$rest $labels"
    done
}
moving=0 moving_labelled=0 paused=0 ended_labelled=0
# The frames of one slide: moving ones, moving ones with labels, and (after moving) ones at
# rest without labels, the pause before the labels come back.
count_frames() {
    local rest labels seen_moving=0 last=""
    while read -r rest labels; do
        if [ "$rest" = 0 ]; then
            moving=$((moving + 1)) seen_moving=1
            [ "$labels" = 1 ] && moving_labelled=$((moving_labelled + 1))
        elif [ "$seen_moving" = 1 ] && [ "$labels" = 0 ]; then
            paused=$((paused + 1))
        fi
        last="$rest $labels"
    done < <(frame_states)
    [ "$last" = "1 1" ] && ended_labelled=$((ended_labelled + 1))
}

# The ribbon acts on release: held down, nothing moves; released on it, the note slides out.
xdotool mousemove 1600 140 mousedown 1
sleep 0.6
check "ribbon held down: the note stays" at_rest "$(shot ribbon-held)"
frames_start slide-out-1
xdotool mouseup 1
sleep 1.2
frames_stop
count_frames
s="$(shot note-out)"
check "slid out: ribbon at the screen edge" near "$(pixel "$s" 1900 140)" 179 37 35 40
check "slid out: old ribbon place is see-through" is_root "$(pixel "$s" 1600 140)"
check "slid out: sheet gone from the screen" is_root "$(pixel "$s" 1700 200)"
n=$(count_colour "$s" 1664 325 250 16 128 128 128 12)
check "slid out: labels gone ($n px)" [ "${n:-0}" -eq 0 ]
frames_start slide-back-1
click 1900 140 1.5
frames_stop
count_frames
ended_labelled_back=$ended_labelled
s="$(shot note-back)"
check "slid back: sheet in place" is_paper "$(pixel "$s" 1700 200)"
n=$(count_colour "$s" 1664 325 40 16 128 128 128 12)
check "slid back: labels back ($n px)" [ "${n:-0}" -gt 5 ]
# The 200 ms pause lasts three or so frames; a slow moment of the machine may miss it, so
# up to two more round trips are filmed.
for round in 2 3; do
    [ "$paused" -gt 0 ] && break
    frames_start "slide-out-$round"
    click 1600 140 1.2
    frames_stop
    count_frames
    frames_start "slide-back-$round"
    click 1900 140 1.5
    frames_stop
    count_frames
done
check "frames caught the note away from its place ($moving frames)" [ "$moving" -gt 0 ]
check "no label drawn while the note is away or sliding ($moving_labelled of $moving frames)" [ "$moving_labelled" = 0 ]
check "labels stay away through the pause after the slide back ($paused frames at rest without them)" \
    [ "$paused" -gt 0 ]
check "the slide back ends with the labels drawn" [ "$ended_labelled_back" -gt 0 ]

# Typing with line breaks and "||" survives kill -9 and a restart.
click 1700 200
xdotool type --delay 30 'first||line'
xdotool key Return
xdotool type --delay 30 'second line'
sleep 1
stop_note
content="$(ini_value "$dir" 内容 内容)"
check "typed text reached the file before the kill" grep -q 'first' <<<"$content"
start_note "$dir" || fail "note restarts"
click 1700 200
xdotool key ctrl+a ctrl+c
sleep 0.5
got="$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')"
check "typed text is back after restart" [ "$got" = "$(printf 'first||line\nsecond line')" ]
shot note-restarted >/dev/null
stop_note
rm -rf "$dir"
[ "$failures" -eq 0 ]

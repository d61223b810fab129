#!/usr/bin/env bash
# Typing goes on while another computer's copy of the note changes the file: the page being
# typed on gets a new start while the typing pauses, then a page is added before it, then one
# is deleted before it.  Every word typed ends up in the file, on the page it was typed on, in
# the order typed, after the other side's new start.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
WORDS=80

# The stored pages as a whole: read again until the page count agrees with the pages (the
# note may be writing the file at that moment).
read_pages() { # dir -> "content<TAB>count"
    local content count items end=$((SECONDS + 5))
    while [ $SECONDS -lt $end ]; do
        content="$(ini_value "$1" 内容 内容)"
        count="$(ini_value "$1" 内容 总页数)"
        items=$(awk -F'\\|\\|' '{print NF - 1}' <<<"$content")
        if [ -n "$count" ] && [ "$items" = "$count" ]; then
            printf '%s\t%s\n' "$content" "$count"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
# Writes new pages the way a sync client brings another computer's file: a whole new file moved
# over the old one.  The other sections stay; the page identities (页版本) are left out, so the
# note pairs the pages by their texts.
sync_pages() { # dir, content, count
    local tmp="$1/.sync-tmp"
    iconv -f GBK -t UTF-8 "$(ini_file "$1")" | tr -d '\r' |
        awk -v content="$2" -v count="$3" '
            /^\[/ { inside = ($0 == "[内容]") }
            inside && index($0, "内容=") == 1 { print "内容=" content; next }
            inside && index($0, "总页数=") == 1 { print "总页数=" count; next }
            inside && (index($0, "页版本=") == 1 || index($0, "转义页=") == 1) { next }
            { print }' | sed 's/$/\r/' | iconv -f UTF-8 -t GBK >"$tmp"
    mv -f "$tmp" "$(ini_file "$1")"
}
# Waits until the note has written the file back after taking a change in: it holds this many
# pages, the first one as given, and a word typed after the change.  Returns 2 when the note
# wrote a later word over the change without taking it in.
wait_for_pages() { # dir, count, first page, word, seconds
    local end=$((SECONDS + $5)) pages
    while [ $SECONDS -lt $end ]; do
        pages="$(read_pages "$1")"
        if grep -q " $4" <<<"$pages"; then
            [ "${pages##*$'\t'}" = "$2" ] && [ "${pages%%||*}" = "$3" ] && return 0
            return 2
        fi
        sleep 0.2
    done
    return 1
}
word() { printf 'w%02d' "$1"; }
# How many words the typist has typed so far.
typed_words() { wc -l <"$progress" 2>/dev/null || echo 0; }
wait_for_words() { # count, seconds
    local end=$((SECONDS + $2))
    while [ $SECONDS -lt $end ]; do
        [ "$(typed_words)" -ge "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

dir="$(new_note_dir)"
write_ini "$dir" $'[内容]\n内容=page one||page two||\n总页数=2\n'
start_note "$dir" || { fail "note starts"; exit 1; }
click 1700 200
xdotool key ctrl+End
progress="$dir/.typed"
: >"$progress"
pause="$dir/.pause"
paused="$dir/.paused"
expected="EDITED THERE. page two"
for i in $(seq -w 1 $WORDS); do expected+=" w$i"; done
# The typist: steady words, each one logged once sent; it stops between two words while asked to.
(
    for i in $(seq -w 1 $WORDS); do
        if [ -e "$pause" ]; then
            touch "$paused"
            while [ -e "$pause" ]; do sleep 0.05; done
            rm -f "$paused"
        fi
        xdotool type --delay 30 " w$i"
        echo "w$i" >>"$progress"
        sleep 0.1
    done
) &
typist=$!
page_ink() { count_colour "$(shot typing-ink)" 1637 113 272 208 0 0 0 45; }

# Sends a change of the pages (add: a page in front; delete: page one) until the note takes it
# in; prints the number of words typed when it was sent.  A save of the note under way when
# the file is moved in writes over it (the note reads, checks, then replaces the file); that
# is told, and the change is sent again, as the other computer would send its next change.
send_change() { # add|delete
    local content count attempt at rc
    for attempt in 1 2 3; do
        IFS=$'\t' read -r content count < <(read_pages "$dir")
        if [ "$1" = add ]; then
            sync_pages "$dir" "inserted page||$content" $((count + 1))
            count=$((count + 1))
        else
            sync_pages "$dir" "${content/page one||/}" $((count - 1))
            count=$((count - 1))
        fi
        at=$(typed_words)
        wait_for_pages "$dir" "$count" "inserted page" "$(word $((at + 2)))" 10
        rc=$?
        [ $rc = 0 ] && { echo "$at"; return 0; }
        [ $rc = 2 ] || return 1
        echo "note: the file moved in after word $at was written over by a save under way; sent again" >&2
    done
    return 1
}

# The other side puts a new start on the page being typed on while the typing pauses: the note
# takes it in (nothing typed since its last save), and the caret stays after the last word.
wait_for_words 6 30 || fail "the typist started"
touch "$pause"
end=$((SECONDS + 10))
until [ -e "$paused" ] && grep -q " $(word "$(typed_words)")||" <<<"$(read_pages "$dir")"; do
    [ $SECONDS -lt $end ] || break
    sleep 0.1
done
before=$(page_ink)
IFS=$'\t' read -r content count < <(read_pages "$dir")
sync_pages "$dir" "${content/page two/EDITED THERE. page two}" "$count"
end=$((SECONDS + 10))
while n=$(page_ink) && [ $((n > before ? n - before : before - n)) -le 150 ] && [ $SECONDS -lt $end ]; do
    sleep 0.1
done
shot typing-page-edited >/dev/null
check "the other side's new start is on the page typed on ($before -> $n dark px)" \
    [ $((n > before ? n - before : before - n)) -gt 150 ]
edited_at=$(typed_words)
rm -f "$pause"

wait_for_words $((edited_at + 4)) 30
if added_at=$(send_change add); then
    pass "the page added before is taken in while typing (after word $added_at)"
else
    fail "the page added before is taken in while typing"
fi
shot typing-page-added >/dev/null

wait_for_words $((${added_at:-10} + 10)) 30
if deleted_at=$(send_change delete); then
    pass "the page deleted before is taken in while typing (after word $deleted_at)"
else
    fail "the page deleted before is taken in while typing"
fi
check "typing went on after both changes (${deleted_at:-?} of $WORDS words typed by then)" [ "${deleted_at:-$WORDS}" -lt "$WORDS" ]

wait "$typist"
# Every word typed reaches the file, on the page it was typed on.
want="inserted page||$expected||"
end=$((SECONDS + 10))
while [ $SECONDS -lt $end ]; do
    content="$(read_pages "$dir" | cut -f1)"
    [ "$content" = "$want" ] && break
    sleep 0.2
done
s="$(shot typing-during-sync)"
if [ "$content" = "$want" ]; then
    pass "all $WORDS words are in the file, in order, on the page typed on"
else
    missing=0
    for i in $(seq -w 1 $WORDS); do grep -q " w$i\b" <<<"$content" || missing=$((missing + 1)); done
    fail "all $WORDS words are in the file, in order, on the page typed on ($missing missing): $content"
fi
check "the file counts two pages" [ "$(ini_value "$dir" 内容 总页数)" = "2" ]
n=$(count_colour "$s" 1637 113 272 208 0 0 0 45)
check "the page on screen shows the typing ($n dark px)" [ "${n:-0}" -gt 500 ]
stop_note
rm -rf "$dir"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Leaving the note while its file cannot be written (another program holds it without sharing,
# tools/holdfile): 退出程序 asks, and "否" leaves the unsaved text in 青枫贴恢复.ini, which the
# next start takes in and moves to 青枫贴历史; "是" waits and the note saves and ends by
# itself once the file is free; the end of the Windows session (tools/winmsg) asks nothing and
# leaves the recovery file too.  Then a file that Notepad saved as UTF-8 without a BOM: shown
# at start-up, taken in while running, and saved again in the ANSI code page with every
# character kept.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
HOLDFILE="$E2E_ROOT/build/win/tools/holdfile/holdfile.exe"
WINMSG="$E2E_ROOT/build/win/tools/winmsg/winmsg.exe"
RECOVERY_NAME="青枫贴恢复.ini"
HISTORY_NAME="青枫贴历史"
PAGE="1637 113 272 208" # the page editor on the screen: x y w h
DIALOG_TITLE="青枫贴"

ink() { count_colour "$1" $PAGE 0 0 0 45; }

# Polls a command until it succeeds: limit in seconds.
wait_until() { # seconds command...
    local end=$((SECONDS + $1))
    shift
    while ! "$@"; do
        [ $SECONDS -ge "$end" ] && return 1
        sleep 0.2
    done
}

# The pages of a note file as a JSON list, read as the note reads them: GBK (strict), 内容 split
# on "||" once decoded, pages listed in 转义页 (when their CRC-32 still matches) unescaped.
# Prints "not-gbk" when the bytes are no GBK text.
file_pages() { # file
    python3 - "$1" <<'EOF'
import json, re, sys, zlib
data = open(sys.argv[1], 'rb').read()
try:
    text = data.decode('gbk')
except UnicodeDecodeError:
    print('not-gbk'); sys.exit()
section, values = None, {}
for line in text.replace('\r\n', '\n').split('\n'):
    s = line.strip()
    if s.startswith('['):
        section = s[1:s.index(']')] if ']' in s else s[1:]
        continue
    if section == '内容' and '=' in s and s.split('=', 1)[0].strip() not in values:
        k, v = s.split('=', 1)
        values[k.strip()] = v.strip()
items = values.get('内容', '').split('||')
if items and items[-1] == '':
    items.pop()
count = values.get('总页数', '')
if count.isdigit() and int(count) > 0:
    items = items[:int(count)]
escaped = set()
for entry in filter(None, values.get('转义页', '').split(',')):
    number, _, crc = entry.partition(':')
    n = int(number) - 1
    if n < len(items) and (not crc or int(crc, 16) == zlib.crc32(items[n].encode('gbk'))):
        escaped.add(n)
def unescape(item):
    simple = {'\\': '\\', 'p': '|', 'r': '\r', 'n': '\n', 't': '\t'}
    out, i = [], 0
    while i < len(item):
        c = item[i]
        if c == '\\' and i + 1 < len(item):
            d = item[i + 1]
            if d in simple:
                out.append(simple[d]); i += 2; continue
            if d == 'u' and re.fullmatch('[0-9A-Fa-f]{4}', item[i + 2:i + 6]):
                out.append(chr(int(item[i + 2:i + 6], 16))); i += 6; continue
        out.append(c); i += 1
    return ''.join(out).encode('utf-16-le', 'surrogatepass').decode('utf-16-le')
pages = [unescape(p) if n in escaped else p for n, p in enumerate(items)]
print(json.dumps(pages, ensure_ascii=False))
EOF
}
pages_json() { python3 -c 'import json, sys; print(json.dumps(sys.argv[1:], ensure_ascii=False))' "$@"; }
# How many times a section header stands in the file, in GBK and in UTF-8 bytes: "gbk utf8".
section_count() { # file name
    local gbk utf8
    gbk=$(grep -caF "$(printf '[%s]' "$2" | iconv -f UTF-8 -t GBK)" "$1")
    utf8=$(grep -caF "[$2]" "$1")
    echo "$gbk $utf8"
}

# Another program holds the note file without sharing until release_hold.
HOLD_PID=""
hold_file() { # dir
    local log="$1/hold.log"
    rm -f "$log"
    (cd "$1" && exec wine "$HOLDFILE" "$INI_NAME" 600000 >"$log" 2>&1) &
    HOLD_PID=$!
    wait_until 15 grep -qs held "$log"
}
file_is_free() { (cd "$1" && wine "$HOLDFILE" "$INI_NAME" 0 >/dev/null 2>&1); }
release_hold() { # dir
    [ -n "$HOLD_PID" ] && kill "$HOLD_PID" 2>/dev/null && wait "$HOLD_PID" 2>/dev/null
    HOLD_PID=""
    wait_until 10 file_is_free "$1"
}

# The message box, as the window manager of Windows sees it: "left top right bottom", its
# texts in DIALOG_TEXTS, and the "否"/"是" buttons' centres in NO_AT / YES_AT.
DIALOG_BOX="" DIALOG_TEXTS="" NO_AT="" YES_AT=""
find_dialog() {
    local out
    out="$(wine "$WINMSG" dialog "$DIALOG_TITLE" 2>/dev/null | tr -d '\r')" || return 1
    DIALOG_BOX="$(awk '$1=="box"{print $2, $3, $4, $5; exit}' <<<"$out")"
    DIALOG_TEXTS="$(awk '$1=="child"{$1=$2=$3=$4=$5=""; sub(/^ +/, ""); print}' <<<"$out")"
    NO_AT="$(awk '$1=="child" && $6 ~ /^否/{print int(($2+$4)/2), int(($3+$5)/2); exit}' <<<"$out")"
    YES_AT="$(awk '$1=="child" && $6 ~ /^是/{print int(($2+$4)/2), int(($3+$5)/2); exit}' <<<"$out")"
    [ -n "$DIALOG_BOX" ]
}
# A dialog on the screen at a box: most of it in the dialog's face colour (neither the root
# colour nor the note's paper), with dark text pixels in it.  "face-px dark-px total".
DIALOG_FACE="240 240 240"
dialog_pixels() { # png "left top right bottom"
    local l t r b w h face dark
    read -r l t r b <<<"$2"
    w=$((r - l)) h=$((b - t))
    read -r fr fg fb <<<"$DIALOG_FACE"
    face=$(count_colour "$1" "$l" "$t" "$w" "$h" "$fr" "$fg" "$fb" 3)
    dark=$(count_colour "$1" "$l" "$t" "$w" "$h" 0 0 0 30)
    echo "${face:-0} ${dark:-0} $((w * h))"
}
dialog_shows() { # png box
    local face dark total
    read -r face dark total <<<"$(dialog_pixels "$1" "$2")"
    [ "$face" -gt $((total / 2)) ] && [ "$dark" -gt 100 ]
}

# The settings window's exit button: the window opens at 1475,130; its client area is found by
# the blue swatch's fill (as test_settings.sh does).
press_exit_button() {
    local s bx by
    click 1880 333 1.5 # 设置
    s="$(shot exit-settings)"
    read -r bx by <<<"$(convert "$s" -crop 306x182+1475+130 +repage txt:- 2>/dev/null | grep -i -m1 '#8080FF' |
        sed -E 's/^([0-9]+),([0-9]+):.*/\1 \2/' | awk '{print $1 + 1475, $2 + 130}')"
    [ -n "${bx:-}" ] || return 1
    click $((bx - 105 + 267)) $((by - 80 + 86)) 0.2 # 退出程序
}
no_dialog() { ! find_dialog; }
note_gone() { ! kill -0 "$NOTE_PID" 2>/dev/null; }
page_text() { # the text of the page on screen, through the clipboard
    click 1700 200 0.3
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard 2>/dev/null
}
file_has_pages() { [ "$(file_pages "$1")" = "$2" ]; }
in_history() { [ -f "$1/$HISTORY_NAME/$RECOVERY_NAME" ]; }
no_recovery_beside() { [ ! -e "$1/$RECOVERY_NAME" ]; }
cleanup() {
    [ -n "$HOLD_PID" ] && kill "$HOLD_PID" 2>/dev/null && wait "$HOLD_PID" 2>/dev/null
    stop_note
}
trap cleanup EXIT

LINE1="first line saved"
LINE2="second line held back"
LINE3="third line saved"
LINE4="fourth line waits"

# --- 退出程序 while the file is held: the question, "否", the recovery file ----------------
t0=$SECONDS
dir="$(new_note_dir)"
ini="$(ini_file "$dir")"
start_note "$dir" || { fail "note starts"; exit 1; }
click 1700 200
xdotool type --delay 30 "$LINE1"
check "the first line is saved" wait_until 10 file_has_pages "$ini" "$(pages_json "$LINE1")"
check "another program holds the file" hold_file "$dir"
xdotool key Return
xdotool type --delay 30 "$LINE2"
typed_ink=$(ink "$(shot exit-typed)")
check "press 退出程序" press_exit_button
asked_at=$(date +%s%3N)
check "the question shows (a message box titled $DIALOG_TITLE)" wait_until 15 find_dialog
waited=$(($(date +%s%3N) - asked_at))
check "the question comes after about 3 s of retrying ($waited ms)" eval '[ "$waited" -ge 2500 ] && [ "$waited" -le 10000 ]'
s="$(shot exit-question)"
read -r face dark total <<<"$(dialog_pixels "$s" "$DIALOG_BOX")"
check "the question is on the screen at $DIALOG_BOX ($face of $total px face colour, $dark px text)" \
    dialog_shows "$s" "$DIALOG_BOX"
check "the question begins with the reason ($(grep -m1 '^无法' <<<"$DIALOG_TEXTS"))" \
    grep -q '^无法保存：配置文件被占用' <<<"$DIALOG_TEXTS"
check "the question says the text is in a recovery file" grep -q '恢复文件' <<<"$DIALOG_TEXTS"
check "the recovery file is written before the question" [ -f "$dir/$RECOVERY_NAME" ]
if [ -n "$NO_AT" ]; then click $NO_AT 0.2; else xdotool key n; fi
code=running
wait_until 10 note_gone && { wait "$NOTE_PID" 2>/dev/null; code=$?; }
check "否 ends the program with exit code 0 ($code)" [ "$code" = 0 ]
stop_note
check "the held file keeps only the first line" file_has_pages "$ini" "$(pages_json "$LINE1")"
check "青枫贴恢复.ini holds both lines" \
    file_has_pages "$dir/$RECOVERY_NAME" "$(pages_json "$LINE1"$'\r\n'"$LINE2")"
check "another program lets go of the file" release_hold "$dir"

start_note "$dir" || { fail "note starts again"; exit 1; }
both="$(pages_json "$LINE1"$'\r\n'"$LINE2")"
check "the next start saves both lines into the note file" wait_until 10 file_has_pages "$ini" "$both"
check "the recovery file leaves the note's folder" wait_until 10 no_recovery_beside "$dir"
check "the recovery file is kept in $HISTORY_NAME" in_history "$dir"
s="$(shot exit-taken-in)"
n=$(ink "$s")
check "the page shows the ink of both lines ($n px; $typed_ink px when typed)" \
    eval '[ "$n" -gt $((typed_ink * 9 / 10)) ] && [ "$n" -lt $((typed_ink * 11 / 10 + 20)) ]'
read -r _ top _ bottom _ _ <<<"$(ink_box "$s" $PAGE 0 0 0 45)"
check "the ink spans two lines (rows $top-$bottom)" [ $((bottom - top)) -gt 18 ]
check "the page holds every typed character" [ "$(page_text | tr -d '\r')" = "$LINE1"$'\n'"$LINE2" ]
echo "   (question and 否: $((SECONDS - t0)) s)"

# --- "是": wait, the file comes free, the note saves and ends by itself -------------------
t0=$SECONDS
xdotool key ctrl+End Return
xdotool type --delay 30 "$LINE3"
three="$(pages_json "$LINE1"$'\r\n'"$LINE2"$'\r\n'"$LINE3")"
check "the third line is saved" wait_until 10 file_has_pages "$ini" "$three"
check "another program holds the file again" hold_file "$dir"
xdotool key Return
xdotool type --delay 30 "$LINE4"
check "press 退出程序 again" press_exit_button
check "the question shows again" wait_until 15 find_dialog
check "the recovery file is written before the question" [ -f "$dir/$RECOVERY_NAME" ]
if [ -n "$YES_AT" ]; then click $YES_AT 0.1; else xdotool key y; fi
check "another program lets go of the file" release_hold "$dir"
ended_or_asked() { note_gone || find_dialog; }
wait_until 15 ended_or_asked
check "after 是 the note saves and ends by itself, without asking again" eval 'note_gone && no_dialog'
stop_note
check "the file holds all four lines" \
    file_has_pages "$ini" "$(pages_json "$LINE1"$'\r\n'"$LINE2"$'\r\n'"$LINE3"$'\r\n'"$LINE4")"
check "no recovery file is left beside the note" no_recovery_beside "$dir"
echo "   (是 and the wait: $((SECONDS - t0)) s)"
rm -rf "$dir"

# --- The end of the Windows session: no question, the recovery file ----------------------
t0=$SECONDS
dir="$(new_note_dir)"
ini="$(ini_file "$dir")"
start_note "$dir" || { fail "note starts for the session end"; exit 1; }
click 1700 200
xdotool type --delay 30 "$LINE1"
check "the first line is saved" wait_until 10 file_has_pages "$ini" "$(pages_json "$LINE1")"
check "another program holds the file" hold_file "$dir"
xdotool key Return
xdotool type --delay 30 "$LINE2"
wine "$WINMSG" endsession >"$dir/endsession.log" 2>&1 &
sender=$!
asked=0 shots=0
while kill -0 "$sender" 2>/dev/null; do
    s="$(shot session-end-$shots)"
    shots=$((shots + 1))
    find_dialog && asked=1 && break
    # Where the question stood earlier on this screen, or the middle of the screen.
    dialog_shows "$s" "${DIALOG_BOX:-760 440 1160 640}" && asked=1 && break
done
wait "$sender"
code=$?
check "the note answers WM_QUERYENDSESSION and WM_ENDSESSION ($(tr -d '\r' <"$dir/endsession.log" | tr '\n' ' '))" \
    eval '[ "$code" = 0 ] && grep -q "query 1" "$dir/endsession.log" && grep -q "end 0" "$dir/endsession.log"'
s="$(shot session-ended)"
read -r face dark total <<<"$(dialog_pixels "$s" "${DIALOG_BOX:-760 440 1160 640}")"
check "no question at the session end ($shots screens looked at; $face face px afterwards)" \
    eval '[ "$asked" = 0 ] && no_dialog && [ "$face" -lt $((total / 10)) ]'
check "the held file keeps only the first line" file_has_pages "$ini" "$(pages_json "$LINE1")"
check "青枫贴恢复.ini holds both lines" \
    file_has_pages "$dir/$RECOVERY_NAME" "$(pages_json "$LINE1"$'\r\n'"$LINE2")"
stop_note # Windows ends the program once the session ends
check "another program lets go of the file" release_hold "$dir"
start_note "$dir" || { fail "note starts after the session end"; exit 1; }
check "the next start saves both lines into the note file" \
    wait_until 10 file_has_pages "$ini" "$(pages_json "$LINE1"$'\r\n'"$LINE2")"
check "the recovery file leaves the note's folder" wait_until 10 no_recovery_beside "$dir"
check "the recovery file is kept in $HISTORY_NAME" in_history "$dir"
check "the page holds every typed character" [ "$(page_text | tr -d '\r')" = "$LINE1"$'\n'"$LINE2" ]
stop_note
rm -rf "$dir"
echo "   (session end: $((SECONDS - t0)) s)"

# --- A file Notepad saved as UTF-8 without a BOM (Windows 10 and 11) ----------------------
t0=$SECONDS
U1="中文便签 😀"
U2="한국어 페이지"
U3="混合 中文 😀 한국 abc"
U2_EDITED="한국어 페이지 고침 中文 😀"
U2_NOTEPAD="메모장 中文 😀 한국"
# The note's own form of these pages, GBK with the characters GBK lacks escaped: the look of
# the pages drawn from it is the one the UTF-8 file must give.
write_own_form() { # dir pages...
    local dir="$1"
    shift
    python3 - "$(ini_file "$dir")" "$@" <<'EOF'
import sys, zlib
items, escaped = [], []
for n, page in enumerate(sys.argv[2:], 1):
    try:
        items.append(page.encode('gbk'))
    except UnicodeEncodeError:
        units = page.encode('utf-16-le', 'surrogatepass')
        text = ''
        for i in range(0, len(units), 2):
            c = chr(int.from_bytes(units[i:i + 2], 'little'))
            try:
                c.encode('gbk'); text += c
            except UnicodeEncodeError:
                text += '\\u%04X' % ord(c)
        items.append(text.encode('gbk'))
        escaped.append('%d:%08X' % (n, zlib.crc32(items[-1])))
out = '[内容]\r\n'.encode('gbk') + '内容='.encode('gbk') + b''.join(i + b'||' for i in items) + b'\r\n'
out += ('总页数=%d\r\n' % len(items)).encode('gbk')
if escaped:
    out += ('转义页=' + ','.join(escaped) + '\r\n').encode('gbk')
open(sys.argv[1], 'wb').write(out)
EOF
}
write_utf8() { # file, UTF-8 text with \n line ends -> UTF-8 with CRLF, no BOM (as Notepad saves)
    printf '%s\n' "$2" | sed 's/$/\r/' >"$1"
}
notepad_utf8() { # file
    iconv -f UTF-8 -t UTF-8 "$1" >/dev/null && [ "$(head -c 3 "$1" | xxd -p)" != efbbbf ] &&
        [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ] && grep -qxF "内容=$U1||$U2||$U3||"$'\r' "$1" &&
        grep -qxF "总页数=3"$'\r' "$1"
}
notepad_edit() { # file page-number new-text: the file decoded as GBK, re-saved as UTF-8
    local tmp
    tmp="$(dirname "$1")/.notepad-tmp"
    python3 - "$1" "$2" "$3" "$tmp" 2>/dev/null <<'EOF' || return 1
import sys
path, n, new, tmp = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
lines = open(path, 'rb').read().decode('gbk').split('\r\n')
section = None
for i, line in enumerate(lines):
    if line.startswith('['):
        section = line[1:line.index(']')]
    elif section == '内容' and line.startswith('内容='):
        items = line[3:].split('||')
        items[n - 1] = new
        lines[i] = '内容=' + '||'.join(items)
        break
open(tmp, 'wb').write('\r\n'.join(lines).encode('utf-8'))
EOF
    mv -f "$tmp" "$1"
}
utf8_note() { # pages... -> the text of a note file holding them
    local joined="" p
    for p in "$@"; do joined+="$p||"; done
    printf '[内容]\n内容=%s\n总页数=%d\n[自定义]\n背景=white1\n' "$joined" $#
}
# The page shown, cut from a screenshot, and how many of its pixels differ from another.
first_page() { click 1680 333 0.3; click 1680 333 0.3; click 1680 333 0.5; } # 上一页 to page 1 of 3
page_crop() { convert "$1" -crop 272x208+1637+113 +repage "$2"; }
differing() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# The look of each page drawn from the note's own form, 下一页 through all three.
dir="$(new_note_dir)"
write_own_form "$dir" "$U1" "$U2" "$U3"
start_note "$dir" || { fail "note starts on its own form of the pages"; exit 1; }
first_page
for i in 1 2 3; do
    page_crop "$(shot utf8-reference-$i)" "$SHOTS/utf8-reference-$i-page.png"
    click 1850 333 0.5 # 下一页
done
# What judges the saved UTF-8 note below reads this note's own file as the note does.
click 1715 333 # 新建
check "the pages of the note's own file read back as written" \
    wait_until 10 file_has_pages "$(ini_file "$dir")" "$(pages_json "$U1" "$U2" "$U3" "")"
stop_note
rm -rf "$dir"

dir="$(new_note_dir)"
ini="$(ini_file "$dir")"
write_utf8 "$ini" "$(utf8_note "$U1" "$U2" "$U3")"
check "the file is UTF-8 (iconv reads it) without a BOM, with the pages and CRLF" notepad_utf8 "$ini"
start_note "$dir" || { fail "note starts on a UTF-8 file"; exit 1; }
first_page
for i in 1 2 3; do
    s="$(shot utf8-start-$i)"
    page_crop "$s" "$SHOTS/utf8-start-$i-page.png"
    n=$(ink "$s")
    d=$(differing "$SHOTS/utf8-start-$i-page.png" "$SHOTS/utf8-reference-$i-page.png")
    check "page $i of the UTF-8 file has ink ($n px) and looks as drawn from GBK ($d px differ)" \
        eval '[ "${n:-0}" -gt 100 ] && [ "${d:-99999}" -lt 60 ]'
    click 1850 333 0.5 # 下一页
done
# The note saves once what it read differs from its own form: a 新建 writes in any case.
click 1715 333 # 新建
own="$(pages_json "$U1" "$U2" "$U3" "")"
check "the first save writes every character, in GBK" wait_until 10 file_has_pages "$ini" "$own"
cp "$ini" "$SHOTS/utf8-first-save.ini" # for a look when this part fails
read -r gbk utf8 <<<"$(section_count "$ini" 内容)"
check "the saved file has one [内容] section (GBK: $gbk, UTF-8: $utf8)" eval '[ "$gbk" = 1 ] && [ "$utf8" = 0 ]'
content="$(ini_value "$dir" 内容 内容)"
check "😀 is stored as \\uD83D\\uDE00 and 한국 as \\uD55C\\uAD6D" \
    eval 'grep -qi "\\\\uD83D\\\\uDE00" <<<"$content" && grep -qi "\\\\uD55C\\\\uAD6D" <<<"$content"'
check "the saved file keeps its settings" [ "$(ini_value "$dir" 自定义 背景)" = "white1" ]
click 1805 333 # 删除 the empty page again

# While running: Notepad saves the file as UTF-8 again, with page 2 edited.
wait_until 10 file_has_pages "$ini" "$(pages_json "$U1" "$U2" "$U3")"
first_page
click 1850 333 0.5 # 下一页: page 2 on the screen
before="$(shot utf8-before-edit)"
before_ink=$(ink "$before")
tmp="$dir/.notepad-tmp"
write_utf8 "$tmp" "$(utf8_note "$U1" "$U2_EDITED" "$U3")"
mv -f "$tmp" "$ini"
edit_shows() { local n; n=$(ink "$(shot utf8-edit)"); [ $((n - before_ink)) -gt 100 ]; }
check "the edit in the UTF-8 file shows on the page" wait_until 8 edit_shows
check "the page holds the edited text" [ "$(page_text | tr -d '\r')" = "$U2_EDITED" ]
xdotool key ctrl+End
xdotool type --delay 30 "!"
check "the next save keeps every character" \
    wait_until 10 file_has_pages "$ini" "$(pages_json "$U1" "$U2_EDITED!" "$U3")"
read -r gbk utf8 <<<"$(section_count "$ini" 内容)"
check "the file has one [内容] section (GBK: $gbk, UTF-8: $utf8)" eval '[ "$gbk" = 1 ] && [ "$utf8" = 0 ]'

# While running: the note's own file opened in Notepad, page 2 typed over and saved as UTF-8;
# every other key stays as it was, 转义页 and 页版本 among them, so pages 1 and 3 keep their
# \uXXXX escapes (and 😀 with them) in a file that could now hold 😀 itself.
page_crop "$(shot utf8-before-notepad)" "$SHOTS/utf8-before-notepad-page.png"
notepad_edit "$ini" 2 "$U2_NOTEPAD"
check "Notepad's file is UTF-8 and keeps 转义页" \
    eval 'iconv -f UTF-8 -t UTF-8 "$ini" >/dev/null 2>&1 && grep -q "^转义页=" "$ini" && grep -qF "$U2_NOTEPAD||" "$ini"'
page_changed() {
    page_crop "$(shot utf8-notepad)" "$SHOTS/utf8-notepad-page.png"
    [ "$(differing "$SHOTS/utf8-notepad-page.png" "$SHOTS/utf8-before-notepad-page.png")" -gt 100 ]
}
check "the Notepad edit shows on the page" wait_until 8 page_changed
check "the page holds the Notepad edit" [ "$(page_text | tr -d '\r')" = "$U2_NOTEPAD" ]
first_page
check "page 1 still holds 😀 (its escape read as one)" [ "$(page_text | tr -d '\r')" = "$U1" ]
xdotool key ctrl+End
xdotool type --delay 30 "!"
check "the next save keeps every character" \
    wait_until 10 file_has_pages "$ini" "$(pages_json "$U1!" "$U2_NOTEPAD" "$U3")"
stop_note
rm -rf "$dir"
echo "   (UTF-8 file: $((SECONDS - t0)) s)"
[ "$failures" -eq 0 ]

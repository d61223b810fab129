#!/usr/bin/env bash
# Two computers sharing the note through a real sync engine (Syncthing), both typing at once.
#
# Each computer, A and B, is a Wine prefix of its own (build/wineprefix-A, -B, initialised once
# like tools/test-env.sh does), an Xvfb display of its own and a folder of its own holding a copy
# of the exe and 青枫贴配置.ini, with the real note running in it.  Two Syncthing instances
# (homes under build/two-computers/) share the two folders with each other over 127.0.0.1 only:
# no discovery, relays, NAT traversal, usage or crash reports; each knows the other at a static
# tcp://127.0.0.1:PORT address.  xdotool types unique words (q<side><n>z) into each note.
#
# A scenario starts both notes on a small note that both sides hold in sync, types, then waits
# until Syncthing settles (both folders idle, each side 100 % complete for the other, the two
# files byte-identical, no index or change event for a quiet spell, all read through the REST
# interface, with a time limit) and counts every typed word in each side's file.  A word found
# only in a sync-conflict copy (青枫贴配置.sync-conflict-*.ini) counts as lost: the note does not
# show it.  A scenario passes when both files keep every word once and are the same.
#
#   control    A types a line, B only watches (checks the harness: nothing may be lost)
#   same-page  both type a line on the same page at once
#   bursts     both type on different pages in short bursts for BURST seconds
#   add-page   A adds a page (新建) before the page B is typing on, and types on it
#   delete     A deletes a page (删除) while B types on another page
#
# Usage: test_two_computers.sh [--runs N] [--burst SECONDS]   (make test: 1 run, 10 s bursts;
# make soak: 10 runs, 30 s bursts, with a summary of the runs).  Logs and screenshots go to
# build/two-computers/ and build/e2e-shots/.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
runs=1
burst=10
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --burst) burst="$2"; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--burst SECONDS]" >&2; exit 2 ;;
    esac
done

WORK="$E2E_ROOT/build/two-computers"
FOLDER_ID="qingfengtie"
API_KEY="qf-two-computers-test-key"
SIDES=(A B)
declare -A DISP XVFB PREFIX DIR HOME_DIR GUI LISTEN DEVICE SYNC_PID NOTE EVENT_ID
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=zh_CN.UTF-8
export STNOUPGRADE=1 STNORESTART=1

other() { [ "$1" = A ] && echo B || echo A; }

# --- Tearing down, also on failure -----------------------------------------------------------
TYPISTS=()
cleanup() {
    local s p
    for p in "${TYPISTS[@]}"; do kill "$p" 2>/dev/null; done
    for s in "${SIDES[@]}"; do
        stop_side_note "$s"
        if [ -n "${SYNC_PID[$s]:-}" ]; then
            kill "${SYNC_PID[$s]}" 2>/dev/null
            wait "${SYNC_PID[$s]}" 2>/dev/null
        fi
        if [ -n "${PREFIX[$s]:-}" ]; then
            WINEPREFIX="${PREFIX[$s]}" wineserver -k >/dev/null 2>&1
            WINEPREFIX="${PREFIX[$s]}" wineserver -w >/dev/null 2>&1
        fi
        if [ -n "${XVFB[$s]:-}" ]; then
            kill "${XVFB[$s]}" 2>/dev/null
            wait "${XVFB[$s]}" 2>/dev/null
        fi
        SYNC_PID[$s]="" XVFB[$s]="" PREFIX[$s]=""
    done
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# --- A computer: display, Wine prefix, folder ------------------------------------------------
start_display() { # side
    local fifo num
    fifo="$(mktemp -u)"; mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -ac 3>"$fifo" >/dev/null 2>&1 &
    XVFB[$1]=$!
    read -r -t 20 num <"$fifo" || { rm -f "$fifo"; return 1; }
    rm -f "$fifo"
    DISP[$1]=":$num"
}

# Runs a command on a side's computer: its display and its Wine prefix.
on() { # side command...
    local s="$1"; shift
    DISPLAY="${DISP[$s]}" WINEPREFIX="${PREFIX[$s]}" "$@"
}

start_wine() { # side (PREFIX set)
    local s="$1"
    mkdir -p "${PREFIX[$s]}"
    on "$s" wineserver -p
    if [ ! -f "${PREFIX[$s]}/.qf-configured" ]; then
        on "$s" wine wineboot -i >/dev/null 2>&1
        on "$s" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        on "$s" wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f >/dev/null 2>&1
        touch "${PREFIX[$s]}/.qf-configured"
    else
        on "$s" wine wineboot >/dev/null 2>&1
    fi
}

# A port on 127.0.0.1 nobody uses, and not one handed out before, in PORT.
declare -A TAKEN_PORT
free_port() {
    while :; do
        PORT=$((20000 + RANDOM % 40000))
        [ -z "${TAKEN_PORT[$PORT]:-}" ] || continue
        [ -z "$(ss -Htan "sport = :$PORT" 2>/dev/null)" ] || continue
        TAKEN_PORT[$PORT]=1
        return
    done
}

# --- Syncthing -------------------------------------------------------------------------------
rest() { # side method path [json]
    local s="$1" method="$2" path="$3"
    if [ $# -gt 3 ]; then
        curl -sf -m 70 -X "$method" -H "X-API-Key: $API_KEY" -H 'Content-Type: application/json' \
            --data "$4" "http://127.0.0.1:${GUI[$s]}$path"
    else
        curl -sf -m 70 -X "$method" -H "X-API-Key: $API_KEY" "http://127.0.0.1:${GUI[$s]}$path"
    fi
}
get() { rest "$1" GET "$2"; }

device_xml() { # side
    cat <<EOF
    <device id="${DEVICE[$1]}" name="computer-$1" compression="metadata" introducer="false" skipIntroductionRemovals="false" introducedBy="">
        <address>tcp://127.0.0.1:${LISTEN[$1]}</address>
        <paused>false</paused>
        <autoAcceptFolders>false</autoAcceptFolders>
    </device>
EOF
}

# Everything that could reach past this machine is off; the only addresses are 127.0.0.1.
write_config() { # side
    local s="$1"
    cat >"${HOME_DIR[$s]}/config.xml" <<EOF
<configuration version="36">
    <folder id="$FOLDER_ID" label="青枫贴" path="${DIR[$s]}" type="sendreceive" rescanIntervalS="5" fsWatcherEnabled="true" fsWatcherDelayS="1" ignorePerms="false" autoNormalize="true">
        <filesystemType>basic</filesystemType>
        <device id="${DEVICE[A]}" introducedBy=""></device>
        <device id="${DEVICE[B]}" introducedBy=""></device>
        <minDiskFree unit="%">0</minDiskFree>
        <maxConflicts>-1</maxConflicts>
        <markerName>.stfolder</markerName>
    </folder>
$(device_xml A)
$(device_xml B)
    <gui enabled="true" tls="false" debugging="false">
        <address>127.0.0.1:${GUI[$s]}</address>
        <apikey>$API_KEY</apikey>
        <theme>default</theme>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:${LISTEN[$s]}</listenAddress>
        <globalAnnounceServer>127.0.0.1:1</globalAnnounceServer>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <relaysEnabled>false</relaysEnabled>
        <startBrowser>false</startBrowser>
        <natEnabled>false</natEnabled>
        <urAccepted>-1</urAccepted>
        <urSeen>3</urSeen>
        <urURL>http://127.0.0.1:1/</urURL>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <releasesURL>http://127.0.0.1:1/</releasesURL>
        <crashReportingEnabled>false</crashReportingEnabled>
        <crashReportingURL>http://127.0.0.1:1/</crashReportingURL>
        <stunKeepaliveStartS>0</stunKeepaliveStartS>
        <stunServer>127.0.0.1:1</stunServer>
        <announceLANAddresses>false</announceLANAddresses>
        <minHomeDiskFree unit="%">0</minHomeDiskFree>
        <setLowPriority>false</setLowPriority>
    </options>
</configuration>
EOF
}

start_sync() { # side
    local s="$1" end
    SYNC_PID[$s]=""
    "${SYNCTHING:-syncthing}" serve --home="${HOME_DIR[$s]}" --no-browser --no-restart --no-upgrade \
        --logflags=3 >"$WORK/syncthing-$s.log" 2>&1 &
    SYNC_PID[$s]=$!
    end=$((SECONDS + 30))
    while [ $SECONDS -lt $end ]; do
        kill -0 "${SYNC_PID[$s]}" 2>/dev/null || return 1
        [ "$(get "$s" /rest/system/status 2>/dev/null | jq -r .myID 2>/dev/null)" = "${DEVICE[$s]}" ] && return 0
        sleep 0.2
    done
    return 1
}

set_up_sync() {
    local s
    for s in "${SIDES[@]}"; do
        HOME_DIR[$s]="$WORK/syncthing-$s"
        rm -rf "${HOME_DIR[$s]}"
        syncthing generate --home="${HOME_DIR[$s]}" --no-default-folder --skip-port-probing \
            >"$WORK/generate-$s.log" 2>&1 || return 1
        DEVICE[$s]="$(grep -o 'Device ID: [A-Z0-9-]*' "$WORK/generate-$s.log" | cut -d' ' -f3)"
        [ -n "${DEVICE[$s]}" ] || return 1
        free_port; GUI[$s]=$PORT
        free_port; LISTEN[$s]=$PORT
    done
    for s in "${SIDES[@]}"; do
        write_config "$s"
        start_sync "$s" || { echo "syncthing $s did not start (log: $WORK/syncthing-$s.log)"; return 1; }
        EVENT_ID[$s]=0
    done
    # Connected to each other.
    local end=$((SECONDS + 60))
    while [ $SECONDS -lt $end ]; do
        [ "$(get A /rest/system/connections | jq -r ".connections[\"${DEVICE[B]}\"].connected")" = true ] &&
            [ "$(get B /rest/system/connections | jq -r ".connections[\"${DEVICE[A]}\"].connected")" = true ] &&
            return 0
        sleep 0.5
    done
    echo "the two Syncthing instances did not connect"
    return 1
}

# --- The notes ------------------------------------------------------------------------------
side_shot() { # side name -> path
    local path="$SHOTS/two-$1-$2.png"
    on "$1" import -window root "$path" 2>/dev/null
    echo "$path"
}

note_up() { # side: the paper shows where the page is
    local path p
    path="$(side_shot "$1" wait)"
    p="$(pixel "$path" 1630 250)"
    is_paper "$p"
}

# A note started right after the last one was killed may still find it (its window, its
# folder's mutex) and hand over to it, as a second copy does, and exit: then it is started again.
start_side_note() { # side
    local s="$1" end try
    for try in 1 2 3; do
        (cd "${DIR[$s]}" && DISPLAY="${DISP[$s]}" WINEPREFIX="${PREFIX[$s]}" exec wine "./$EXE_NAME" >/dev/null 2>&1) &
        NOTE[$s]=$!
        end=$((SECONDS + 20))
        while [ $SECONDS -lt $end ]; do
            note_up "$s" && { on "$s" display -window root "$E2E_ROOT/build/root-colour.png" 2>/dev/null; return 0; }
            kill -0 "${NOTE[$s]}" 2>/dev/null || break
            sleep 0.2
        done
        kill -0 "${NOTE[$s]}" 2>/dev/null && break # running but never shown: no use starting another
        echo "  (the note on computer $s exited before it showed; started again)"
        sleep 1
    done
    side_shot "$s" not-started >/dev/null
    return 1
}

# The note's own processes on a side: the exe running in that side's folder.
side_note_pids() { # side
    local p
    for p in $(pgrep -f "^[^ ]*$EXE_NAME"); do
        [ "$(readlink "/proc/$p/cwd")" = "${DIR[$1]}" ] && echo "$p"
    done
}

stop_side_note() { # side
    local p
    [ -n "${DIR[$1]:-}" ] || return 0
    for p in $(side_note_pids "$1"); do kill -9 "$p" 2>/dev/null; done
    [ -n "${NOTE[$1]:-}" ] && wait "${NOTE[$1]}" 2>/dev/null
    NOTE[$1]=""
}

# Clicks and keys on a side's display.
xdo() { # side xdotool-args...
    local s="$1"; shift
    DISPLAY="${DISP[$s]}" xdotool "$@"
}
side_click() { xdo "$1" mousemove "$2" "$3" click 1; sleep "${4:-0.3}"; }

# Goes to a page: 上一页 down to page 1, 下一页 up to the page; then checks the page's text
# through the clipboard (the text starts with the marker) and leaves the caret at its end.
go_to_page() { # side page pages marker
    local s="$1" k text end
    side_click "$s" 1700 200 0.2
    for ((k = 1; k < $3; k++)); do side_click "$s" 1680 333 0.15; done
    for ((k = 1; k < $2; k++)); do side_click "$s" 1850 333 0.15; done
    side_click "$s" 1700 200 0.2
    end=$((SECONDS + 5))
    while [ $SECONDS -lt $end ]; do
        xdo "$s" key ctrl+a ctrl+c
        sleep 0.2
        text="$(DISPLAY="${DISP[$s]}" xclip -o -selection clipboard 2>/dev/null)"
        if [[ "$text" == "$4"* ]]; then
            xdo "$s" key ctrl+End
            return 0
        fi
    done
    xdo "$s" key ctrl+End
    WHY="computer $s: page $2 shows '${text:0:40}', not '$4'"
    side_shot "$s" "not-on-page-$2" >/dev/null
    return 1
}

# Types words one at a time, each followed by a space, and lists each one once it is sent.
type_words() { # side first-number count delay-ms pause-seconds
    local s="$1" n w
    local side_letter="${s,,}"
    for ((n = $2; n < $2 + $3; n++)); do
        w="q${side_letter}${n}z"
        xdo "$s" type --delay "$4" "$w "
        echo "$w" >>"$WORK/typed-$s"
        [ "$5" = 0 ] || sleep "$5"
    done
}

# Short bursts (one word, a few characters, every ~300 ms) until a number of seconds has passed.
type_bursts() { # side first-number seconds
    local s="$1" n="$2" end=$((SECONDS + $3))
    while [ $SECONDS -lt $end ]; do
        type_words "$s" "$n" 1 25 0.12
        n=$((n + 1))
    done
}

# --- Syncthing settling -----------------------------------------------------------------------
INI_OF() { echo "${DIR[$1]}/$INI_NAME"; }
conflicts() { # side: names of the sync-conflict copies of the note's file
    (cd "${DIR[$1]}" && ls -1 -- 青枫贴配置.sync-conflict-* 2>/dev/null | sort)
}

# One look: both folders idle with nothing needed or failing, each side sees the other at 100 %,
# the two files are byte-identical, the same conflict copies on both sides.
in_sync() {
    local s st comp
    for s in "${SIDES[@]}"; do
        st="$(get "$s" "/rest/db/status?folder=$FOLDER_ID")" || return 1
        [ "$(jq -r '[.state, .needTotalItems, .pullErrors] | join(" ")' <<<"$st")" = "idle 0 0" ] || return 1
        comp="$(get "$s" "/rest/db/completion?folder=$FOLDER_ID&device=${DEVICE[$(other "$s")]}")" || return 1
        [ "$(jq -r '[.completion, .needItems, .needDeletes] | join(" ")' <<<"$comp")" = "100 0 0" ] || return 1
    done
    [ -f "$(INI_OF A)" ] && [ -f "$(INI_OF B)" ] && cmp -s "$(INI_OF A)" "$(INI_OF B)" || return 1
    [ "$(conflicts A)" = "$(conflicts B)" ]
}

# Whether either side reported a change, a scan result or a transfer since the last look.
ACTIVITY_EVENTS="LocalChangeDetected,RemoteChangeDetected,LocalIndexUpdated,RemoteIndexUpdated,ItemStarted,ItemFinished,FolderErrors"
activity() {
    local s events last busy=1
    for s in "${SIDES[@]}"; do
        events="$(get "$s" "/rest/events?since=${EVENT_ID[$s]}&timeout=0&events=$ACTIVITY_EVENTS")" || { busy=0; continue; }
        last="$(jq -r 'if length > 0 then .[-1].id else empty end' <<<"$events")"
        if [ -n "$last" ]; then
            EVENT_ID[$s]="$last"
            busy=0
        fi
    done
    return $busy
}

# Waits until the two computers are in sync and have been quiet (no activity event on either
# side, the notes' own checks of the file included) for a spell.  Fails after a limit.
SETTLE_SECONDS=""
wait_settled() { # limit-seconds [quiet-seconds]
    local start=$SECONDS end=$((SECONDS + $1)) quiet="${2:-5}" quiet_from=$SECONDS
    activity
    while [ $SECONDS -lt $end ]; do
        if activity; then quiet_from=$SECONDS; fi
        if in_sync; then
            if [ $((SECONDS - quiet_from)) -ge "$quiet" ]; then
                SETTLE_SECONDS=$((SECONDS - start))
                return 0
            fi
        else
            quiet_from=$SECONDS
        fi
        sleep 0.5
    done
    SETTLE_SECONDS=$((SECONDS - start))
    return 1
}

# --- Reading the files ------------------------------------------------------------------------
ini_value_of() { # file section key -> value as UTF-8
    iconv -f GBK -t UTF-8 "$1" 2>/dev/null | tr -d '\r' |
        awk -v s="[$2]" -v k="$3" '$0==s{inside=1;next} /^\[/{inside=0} inside && index($0,k"=")==1{print substr($0,length(k)+2); exit}'
}

# The pages of a file, one a line, escapes decoded (line breaks become spaces: the words typed
# here are one line each).
pages_of() { # file
    local content
    content="$(ini_value_of "$1" 内容 内容)"
    [ -n "$content" ] || return 0
    printf '%s' "$content" | sed 's/||/\n/g' |
        sed -e 's/\\\\/\x01/g' -e 's/\\r//g' -e 's/\\n/ /g' -e 's/\\t/\t/g' -e 's/\\p/|/g' \
            -e 's/\\u0020/ /g' -e 's/\x01/\\/g'
}
words_in() { grep -o 'q[ab][0-9]\+z' || true; } # stdin -> the typed words it holds, one a line

# How many pages repeat an earlier page: the same text, or a typed word that an earlier page
# holds too (an older copy of a page kept beside the newer one).
duplicated_pages() { # stdin: pages, one a line
    awk '{
        again = ($0 != "" && ($0 in page)); page[$0] = 1
        rest = $0
        while (match(rest, /q[ab][0-9]+z/)) {
            w = substr(rest, RSTART, RLENGTH); rest = substr(rest, RSTART + RLENGTH)
            if ((w in seen) && seen[w] != NR) again = 1
            seen[w] = NR
        }
        n += again
    } END { print n + 0 }'
}

# --- Scenarios --------------------------------------------------------------------------------
declare -A RUN_TYPED_WORDS RUN_TYPED_CHARS RUN_KEPT_WORDS RUN_KEPT_CHARS RUN_RESULTS

# Brings both computers to the same small note, both notes running and in sync.
begin_scenario() { # name, pages joined by "||" (with the final "||")
    local s try count
    SCENARIO="$1"
    for s in "${SIDES[@]}"; do stop_side_note "$s"; rm -f "$WORK/typed-$s"; done
    count=$(grep -o '||' <<<"$2" | wc -l)
    printf '[内容]\r\n内容=%s\r\n总页数=%s\r\n' "$2" "$count" | iconv -f UTF-8 -t GBK >"$WORK/start.ini"
    for try in 1 2 3; do
        for s in "${SIDES[@]}"; do (cd "${DIR[$s]}" && rm -f -- 青枫贴配置.sync-conflict-*); done
        cp "$WORK/start.ini" "${DIR[A]}/.start.tmp" && mv -f "${DIR[A]}/.start.tmp" "$(INI_OF A)"
        wait_settled 60 2 && cmp -s "$WORK/start.ini" "$(INI_OF B)" && [ -z "$(conflicts A)" ] && break
    done
    for s in "${SIDES[@]}"; do
        start_side_note "$s" || { WHY="the note on computer $s did not start"; return 1; }
    done
    wait_settled 60 2 || { WHY="no sync before typing"; return 1; }
    cmp -s "$WORK/start.ini" "$(INI_OF A)" || { WHY="the start note did not reach both sides"; return 1; }
}

# Waits for the sync to settle, counts every typed word in both files and in the conflict
# copies, and reports.  Passes when both files keep each word once, hold no page twice, are the
# same, and hold the expected pages.
end_scenario() { # expected-page-count (or -) text-that-must-be-gone (or -)
    local settled=yes s f t n ok=1 detail="" line
    local -A pages words dup_words dup_pages
    for f in "${SIDES[@]}"; do side_shot "$f" "$SCENARIO-typed" >/dev/null; done
    wait_settled 120 5 || settled=no
    for f in "${SIDES[@]}"; do
        pages[$f]=$(pages_of "$(INI_OF "$f")" | wc -l)
        words[$f]="$(pages_of "$(INI_OF "$f")" | words_in | sort)"
        dup_words[$f]=$(uniq -d <<<"${words[$f]}" | grep -c .)
        dup_pages[$f]=$(pages_of "$(INI_OF "$f")" | duplicated_pages)
    done
    local in_conflict
    in_conflict="$(for c in $(conflicts A) $(conflicts B); do pages_of "${DIR[A]}/$c" 2>/dev/null; pages_of "${DIR[B]}/$c" 2>/dev/null; done | words_in | sort -u)"
    local typed_total=0 kept_a=0 kept_b=0 chars_typed=0 chars_kept=0 kept_both=0
    for t in "${SIDES[@]}"; do
        [ -s "$WORK/typed-$t" ] || continue
        local typed in_a=0 in_b=0 conflict_only=0 nowhere=0 w
        typed=$(wc -l <"$WORK/typed-$t")
        while read -r w; do
            local a=0 b=0
            grep -qx "$w" <<<"${words[A]}" && a=1
            grep -qx "$w" <<<"${words[B]}" && b=1
            in_a=$((in_a + a)); in_b=$((in_b + b))
            chars_typed=$((chars_typed + ${#w} + 1))
            if [ $a = 1 ] && [ $b = 1 ]; then
                kept_both=$((kept_both + 1)); chars_kept=$((chars_kept + ${#w} + 1))
            elif [ $a = 0 ] && [ $b = 0 ]; then
                if grep -qx "$w" <<<"$in_conflict"; then conflict_only=$((conflict_only + 1)); else nowhere=$((nowhere + 1)); fi
            fi
        done <"$WORK/typed-$t"
        typed_total=$((typed_total + typed)); kept_a=$((kept_a + in_a)); kept_b=$((kept_b + in_b))
        detail+="  $t typed $typed words: $in_a in A's file, $in_b in B's file, $((typed - in_a)) lost on A, $((typed - in_b)) lost on B"
        detail+=" (only in a conflict copy: $conflict_only, nowhere: $nowhere)"$'\n'
    done
    [ "$kept_a" = "$typed_total" ] && [ "$kept_b" = "$typed_total" ] || ok=0
    local identical=no
    cmp -s "$(INI_OF A)" "$(INI_OF B)" && identical=yes
    [ $identical = yes ] && [ $settled = yes ] || ok=0
    for f in "${SIDES[@]}"; do
        [ "${dup_words[$f]}" = 0 ] && [ "${dup_pages[$f]}" = 0 ] || ok=0
        [ "$1" = - ] || [ "${pages[$f]}" = "$1" ] || ok=0
        [ "$2" = - ] || ! pages_of "$(INI_OF "$f")" | grep -qF -- "$2" || ok=0
    done
    detail+="  pages: A file ${pages[A]}, B file ${pages[B]}"
    [ "$1" = - ] || detail+=" (expected $1)"
    detail+="; duplicated pages: ${dup_pages[A]} / ${dup_pages[B]}; words twice: ${dup_words[A]} / ${dup_words[B]}"
    [ "$2" = - ] || detail+="; deleted page back: $(pages_of "$(INI_OF A)" | grep -qF -- "$2" && echo yes || echo no)"
    detail+=$'\n'"  files identical: $identical; conflict copies: $(conflicts A | grep -c .); settled: $settled after $SETTLE_SECONDS s"
    line="$SCENARIO: typed $typed_total words, kept $kept_a (A file), $kept_b (B file)"
    if [ $ok = 1 ]; then pass "$line"; else fail "$line"; fi
    echo "$detail"
    if [ $ok = 0 ]; then
        for f in "${SIDES[@]}"; do
            cp "$(INI_OF "$f")" "$WORK/run$RUN-$SCENARIO-$f.ini"
            side_shot "$f" "run$RUN-$SCENARIO" >/dev/null
        done
        echo "  (files kept as $WORK/run$RUN-$SCENARIO-{A,B}.ini)"
    fi
    RUN_TYPED_WORDS[$RUN]=$((${RUN_TYPED_WORDS[$RUN]:-0} + typed_total))
    RUN_TYPED_CHARS[$RUN]=$((${RUN_TYPED_CHARS[$RUN]:-0} + chars_typed))
    RUN_KEPT_WORDS[$RUN]=$((${RUN_KEPT_WORDS[$RUN]:-0} + kept_both))
    RUN_KEPT_CHARS[$RUN]=$((${RUN_KEPT_CHARS[$RUN]:-0} + chars_kept))
    local why_not=""
    [ $ok = 1 ] || why_not=" (pages ${pages[A]}/${pages[B]}, duplicated pages ${dup_pages[A]}/${dup_pages[B]}, same files: $identical)"
    RUN_RESULTS[$RUN]+="$SCENARIO $([ $ok = 1 ] && echo ok || echo FAIL) $kept_both/$typed_total$why_not, "
}

WHY=""
scenario_failed_to_start() { # (WHY)
    fail "$SCENARIO: could not be set up: $WHY"
    RUN_RESULTS[$RUN]+="$SCENARIO not run, "
}

# A types a line while B only watches: the harness itself must lose nothing here.
scenario_control() {
    begin_scenario control 'c1 first||c2 second||c3 third||' || { scenario_failed_to_start; return; }
    go_to_page A 2 3 'c2 second' || { scenario_failed_to_start; return; }
    xdo A key Return
    type_words A 1 8 30 0
    end_scenario 3 -
}

# Both type a line on the same page at once.
scenario_same_page() {
    local pa pb
    begin_scenario same-page 'm1 first||m2 second||m3 third||' || { scenario_failed_to_start; return; }
    go_to_page A 2 3 'm2 second' && go_to_page B 2 3 'm2 second' ||
        { scenario_failed_to_start; return; }
    (xdo A key Return; type_words A 1 10 30 0) & pa=$!
    (xdo B key Return; type_words B 1 10 30 0) & pb=$!
    TYPISTS=($pa $pb)
    wait $pa $pb
    end_scenario - -
}

# Both type on different pages in short bursts.
scenario_bursts() {
    local pa pb
    begin_scenario bursts 'b1 first||b2 second||b3 third||' || { scenario_failed_to_start; return; }
    go_to_page A 1 3 'b1 first' && go_to_page B 3 3 'b3 third' ||
        { scenario_failed_to_start; return; }
    type_bursts A 1 "$burst" & pa=$!
    type_bursts B 1 "$burst" & pb=$!
    TYPISTS=($pa $pb)
    wait $pa $pb
    end_scenario 3 -
}

# A adds a page before the page B is typing on, and types on the new page.
scenario_add_page() {
    local pb
    begin_scenario add-page 'n1 first||n2 second||n3 third||' || { scenario_failed_to_start; return; }
    go_to_page A 1 3 'n1 first' && go_to_page B 3 3 'n3 third' ||
        { scenario_failed_to_start; return; }
    type_bursts B 1 8 & pb=$!
    TYPISTS=($pb)
    sleep 2
    side_click A 1715 333 0.3 # 新建: an empty page 2, B's page becomes page 4
    side_shot A add-page-new >/dev/null
    type_words A 1 4 30 0.3
    wait $pb
    end_scenario 4 -
}

# A deletes a page while B types on another page.
scenario_delete() {
    local pb
    begin_scenario delete 'd1 first||d2 doomed||d3 third||d4 fourth||' || { scenario_failed_to_start; return; }
    go_to_page A 2 4 'd2 doomed' && go_to_page B 4 4 'd4 fourth' ||
        { scenario_failed_to_start; return; }
    type_bursts B 1 8 & pb=$!
    TYPISTS=($pb)
    sleep 2
    side_click A 1805 333 0.5 # 删除
    side_shot A delete-deleted >/dev/null
    side_click A 1700 200 0.2
    xdo A key ctrl+End
    type_words A 1 4 30 0.3
    wait $pb
    end_scenario 3 'd2 doomed'
}

# --- The run ------------------------------------------------------------------------------------
set_up_computers() {
    local s pa pb
    rm -rf "$WORK"
    mkdir -p "$WORK"
    [ -f "$E2E_ROOT/build/root-colour.png" ] || convert -size 1920x1080 'xc:#204060' "$E2E_ROOT/build/root-colour.png"
    for s in "${SIDES[@]}"; do
        DIR[$s]="$WORK/computer-$s/note"
        mkdir -p "${DIR[$s]}/.stfolder"
        cp "$E2E_ROOT/dist/$EXE_NAME" "${DIR[$s]}/" || { echo "no dist/$EXE_NAME"; return 1; }
        # The exe is the same on both sides; the note's own half-written file is never shared.
        printf '%s\n' "$EXE_NAME" "$INI_NAME.tmp" >"${DIR[$s]}/.stignore"
        start_display "$s" || { echo "Xvfb did not start"; return 1; }
        PREFIX[$s]="$E2E_ROOT/build/wineprefix-$s"
    done
    start_wine A & pa=$!
    start_wine B & pb=$!
    wait $pa $pb
    set_up_sync
}


started=$SECONDS
if ! set_up_computers; then
    fail "two computers: set-up failed"
    exit 1
fi
echo "two computers: displays ${DISP[A]} and ${DISP[B]}, Syncthing on 127.0.0.1 (GUI ${GUI[A]}/${GUI[B]}, sync ${LISTEN[A]}/${LISTEN[B]}), set up in $((SECONDS - started)) s"
for ((RUN = 1; RUN <= runs; RUN++)); do
    [ "$runs" = 1 ] || echo "== run $RUN of $runs"
    run_started=$SECONDS
    scenario_control
    scenario_same_page
    scenario_bursts
    scenario_add_page
    scenario_delete
    RUN_RESULTS[$RUN]="${RUN_RESULTS[$RUN]%, } ($((SECONDS - run_started)) s)"
done
if [ "$runs" -gt 1 ]; then
    echo "== summary: characters typed and kept on both computers, per run"
    for ((RUN = 1; RUN <= runs; RUN++)); do
        printf 'run %2d: typed %4d words / %5d characters, kept %4d words / %5d characters; %s\n' "$RUN" \
            "${RUN_TYPED_WORDS[$RUN]:-0}" "${RUN_TYPED_CHARS[$RUN]:-0}" "${RUN_KEPT_WORDS[$RUN]:-0}" \
            "${RUN_KEPT_CHARS[$RUN]:-0}" "${RUN_RESULTS[$RUN]}"
    done
fi
echo "two computers: $((SECONDS - started)) s"
[ "$failures" -eq 0 ]

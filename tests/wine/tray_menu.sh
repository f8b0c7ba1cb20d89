#!/usr/bin/env bash
# The Windows tray host under Wine and an X server, through tests/fixtures/tray_demo.exe: the icon drawn at
# 16 pixels at 96 DPI and shown in Wine's tray window, the popup menu on a right click (screenshot saved in the build tree) with its items in
# order and their flags, clicks handed to the waiting receiver, a checkbox toggled, quit with one exit
# callback and the icon gone; a session end runs the exit callback once (its query and a cancelled end do
# not); removeIconNow takes the icon away without the exit callback.
# Usage: tray_menu.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
demo="$build/tests/fixtures/tray_demo.exe"
require "$demo"

scenario_work tray "$build"

source "$here/lib/tray_common.sh"

# start_demo MODE [ARGUMENT]: starts the program and waits for its menu to be built.
start_demo() {
    out="$work/$1.out"
    wine "$demo" "$@" </dev/null >"$out" 2>"$work/$1.err" &
    pid=$!
    await 30 has_line "$out" ready || fail "$1: no ready line: $(cat "$out" "$work/$1.err")"
}

# open_demo_menu N: right-click on the icon, wait for the N-th open menu's report.
open_demo_menu() {
    right_click
    await 10 has_line "$out" "menu $1 end" || fail "menu $1 did not open: $(cat "$out")"
}

# shown_items N: "flags text" per item of the N-th open menu, top to bottom.
shown_items() {
    sed -n "s/^menu $1 item [0-9]* \([^ ]*\) -\{0,1\}[0-9]* -\{0,1\}[0-9]* -\{0,1\}[0-9]* -\{0,1\}[0-9]* \(.*\)$/\1 \2/p" "$out"
}

# click_item N TEXT: a left click in the middle of the item of the N-th open menu.
click_item() {
    local left top right bottom
    read -r left top right bottom < <(awk -v n="$1" -v text="$2" '
        $1 == "menu" && $2 == n && $3 == "item" {
            t = $0
            for (i = 0; i < 9; i++) sub(/^[^ ]+ /, "", t)
            if (t == text) { print $6, $7, $8, $9; exit }
        }' "$out") || true
    [ -n "$bottom" ] || fail "no item \"$2\" in menu $1"
    xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
}

# --- Menu: icon, items, clicks, checkbox, quit.
step "the icon at 96 DPI, the menu, clicks, the checkbox, quit"
start_demo menu
await 10 has_line "$out" "icon 16" || fail "the icon was not drawn at 16 pixels at 96 DPI: $(cat "$out")"
await 20 tray_shown || fail "no Wine System Tray window"
import -window "$(tray_window)" "$work/tray.png"
colours=$(convert "$work/tray.png" -format %c histogram:info:)
grep -q 'srgb(255,209,0)' <<<"$colours" || fail "no gold in the tray icon: $colours"
grep -q 'srgb(40,30,10)' <<<"$colours" || fail "no dark brown in the tray icon: $colours"

open_demo_menu 1
import -window root "$shots/tray_menu.png"
expected=$'g Tray test\n- Hidden && shown\ng Status: démarré\n- Check me\ns \n- Ping\n- Quit'
expect_eq "menu items" "$expected" "$(shown_items 1)"

click_item 1 Ping
await 10 has_line "$out" "click Ping" || fail "the click on Ping did not reach the receiver: $(cat "$out")"

open_demo_menu 2
click_item 2 "Check me"
await 10 has_line "$out" "checked 1" || fail "checkbox click not reported"

open_demo_menu 3
shown_items 3 | grep -qxF 'c Check me' || fail "check mark not shown: $(shown_items 3)"
click_item 3 Quit
await 10 has_line "$out" returned || fail "run did not return after quit: $(cat "$out")"
await 10 process_ended || fail "the program did not end"
[ "$(grep -cxF exit "$out")" -eq 1 ] || fail "exit callback count: $(grep -cxF exit "$out")"
[ "$(grep -nxF exit "$out" | cut -d: -f1)" -lt "$(grep -nxF returned "$out" | cut -d: -f1)" ] ||
    fail "run returned before the exit callback"
await 10 tray_gone || fail "icon still shown after quit"

# --- Session end: the query and a cancelled end leave the program running; the real end runs the exit
# callback once, synchronously, and removes the icon.
step "the session end"
start_demo endsession
await 10 has_line "$out" returned || fail "endsession: run did not return: $(cat "$out")"
events=$(grep -v -e '^menu ' -e '^icon ' "$out")
[ "$events" = $'ready\nqueryendsession 1\ncancelled\nexit\nendsession sent\nreturned' ] ||
    fail "endsession events: $events"
await 10 tray_gone || fail "icon still shown after the session end"

# --- Removal just before the process ends: the icon goes, no exit callback.
step "the icon removed just before the process ends"
start_demo remove "$(to_windows_path "$work/looked")"
await 10 tray_shown || fail "remove: no icon"
open_demo_menu 1
click_item 1 Ping
await 10 has_line "$out" "removed 1" || fail "removeIconNow failed: $(cat "$out")"
await 10 tray_gone || fail "icon still shown after removeIconNow"
touch "$work/looked"
await 10 process_ended || fail "remove: the program did not end"
! has_line "$out" exit || fail "removeIconNow ran the exit callback"
echo "tray menu scenario passed"

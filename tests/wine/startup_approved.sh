#!/usr/bin/env bash
# The autostart checkbox and Task Manager's startup switch under Wine: with the Run value present but marked
# disabled in StartupApproved\Run (as Task Manager leaves it), the menu shows the box unticked (screenshot
# saved in the build tree), so one click ticks it: the Run value names this exe and the switch is deleted,
# another program's switch stays. A second click removes the Run value and writes no switch back.
# Usage: startup_approved.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
require "$fixtures/tray_demo.exe"

scenario_work approved "$build"

source "$here/lib/tray_common.sh"

measure_menu

appdata="$work/Hélène O’Brien/AppData"
mkdir -p "$appdata"
data_folder "$appdata"
log="$appdata/Tolvarin/app.log"

step "switched off in Task Manager"
# Switched off in Task Manager: the Run value kept, its switch at 03; another program switched off too.
approved_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
disabled=030000000000000000000000
wine reg add "$run_key" /v Tolvarin /d '"C:\Old\TolvarinApp.exe"' /f >/dev/null
wine reg add "$approved_key" /v Tolvarin /t REG_BINARY /d "$disabled" /f >/dev/null
wine reg add "$approved_key" /v Other /t REG_BINARY /d "$disabled" /f >/dev/null

switch_gone() { ! wine reg query "$approved_key" /v Tolvarin >/dev/null 2>&1; }
ticked() { run_on && switch_gone; }
clicked() { ticked || run_off; }

cd "$work"
TOLVARIN_NO_INSTALL=1 wine "$exe" -api http://127.0.0.1:9 </dev/null >"$work/app.out" 2>"$work/app.err" &
pid=$!
await 30 tray_shown || fail "the program shows no icon: $(cat "$log" 2>/dev/null)"
menu_titles "$appdata/Tolvarin/state.json"

step "the menu shows the box unticked"
open_menu
screenshot startup_approved_menu
close_menu

step "ticked: the Run value names this exe, the switch goes"
# A box shown ticked would make this click remove the Run value instead.
choose_until autostart 5 clicked
ticked || fail "the box was shown ticked: the click removed the Run value"
wine reg query "$approved_key" /v Other 2>/dev/null | grep -qi "REG_BINARY *$disabled" ||
    fail "another program's switch changed: $(wine reg query "$approved_key" 2>&1)"

step "unticked: the Run value goes, no switch written"
choose_until autostart 5 run_off
switch_gone || fail "unticking wrote a switch: $(wine reg query "$approved_key" 2>&1)"

choose_until quit 20 process_ended
pid=
echo "startup approved scenario passed"

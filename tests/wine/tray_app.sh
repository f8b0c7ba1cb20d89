#!/usr/bin/env bash
# TolvarinApp.exe's tray road under Wine and an X server, against the local service: the icon in Wine's tray
# window, the menu on a right click (screenshot saved in the build tree) after the first full sync, "Sync
# now" running a full sync, the autostart checkbox writing and removing the Run value, "Show log" starting
# notepad (the recorder) with the log's path, the website item handing the build's https address to the
# shell, which gives it to the default browser (winebrowser, pointed at a recording script) while rundll32
# (the recorder too) is never started, and "Quit": one "arrêt" line, presence files running = false.
# The menu belongs to another process, so its item positions are measured once on tests/fixtures/tray_demo.exe
# (which reports its own menu's item rectangles) and the real menu's items are placed from them.
# Usage: tray_app.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
require "$fixtures/tray_demo.exe" "$fixtures/recorder.exe" "$fixtures/box_reader.exe" "$build/tools/testservice/testservice.exe"

scenario_work trayapp "$build"

source "$here/lib/tray_common.sh"

# --- Measuring the menu on the demo, opened from the same place as the program's will be.
step "measuring the menu"
measure_menu

# --- The program, its game folders, its data folder and the service.
step "the program, its folders and the service"
bash "$here/../../scripts/make_sample_data.sh" "$work/service" >/dev/null
root="$work/Jeux Zoé/World of Warcraft"
game_root "$root"
game_client "$root/_classic_" wow_anniversary 1.1.0
mkdir -p "$root/_classic_/Interface/AddOns/Tolvarin/Data"
saved_variables "$root/_classic_" $'TolvarinDB = {\n\t["shareData"] = true,\n}\n'
presence="$root/_classic_/Interface/AddOns/Tolvarin/Data/App.lua"

appdata="$work/Hélène O’Brien/AppData"
data_folder "$appdata" "$root"
log="$appdata/Tolvarin/app.log"
wine reg add "$run_key" /f >/dev/null

# notepad and rundll32 are the recorder in this prefix (drive_c is hard-linked to the template: remove, never
# write through).
windows="$WINEPREFIX/drive_c/windows"
for target in system32/notepad.exe notepad.exe system32/rundll32.exe; do
    rm -f "$windows/$target"
    cp "$fixtures/recorder.exe" "$windows/$target"
done
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;notepad.exe=n;rundll32.exe=n"
records="$work/recorder.jsonl"
export TOLVARIN_RECORDER_LOG
TOLVARIN_RECORDER_LOG=$(to_windows_path "$records")

start_testservice "$build" "$work" --root "$(to_windows_path "$work/service")" \
    --uploads "$(to_windows_path "$work/uploads")"

cd "$work"
TOLVARIN_NO_INSTALL=1 wine "$exe" -api "$base" </dev/null >"$work/app.out" 2>"$work/app.err" &
pid=$!
# The route data's date, as the sample manifest gives it.
date=$(sed -n 's/^{"date": "\([0-9-]*\)".*/\1/p' "$work/service/manifest.json")
[ -n "$date" ] || fail "no date in the sample manifest"
# installed_at_least N: N route-data installs logged (a full sync with new route data each).
installed_at_least() {
    local n
    n=$(grep -cF "données du $date installées dans " "$log" 2>/dev/null || true)
    [ "${n:-0}" -ge "$1" ]
}
await 60 installed_at_least 1 || fail "no first full sync: $(cat "$log" 2>/dev/null)"
await 20 tray_shown || fail "the program shows no icon"

# Status lines follow the state of the first sync: which lines the menu shows depends on QuestieMissing.
state=$(cat "$appdata/Tolvarin/state.json")
grep -qF '"dataDate": "'"$date"'"' <<<"$state" || fail "no data date in the state: $state"
grep -qF '"lastUpload": "' <<<"$state" || fail "no upload recorded: $state"
menu_titles "$appdata/Tolvarin/state.json"

open_menu
screenshot tray_app_menu
close_menu

# Sync now: new route data published, so the full sync that the click runs logs its install.
step "Sync now"
printf '%s\n' '-- nouvelles données' >"$work/service/Live.lua"
sum=$(sha256sum "$work/service/Live.lua" | cut -d' ' -f1)
printf '{"date": "%s", "files": {"Live.lua": {"sha256": "%s"}}}\n' "$date" "$sum" >"$work/service/manifest.json"
choose sync
await 60 installed_at_least 2 || fail "Sync now ran no full sync: $(cat "$log")"
cmp -s "$work/service/Live.lua" "$root/_classic_/Interface/AddOns/Tolvarin/Data/Live.lua" ||
    fail "Sync now did not install the new route data"

# Autostart: on, read back, off.
step "autostart"
choose_until autostart 5 run_on
choose_until autostart 5 run_off

# Show log: notepad gets the log's path.
step "Show log"
choose_until showlog 10 test -s "$records"
[ "$(wc -l <"$records")" -eq 1 ] || fail "notepad records: $(cat "$records")"
module=$(json_value "$records" /module --line 0 --text)
[[ ${module,,} == *'\notepad.exe' ]] || fail "notepad record: $(cat "$records")"
[ "$(json_value "$records" /args --line 0 --each | tail -n +2)" = "$(json_strings "$(to_windows_path "$log")")" ] ||
    fail "notepad record: $(cat "$records")"
working=$(json_value "$records" /workingFolder --line 0 --text)
[[ ${working,,} == *'\system32' ]] || fail "notepad record: $(cat "$records")"

# The website: the shell gives the address to the default browser, here a script that records it (winebrowser
# adds a "/"); no program is started by name for it.
step "the website"
browser_log="$work/browser.txt"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$browser_log" >"$work/browser.sh"
chmod +x "$work/browser.sh"
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$work/browser.sh" /f >/dev/null
choose_until website 15 test -s "$browser_log"
expect_eq "the browser's address" "https://tolvarin.app/" "$(cat "$browser_log")"
[ "$(wc -l <"$records")" -eq 1 ] || fail "programs started by name: $(cat "$records")"

# Quit: one "arrêt", the presence file marked as not running, the icon gone, the process ended.
step "Quit"
choose_until quit 20 process_ended
await 10 tray_gone || fail "icon still shown after Quit"
[ "$(grep -c ' arrêt$' "$log")" -eq 1 ] || fail "arrêt lines: $(grep -c ' arrêt$' "$log")"
grep -qE '^ns\.app = \{ version = "[^"]*", seen = "('"$date|$(date +%F)"')", running = false, ts = [0-9]+ \}$' "$presence" ||
    fail "presence file: $(cat "$presence")"
pid=

# --- After an install (WelcomePending): the greeting at once, then the report after the first full sync,
# with the flag already saved as false when the report shows.
step "after an install"
set_member "$appdata/Tolvarin/state.json" welcomePending true
TOLVARIN_NO_INSTALL=1 wine "$exe" -api "$base" </dev/null >"$work/app2.out" 2>"$work/app2.err" &
pid=$!
await 60 has_box 'Tolvarin is ready' || fail "no report box: $(boxes)"
grep -q welcomePending "$appdata/Tolvarin/state.json" && fail "WelcomePending still saved when the report shows"
shown=$(boxes close)
greeting='Tolvarin is installed!\n\nIt is now setting up your game: downloading Questie and the Tolvarin addon (1 to 2 minutes depending on your connection).\n\nA window will tell you when everything is ready.'
grep -qxF "Tolvarin	$greeting" <<<"$shown" || fail "greeting: $shown"
client=$(to_windows_path "$root/_classic_" | sed 's/\\/\\\\/g')
report=$(grep '^Tolvarin is ready	' <<<"$shown")
case "$report" in
"Tolvarin is ready	$client\n   ✔ Tolvarin 1.2.0\n"*"\nDetails: icon menu > Show log.") ;;
"Tolvarin is ready	$client\n   ✔ Tolvarin 1.2.0\n   ✔ Questie "*"\nAll set: start WoW Forever and happy leveling!") ;;
*) fail "report: $report" ;;
esac
await 10 bash -c "[ -z \"\$(wine '$fixtures/box_reader.exe' </dev/null 2>/dev/null)\" ]" || fail "boxes left open"
menu_titles "$appdata/Tolvarin/state.json"
choose_until quit 20 process_ended
[ "$(grep -c ' arrêt$' "$log")" -eq 2 ] || fail "arrêt lines after the second run: $(grep -c ' arrêt$' "$log")"
pid=
echo "tray app scenario passed"

#!/usr/bin/env bash
# TolvarinApp.exe's tray road under Wine and an X server, against the local service: the icon in Wine's tray
# window, the menu on a right click (screenshot saved in the build tree) after the first full sync, "Sync
# now" running a full sync, the autostart checkbox writing and removing the Run value, "Show log" starting
# notepad (the recorder) with the log's path, and "Quit": one "arrêt" line, presence files running = false.
# The menu belongs to another process, so its item positions are measured once on tests/fixtures/tray_demo.exe
# (which reports its own menu's item rectangles) and the real menu's items are placed from them.
# Usage: tray_app.sh <TolvarinApp.exe> <build dir>
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
exe=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/wine_env.sh"
fixtures="$build/tests/fixtures"
for f in "$fixtures/tray_demo.exe" "$fixtures/recorder.exe" "$fixtures/box_reader.exe" "$build/tools/testservice/testservice.exe"; do
    [ -f "$f" ] || fail "missing $f"
done
shots="$build/wine-screenshots"
mkdir -p "$shots"

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-trayapp-XXXXXX")
pid=
service_pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
scenario_prefix "$work" "$build"

await() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
put() {
    mkdir -p "$(dirname "$1")"
    printf '%s' "$2" >"$1"
}
tray_window() { xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -n 1; }
tray_shown() { [ -n "$(tray_window)" ]; }
tray_gone() { [ -z "$(tray_window)" ]; }
process_ended() { ! kill -0 "$pid" 2>/dev/null; }
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
more_windows() { [ "$(visible_windows)" -gt "$1" ]; }
no_more_windows() { [ "$(visible_windows)" -le "$1" ]; }

# right_click: on the icon (the tray window's first slot).
right_click() {
    local window height
    window=$(tray_window)
    height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
    xdotool mousemove --window "$window" $((height / 2)) $((height / 2)) click 3
}

# --- Measuring the menu: the demo's items, opened from the same place as the program's will be.
demo_out="$work/demo.out"
wine "$fixtures/tray_demo.exe" menu </dev/null >"$demo_out" 2>"$work/demo.err" &
pid=$!
await 30 grep -qxF ready "$demo_out" || fail "tray_demo did not start: $(cat "$work/demo.err")"
await 20 tray_shown || fail "no Wine System Tray window"
right_click
await 10 grep -qxF "menu 1 end" "$demo_out" || fail "the demo's menu did not open: $(cat "$demo_out")"
# item lines: menu 1 item <position> <flags> <left> <top> <right> <bottom> <text>
read -r menu_left first_top text_height < <(awk '$1 == "menu" && $2 == 1 && $3 == "item" && $4 == 0 {
    print $6, $7, $9 - $7 }' "$demo_out")
separator_height=$(awk '$1 == "menu" && $2 == 1 && $3 == "item" && $5 == "s" { print $9 - $7; exit }' "$demo_out")
[ -n "$separator_height" ] && [ "$text_height" -gt 0 ] || fail "menu measures: $(cat "$demo_out")"
quit_line=$(awk '$1 == "menu" && $2 == 1 && $3 == "item" && $NF == "Quit" { print ($7 + $9) / 2; exit }' "$demo_out")
xdotool mousemove $((menu_left + 20)) "${quit_line%.*}" click 1
await 10 process_ended || fail "the demo did not end"
await 10 tray_gone || fail "the demo's icon stayed"
pid=

# --- The program, its game folders, its data folder and the service.
bash "$here/../../scripts/make_sample_data.sh" "$work/service" >/dev/null
root="$work/Jeux Zoé/World of Warcraft"
put "$root/.build.info" $'Branch!STRING:0|Product!STRING:0|Version!STRING:0\neu|wow_anniversary|1.60.0.62000\n'
put "$root/_classic_/.flavor.info" $'[Flavor]\nwow_anniversary\n'
put "$root/_classic_/Interface/AddOns/Tolvarin/Tolvarin.toc" $'## Version: 1.1.0\n'
mkdir -p "$root/_classic_/Interface/AddOns/Tolvarin/Data"
saved="$root/_classic_/WTF/Account/ACC/SavedVariables/Tolvarin.lua"
put "$saved" $'TolvarinDB = {\n\t["shareData"] = true,\n}\n'
touch -d '-1 minute' "$saved"
presence="$root/_classic_/Interface/AddOns/Tolvarin/Data/App.lua"

appdata="$work/Hélène O’Brien/AppData"
wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$(to_windows_path "$appdata")" /f >/dev/null
put "$appdata/Tolvarin/state.json" "{\"wowDir\": \"$(to_windows_path "$root" | tr '\\' '/')\"}"
log="$appdata/Tolvarin/app.log"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
wine reg add "$run_key" /f >/dev/null

# notepad is the recorder in this prefix (drive_c is hard-linked to the template: remove, never write through).
windows="$WINEPREFIX/drive_c/windows"
for target in system32/notepad.exe notepad.exe; do
    rm -f "$windows/$target"
    cp "$fixtures/recorder.exe" "$windows/$target"
done
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;notepad.exe=n"
records="$work/recorder.jsonl"
export TOLVARIN_RECORDER_LOG
TOLVARIN_RECORDER_LOG=$(to_windows_path "$records")

start_testservice "$build" "$work" --root "$(to_windows_path "$work/service")" \
    --uploads "$(to_windows_path "$work/uploads")"

cd "$work"
TOLVARIN_NO_INSTALL=1 wine "$exe" -api "$base" </dev/null >"$work/app.out" 2>"$work/app.err" &
pid=$!
date=$(date +%F)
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
# menu_titles: the items shown, from the state (the retry item only while Questie is missing).
menu_titles() {
    titles=(header upload route addon)
    grep -qF '"questieMissing": true' "$appdata/Tolvarin/state.json" && titles+=(retry)
    titles+=(questie - sync website showlog autostart - quit)
}
menu_titles

# item_line NAME: the vertical middle of the item on screen.
item_line() {
    local y=$first_top t
    for t in "${titles[@]}"; do
        if [ "$t" = "$1" ]; then
            echo $((y + text_height / 2))
            return
        fi
        if [ "$t" = - ]; then y=$((y + separator_height)); else y=$((y + text_height)); fi
    done
    fail "no item $1"
}
# choose NAME: opens the menu and clicks the item.
choose() {
    local before
    before=$(visible_windows)
    right_click
    await 10 more_windows "$before" || fail "the menu did not open"
    xdotool mousemove $((menu_left + 20)) "$(item_line "$1")" click 1
    await 10 no_more_windows "$before" || fail "the menu did not close after $1"
}

before=$(visible_windows)
right_click
await 10 more_windows "$before" || fail "the menu did not open"
sleep 0.5
import -window root "$shots/tray_app_menu.png"
xdotool key Escape
xdotool mousemove 900 700 click 1
await 10 no_more_windows "$before" || fail "the menu did not close"

# Sync now: new route data published, so the full sync that the click runs logs its install.
printf '%s\n' '-- nouvelles données' >"$work/service/Live.lua"
sum=$(sha256sum "$work/service/Live.lua" | cut -d' ' -f1)
printf '{"date": "%s", "files": {"Live.lua": {"sha256": "%s"}}}\n' "$date" "$sum" >"$work/service/manifest.json"
choose sync
await 60 installed_at_least 2 || fail "Sync now ran no full sync: $(cat "$log")"
cmp -s "$work/service/Live.lua" "$root/_classic_/Interface/AddOns/Tolvarin/Data/Live.lua" ||
    fail "Sync now did not install the new route data"
sleep 1 # the menu loop goes back to waiting after the refresh; a click before that is lost

# Autostart: on, read back, off.
choose autostart
await 10 wine reg query "$run_key" /v Tolvarin >"$work/run.txt" 2>/dev/null || fail "no Run value after the click"
grep -qF "\"$(to_windows_path "$exe")\"" "$work/run.txt" || fail "Run value: $(cat "$work/run.txt")"
choose autostart
await 10 bash -c "! wine reg query '$run_key' /v Tolvarin >/dev/null 2>&1" || fail "Run value left after the second click"

# Show log: notepad gets the log's path.
choose showlog
await 10 test -s "$records" || fail "notepad was not started"
python3 - "$records" "$(to_windows_path "$log")" <<'PY' || fail "notepad record: $(cat "$records")"
import json, sys
records = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
assert len(records) == 1, records
assert records[0]["module"].lower().endswith("\\notepad.exe"), records[0]
assert records[0]["args"][1:] == [sys.argv[2]], records[0]["args"]
PY

# Quit: one "arrêt", the presence file marked as not running, the icon gone, the process ended.
choose quit
await 20 process_ended || fail "the program did not end after Quit"
await 10 tray_gone || fail "icon still shown after Quit"
[ "$(grep -c ' arrêt$' "$log")" -eq 1 ] || fail "arrêt lines: $(grep -c ' arrêt$' "$log")"
grep -qE '^ns\.app = \{ version = "[^"]*", seen = "'"$date"'", running = false, ts = [0-9]+ \}$' "$presence" ||
    fail "presence file: $(cat "$presence")"
pid=

# --- After an install (WelcomePending): the greeting at once, then the report after the first full sync,
# with the flag already saved as false when the report shows.
python3 - "$appdata/Tolvarin/state.json" <<'PY'
import json, sys
state = json.load(open(sys.argv[1], encoding="utf-8"))
state["welcomePending"] = True
json.dump(state, open(sys.argv[1], "w", encoding="utf-8"))
PY
boxes() { wine "$fixtures/box_reader.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
has_box() { boxes | grep -q "^$1	"; }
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
menu_titles
choose quit
await 20 process_ended || fail "the program did not end after Quit"
[ "$(grep -c ' arrêt$' "$log")" -eq 2 ] || fail "arrêt lines after the second run: $(grep -c ' arrêt$' "$log")"
pid=
echo "tray app scenario passed"

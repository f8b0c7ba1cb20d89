#!/usr/bin/env bash
# The player's whole journey, end to end: the test build of TolvarinApp.exe under Wine and an X server, run
# as a player's PC runs it (no -once, no -api: the test build's service and GitHub addresses are
# 127.0.0.1:47631, where testservice.exe serves the sample files), on a game found through the registry:
#   1. started from Downloads under a profile named "Hélène O’Brien": it installs itself, makes its shortcuts
#      in the process (read back through the shell's link object; the recorder in place of powershell.exe
#      shows that none is started), writes the Run value and the installed copy takes over;
#   2. the greeting box, the first full sync (guide addon over an older copy and in a second client, Questie
#      + QuestieDB, route data, presence files, one upload), the report box with its exact text;
#   3. the tray icon and its menu, "Sync now" installing new route data, the autostart checkbox; a second
#      start of the installed copy: the running copy's balloon, the second copy ends, one process is left;
#   4. the game (tests/fixtures' WoW.exe) started and closed: the sync after the settle time uploads what it
#      wrote on exit;
#   5. "Quit": one "arrêt", every presence file running = false;
#   6. the next logon, the service publishing the next build (same code, next version): the Run value's
#      program replaces the installed exe, starts the new one and ends; the new one finds itself and stays;
#      its "Quit" ends the journey.
# Screenshots of the greeting, the report, the menu and the balloon land in BUILD/e2e-screenshots.
# Usage: tests/wine/e2e.sh [BUILD]   (BUILD: a windows-tests build tree, default build/windows-tests, with
#        TolvarinApp, TolvarinAppNext, testservice and the test fixtures built)
source "$(dirname "$0")/lib/scenario.sh"
root=$(cd "$here/../.." && pwd)
build=$(realpath "${1:-$root/build/windows-tests}")
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$build"
fi
scenario_start "$build/app/TolvarinApp.exe" "$build"
next_exe="$build/app/next/TolvarinApp.exe"
require "$exe" "$next_exe" "$build/app/next/version.txt" "$build/tools/testservice/testservice.exe" \
    "$fixtures/WoW.exe" "$fixtures/tray_demo.exe" "$fixtures/recorder.exe" "$fixtures/box_reader.exe" \
    "$fixtures/platform_probe.exe" "$fixtures/json_probe.exe" "$fixtures/link_reader.exe"
next_version=$(cat "$build/app/next/version.txt")
shots="$build/e2e-screenshots"
rm -rf "$shots"

scenario_work e2e "$build"
source "$root/tests/wine/lib/self_common.sh"
source "$root/tests/wine/lib/tray_common.sh"
self_profile
stand_in_powershell
point_profile

# --- The PC: a game installed where the registry says, with two forever clients (one with an older guide
# addon and the player's saved variables, one without the addon), and the service.
game="$work/Jeux Zoé/World of Warcraft"
game_root "$game"
for flavor in _classic_ _anniversary_; do
    game_client "$game/$flavor"
    mkdir -p "$game/$flavor/Interface/AddOns"
done
put "$game/_classic_/Interface/AddOns/Tolvarin/Tolvarin.toc" $'## Version: 1.1.0\n'
put "$game/_classic_/Interface/AddOns/Tolvarin/Old.lua" '-- 1.1.0'
saved_variables "$game/_classic_" $'TolvarinDB = {\n\t["shareData"] = true,\n}\n'
cp "$fixtures/WoW.exe" "$game/_classic_/WoW.exe"
wine reg add 'HKLM\SOFTWARE\WOW6432Node\Blizzard Entertainment\World of Warcraft' /v InstallPath /t REG_SZ \
    /d "$(to_windows_path "$game")\\_classic_\\" /f >/dev/null
presence_files=("$game/_anniversary_/Interface/AddOns/Tolvarin/Data/App.lua"
    "$game/_classic_/Interface/AddOns/Tolvarin/Data/App.lua")

service="$work/service"
uploads="$work/uploads"
bash "$root/scripts/make_sample_data.sh" "$service" >/dev/null
# The service publishes the build the player downloads: no update at first.
cp "$exe" "$service/TolvarinApp.exe"
printf '{"version": "%s", "sha256": "%s"}' "$version" "$(sha256sum "$exe" | cut -d' ' -f1)" >"$service/app.json"
service_port=47631 # the test build's address
# At first uploads are answered after 15 s, as over a slow connection: the first full sync starts with one,
# so the greeting is on screen alone for its screenshot before the report comes.
start_service /v1/upload:stall=15000
uploads_count() { find "$uploads" -type f 2>/dev/null | wc -l; }

measure_menu
today=$(date +%F)
# seen_date: the presence file's date as a pattern: the day the journey started or today's, for a run that
# crosses midnight.
seen_date() { printf '(%s|%s)' "$today" "$(date +%F)"; }
route_installs() { count_lines "données du $today installées dans "; }
no_program() { [ -z "$(tolvarin_processes)" ]; }

# --- 1. The first run, from Downloads, without arguments.
step "first run from Downloads"
downloads="$profile/Downloads"
mkdir -p "$downloads"
cp "$exe" "$downloads/TolvarinApp.exe"
cd "$downloads"
status=0
timeout 120 wine "$downloads/TolvarinApp.exe" </dev/null >"$work/first.out" 2>"$work/first.err" || status=$?
expect_status "the first run" 0 "$status" "$work/first.err"
expect_same "$exe" "$installed" "the installed executable is not a copy of the downloaded one"
installed_win=$(to_windows_path "$installed")
[ "$(count_lines "app installée dans $(to_windows_path "$installed_dir") (raccourcis Bureau + menu Démarrer, lancement avec Windows)")" -eq 1 ] ||
    fail "no install line: $(cat "$app_log")"
expect_shortcuts
no_powershell
# As reg export writes it: "Tolvarin"="\"<path, each backslash doubled>\"".
expected_run="\"Tolvarin\"=\"\\\"${installed_win//\\/\\\\}\\\"\""
expect_eq "Run value" "$expected_run" "$(run_value)"

# --- 2. The installed copy: greeting, first full sync, report.
step "greeting, first full sync, report"
wait_lines "Tolvarin app $version démarrée" 2
await 60 has_box Tolvarin || fail "no greeting: $(boxes)"
[ "$(boxes | wc -l)" -eq 1 ] || fail "the greeting is not alone on screen: $(boxes)"
screenshot greeting '^Tolvarin$'
greeting='Tolvarin is installed!\n\nIt is now setting up your game: downloading Questie and the Tolvarin addon (1 to 2 minutes depending on your connection).\n\nA window will tell you when everything is ready.'
boxes | grep -qxF "Tolvarin	$greeting" || fail "greeting: $(boxes)"
boxes close Tolvarin >/dev/null
await 120 has_box 'Tolvarin is ready' || fail "no report box: $(boxes) $(cat "$app_log")"
screenshot report '^Tolvarin is ready$'
for flavor in _anniversary_ _classic_; do
    client=$(to_windows_path "$game/$flavor")
    wait_lines "Tolvarin 1.2.0 installé dans $client" 1 1
    wait_lines "Questie 11.2.0 + QuestieDB 1.3.0 installés dans $client" 1 1
    wait_lines "données du $today installées dans $client" 1 1
    cmp -s "$service/Live.lua" "$game/$flavor/Interface/AddOns/Tolvarin/Data/Live.lua" ||
        fail "route data not installed in $flavor"
done
expect_no_file "$game/_classic_/Interface/AddOns/Tolvarin/Old.lua" "the older guide addon was not replaced"
[ "$(count_lines "1 fichier(s) envoyé(s)")" -eq 1 ] && [ "$(uploads_count)" -eq 1 ] ||
    fail "uploads: $(uploads_count) stored; $(cat "$app_log")"
cmp -s "$saved" "$(find "$uploads" -type f)" || fail "the stored upload is not the saved-variables file"
for presence in "${presence_files[@]}"; do
    grep -qE "^ns\.app = \{ version = \"$version\", seen = \"$(seen_date)\", running = true, ts = [0-9]+ \}$" "$presence" ||
        fail "presence file $presence: $(cat "$presence" 2>/dev/null)"
done
report_text() {
    local text="" flavor
    for flavor in _anniversary_ _classic_; do
        text+="$(to_windows_path "$game/$flavor" | sed 's/\\/\\\\/g')\n"
        text+="   ✔ Tolvarin 1.2.0\n   ✔ Questie 11.2.0\n   ✔ QuestieDB 1.3.0\n\n"
    done
    text+='✔ "Tolvarin" shortcut on the desktop and in the Start menu\n✔ Starts with Windows and updates itself\n'
    text+='✔ Icon near the clock (right-click for the menu)\n\nAll set: start WoW Forever and happy leveling!'
    printf 'Tolvarin is ready\t%s' "$text"
}
boxes | grep -qxF "$(report_text)" || fail "report: $(boxes)"
boxes close >/dev/null
await 10 no_box || fail "boxes left open: $(boxes)"
start_service
[ "$(state_field welcomePending)" != true ] || fail "welcome still pending after the report"

# --- 3. The tray: icon, menu, Sync now, autostart.
step "tray menu"
await 20 tray_shown || fail "the program shows no icon"
menu_titles "$state_file"
open_menu
screenshot menu
close_menu

printf '%s\n' '-- nouvelles données' >"$service/Live.lua"
printf '{"date": "%s", "files": {"Live.lua": {"sha256": "%s"}}}\n' "$today" \
    "$(sha256sum "$service/Live.lua" | cut -d' ' -f1)" >"$service/manifest.json"
choose_until sync 60 lines_reached "données du $today installées dans " 4
await 30 lines_reached "données du $today installées dans " 4 || fail "Sync now reached one client only"
for flavor in _anniversary_ _classic_; do
    cmp -s "$service/Live.lua" "$game/$flavor/Interface/AddOns/Tolvarin/Data/Live.lua" ||
        fail "Sync now did not install the new route data in $flavor"
done

run_gone() { [ -z "$(run_value)" ]; }
run_set() { [ "$(run_value)" = "$expected_run" ]; }
choose_until autostart 5 run_gone
choose_until autostart 5 run_set

# The player, not finding the icon, starts the program again from its shortcut: the running copy answers
# with its balloon; the second copy waits for the lock, then ends with status 0.
step "second start"
balloon_text='Tolvarin is already running: its icon is near the clock (or under the ^ arrow).'
wine "$installed" </dev/null >/dev/null 2>&1 &
second=$!
await 20 has_balloon "$balloon_text" || fail "no balloon after the second start: $(balloons)"
screenshot_balloon balloon "$balloon_text"
status=0
wait "$second" || status=$?
expect_status "the second copy" 0 "$status"
[ "$(tolvarin_processes | wc -l)" -eq 1 ] || fail "copies running after the second start: $(tolvarin_processes)"
expect_log_count 0 " arrêt" "the running copy ended at the second start"

# --- 4. The game: started, then closed after writing its saved variables; the watcher polls every 20 s and
# only a poll that sees the game running can notice its close, so the game runs for one period at least.
step "game start and close"
cd "$game/_classic_"
wine "$game/_classic_/WoW.exe" </dev/null >/dev/null 2>&1 &
pid=$!
await 20 bash -c "ps -eo args= | grep -q '[W]oW\.exe'" || fail "the game did not start"
sleep 22
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
printf 'TolvarinDB = {\n\t["shareData"] = true,\n\t["level"] = 12,\n}\n' >"$saved"
closed_at=$(date +%s)
wait_lines "jeu fermé : synchronisation" 1 40
wait_lines "1 fichier(s) envoyé(s)" 2 60
took=$(($(date +%s) - closed_at))
[ "$took" -ge 12 ] || fail "the sync ran $took s after the close, before the settle time"
[ "$(uploads_count)" -eq 2 ] || fail "uploads after the game: $(uploads_count)"
grep -n "jeu fermé\|fichier(s) envoyé(s)" "$app_log" | tail -n 2 | head -n 1 | grep -qF "jeu fermé" ||
    fail "the upload did not follow the game's close: $(cat "$app_log")"
cd "$work"

# quit_and_check N VERSION: "Quit" from the menu; the process ends, the icon goes, N "arrêt" lines in all,
# every presence file running = false under VERSION.
quit_and_check() {
    menu_titles "$state_file"
    choose_until quit 20 no_program
    await 10 tray_gone || fail "icon still shown after Quit"
    expect_log_count "$1" " arrêt" "arrêt lines"
    local presence
    for presence in "${presence_files[@]}"; do
        grep -qE "^ns\.app = \{ version = \"$2\", seen = \"$(seen_date)\", running = false, ts = [0-9]+ \}$" "$presence" ||
            fail "presence file after Quit: $(cat "$presence")"
    done
}

# --- 5. Quit.
step "quit"
quit_and_check 1 "$version"

# --- 6. The next logon, with the next build published.
step "self-update at the next logon"
cp "$next_exe" "$service/TolvarinApp.exe"
printf '{"version": "%s", "sha256": "%s"}' "$next_version" "$(sha256sum "$next_exe" | cut -d' ' -f1)" \
    >"$service/app.json"
restart_session
start_service
run_set || fail "Run value at logon: $(run_value)"
wine "$installed" </dev/null >/dev/null 2>&1 &
old_pid=$!
wait_lines "app mise à jour : $version -> $next_version" 1 120
await 60 process_ended "$old_pid" || fail "the old process did not end after the update"
expect_same "$next_exe" "$installed" "the installed exe is not the next build"
expect_same "$exe" "$installed.old" "the previous exe was not kept as .old"
expect_no_file "$installed.new" "the side file .new was left behind"
wait_lines "Tolvarin app $next_version démarrée" 1 60
wait_lock_held
# It finds itself: no second install, one process, and its first sync marks the game with its version.
for presence in "${presence_files[@]}"; do
    await 60 grep -qE "^ns\.app = \{ version = \"$next_version\", seen = \"$(seen_date)\", running = true, " "$presence" ||
        fail "the new build did not sync: $(cat "$presence")"
done
expect_log_count 1 "app installée" "installed again"
[ "$(tolvarin_processes | wc -l)" -eq 1 ] || fail "copies running: $(tolvarin_processes)"
lock_held || fail "the new build did not stay"
await 20 tray_shown || fail "the new build shows no icon"
quit_and_check 2 "$next_version"
no_powershell

echo "== e2e: the journey passed; screenshots:"
for name in greeting report menu balloon; do
    echo "   $shots/$name.png"
done

#!/usr/bin/env bash
# Self-install under Wine with the real exe: a first run from a Downloads folder under a profile whose path
# holds accents, spaces, an apostrophe and typographic quotes copies itself to LOCALAPPDATA\Programs\Tolvarin,
# makes both shortcuts in the process (read back through the shell's link object; no PowerShell is started),
# writes the Run value over a REG_DWORD one, sets
# WelcomePending, writes the entry in Settings > Apps, logs the installed line, starts the installed copy
# without arguments and ends with 0; the installed copy finds itself and stays. Then an older copy run from elsewhere starts the installed one and
# copies nothing, a second instance ends quietly after about 10 s, two started together leave one, and the
# installed copy reached through a linked folder still recognises itself. Shortcuts that cannot be written
# are counted as not made, start-up goes on, and the next start makes them. The folders that copies were
# started from (Downloads, another folder) can be deleted while the installed copy runs.
# Usage: self_install.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"

scenario_work selfinstall "$build"
profile="$work/Hélène O’Brien's ‘x’ “Forever”"
source "$here/lib/self_common.sh"
self_profile
stand_in_powershell
point_profile

# A Run value of the wrong type reads as off and is replaced when the install switches autostart on.
wine reg add "$run_key" /v Tolvarin /t REG_DWORD /d 1 /f >/dev/null
# The player's switch in Task Manager stays as it is.
approved_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
wine reg add "$approved_key" /v Tolvarin /t REG_BINARY /d 030000000000000000000000 /f >/dev/null

downloads="$profile/Downloads"
mkdir -p "$downloads"
cp "$exe" "$downloads/TolvarinApp.exe"
cd "$downloads"

# 1. First run from Downloads: install, hand over, end with 0.
step "first run from Downloads"
status=0
timeout 120 wine "$downloads/TolvarinApp.exe" -api http://127.0.0.1:9 </dev/null >"$work/out.txt" \
    2>"$work/err.txt" || status=$?
expect_status "the first run" 0 "$status" "$work/err.txt"
expect_same "$exe" "$installed" "the installed executable is not a copy of the running one"
expect_no_file "$installed.new" "the side file .new was left behind"

installed_win=$(to_windows_path "$installed")
install_line="app installée dans $(to_windows_path "$installed_dir") (raccourcis Bureau + menu Démarrer, lancement avec Windows)"
expect_log_count 1 "$install_line" "no install line"

expect_shortcuts
no_powershell

# As reg export writes it: "Tolvarin"="\"<path, each backslash doubled>\"".
expected_run="\"Tolvarin\"=\"\\\"${installed_win//\\/\\\\}\\\"\""
expect_eq "Run value" "$expected_run" "$(run_value)"
wine reg query "$approved_key" /v Tolvarin 2>/dev/null | grep -qi 'REG_BINARY *030000000000000000000000' ||
    fail "the install changed the StartupApproved switch: $(wine reg query "$approved_key" 2>&1)"
[ "$(state_field installedVersion)" = '"0.4.4"' ] || fail "installedVersion: $(cat "$state_file")"
# WelcomePending was saved before the installed copy started: that copy greets the player at once (and clears
# the flag after its first sync, so the state file alone cannot tell).
greeted() { state_is welcomePending true || [ -n "$(wine "$fixtures/box_reader.exe" </dev/null 2>/dev/null | tr -d '\r')" ]; }
await 30 greeted || fail "no welcome pending and no greeting: $(cat "$state_file")"
# The entry in Settings > Apps names the installed copy (its other values: tests/wine/uninstall.sh).
registry_values 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvarin' "$work/entry.reg" |
    grep -qxF "UninstallString=sz:\"$installed_win\" -uninstall" || fail "the Uninstall entry does not name the installed copy"
[ "$(state_field shortcutsDone)" = true ] || fail "shortcutsDone: $(cat "$state_file")"

# The installed copy starts (its own start line), recognises itself, takes the lock and stays.
wait_lines "démarrée" 2
wait_lock_held
sleep 2
lock_held || fail "the installed copy did not stay"
processes=$(tolvarin_processes)
grep -qF 'Programs\Tolvarin\TolvarinApp.exe' <<<"$processes" || fail "no installed process in: $processes"
! grep -qF -- '-api' <<<"$processes" || fail "the installed copy was given arguments: $processes"
expect_log_count 1 "app installée" "the installed copy installed again"
# The installed copy runs in the install folder, not in Downloads where the first run was started: Downloads
# can be deleted while it runs (Windows, and Wine, keep a process's current folder in use).
cd "$work"
wine cmd /c rmdir /s /q "$(to_windows_path "$downloads")" </dev/null >/dev/null 2>&1 || true
expect_no_file "$downloads" "Downloads is still in use while the installed copy runs"

# 2. A second instance waits for the lock about 10 s and ends quietly with 0.
step "a second instance"
lines_before=$(wc -l <"$app_log")
start=$(date +%s)
status=0
timeout 60 wine "$installed" </dev/null >/dev/null 2>&1 || status=$?
took=$(($(date +%s) - start))
expect_status "the second instance" 0 "$status"
[ "$took" -ge 9 ] && [ "$took" -le 30 ] || fail "the second instance ended after $took s"
[ "$(wc -l <"$app_log")" -eq $((lines_before + 1)) ] || fail "the second instance logged more than its start"

# 3. An older copy run from elsewhere (installed 0.4.10 recorded) starts the installed one, copies nothing.
step "an older copy run from elsewhere"
restart_session
set_member "$state_file" installedVersion '"0.4.10"'
touch -d '-1 hour' "$installed"
stamp=$(stat -c %Y "$installed")
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
cp "$exe" "$elsewhere/TolvarinApp.exe"
started_before=$(count_lines "démarrée")
status=0
timeout 60 wine "$elsewhere/TolvarinApp.exe" </dev/null >/dev/null 2>&1 || status=$?
expect_status "the older copy" 0 "$status"
[ "$(stat -c %Y "$installed")" = "$stamp" ] || fail "the older copy replaced the installed executable"
expect_no_file "$installed.old" "the older copy moved the installed executable aside"
expect_log_count 1 "app installée" "the older copy installed itself"
wait_lines "démarrée" $((started_before + 2))
wait_lock_held
# The installed copy records its own version again.
await 10 state_is installedVersion '"0.4.4"' || fail "installedVersion: $(cat "$state_file")"

# 4. Two instances started together: one stays, the other ends after about 10 s.
step "two instances started together"
restart_session
wine "$installed" </dev/null >/dev/null 2>&1 &
first=$!
wine "$installed" </dev/null >/dev/null 2>&1 &
second=$!
sleep 20
alive=0
kill -0 "$first" 2>/dev/null && alive=$((alive + 1))
kill -0 "$second" 2>/dev/null && alive=$((alive + 1))
[ "$alive" -eq 1 ] || fail "$alive of two instances started together still run"
lock_held || fail "the remaining instance holds no lock"

# 5. The install folder reached through a linked folder: LOCALAPPDATA names the link, the running path is
#    the resolved one. The installed copy still recognises itself: it starts no other copy and stays.
step "the install folder reached through a linked folder"
restart_session
link="$work/Lien local"
ln -s "$profile/AppData/Local" "$link"
wine reg add 'HKCU\Volatile Environment' /v LOCALAPPDATA /d "$(to_windows_path "$link")" /f >/dev/null
started_before=$(count_lines "démarrée")
wine "$installed" </dev/null >/dev/null 2>&1 &
wait_lock_held
sleep 3
[ "$(count_lines "démarrée")" -eq $((started_before + 1)) ] || fail "the installed copy started another copy"
[ "$(tolvarin_processes | wc -l)" -eq 1 ] || fail "more than one copy runs: $(tolvarin_processes)"
expect_log_count 1 "app installée" "installed again through the link"

# 6. Shortcuts that cannot be written (a file where the Start menu folder goes): the installed copy counts
#    them as not made and goes on with its start; the next start makes them.
step "shortcuts that cannot be written"
restart_session
set_member "$state_file" shortcutsDone false
rm -f "$desktop/Tolvarin.lnk"
rm -rf "$programs/Tolvarin"
printf 'in the way' >"$programs/Tolvarin"
started_before=$(count_lines "démarrée")
wine "$installed" </dev/null >/dev/null 2>&1 &
wait_lock_held
wait_lines "démarrée" $((started_before + 1))
[ -f "$desktop/Tolvarin.lnk" ] || fail "the desktop shortcut was not made beside the refused one"
# The state file writes the flag only when true: false and missing read the same.
[ "$(state_field shortcutsDone)" != true ] || fail "shortcutsDone with no Start menu folder: $(cat "$state_file")"
rm -f "$programs/Tolvarin"
restart_session
# This start comes from another folder (a USB stick, say): the copy moves to its own folder at once, so that
# the folder it came from can be deleted while it runs.
other="$work/Clé USB"
mkdir -p "$other"
(cd "$other" && exec wine "$installed" </dev/null >/dev/null 2>&1) &
wait_lock_held
wine cmd /c rmdir /s /q "$(to_windows_path "$other")" </dev/null >/dev/null 2>&1 || true
expect_no_file "$other" "the folder the copy was started from is still in use"
await 10 state_is shortcutsDone true || fail "shortcuts not made again: $(cat "$state_file")"
expect_shortcuts
no_powershell

echo "self-install scenario passed"

#!/usr/bin/env bash
# Settings > Apps and -uninstall under Wine and an X server, with the real exe installed in a profile whose
# path holds characters that command interpreters read as syntax ("Hélène O’Brien & 100% ^!"):
#   1. the installed copy, installed before the entry existed, writes its Uninstall entry at start;
#   2. -uninstall asks its question in a Yes/No box; No changes nothing, the tray copy keeps running, and the
#      uninstaller ends with 0;
#   3. Yes while a copy will not close (a window of the tray's class that ignores WM_CLOSE): after its wait the
#      uninstaller says so in a box and removes nothing;
#   4. Yes (Return: Yes is the default button) closes the running copy through its tray window, removes the
#      Run and StartupApproved values, both shortcuts and the Start menu folder, the entry and the data
#      folder; the program's copy in the temporary folder then removes the program's own files from the
#      install folder once the uninstaller has ended, leaves the folder with the player's file in it, and
#      leaves the next logon's command (RunOnce) for its own file. The desktop file of the player's own stays;
#   5. with that file gone, only the exe and ".old" left and ".old" held a few seconds (hold_file.exe, as a
#      scanner would), -uninstall with no copy running removes the folder itself once the file is let go;
#      the programs started (WINEDEBUG=+process) are the copy and nothing else: no cmd, and no ping, timeout
#      or choice;
#   6. the next logon's command as the uninstall left it (RunOnce, %SystemRoot% expanded as the shell does)
#      removes the program's names and then the folder in the session's LOCALAPPDATA, and the copy.
# No PowerShell is started.
# Usage: uninstall.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
require "$build/tests/fixtures/box_reader.exe" "$build/tests/fixtures/platform_probe.exe" \
    "$build/tests/fixtures/stubborn_window.exe" "$build/tests/fixtures/hold_file.exe"

scenario_work uninstall "$build"
profile="$work/Hélène O’Brien & 100% ^!"
source "$here/lib/self_common.sh"
source "$here/lib/tray_common.sh"
self_profile
stand_in_powershell
point_profile

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvarin'
approved_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
run_once_key='HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce'
mkdir -p "$programs/Tolvarin"

# Installed by an earlier build: the exe, its state, shortcuts and Run values, and no entry yet.
mkdir -p "$installed_dir" "$roaming/Tolvarin"
cp "$exe" "$installed"
for side in .new .old .old.2; do
    printf 'old' >"$installed$side"
done
put "$installed_dir/mine.txt" "the player's"
printf '{"installedVersion": "%s", "shortcutsDone": true}' "$version" >"$state_file"
put "$desktop/Tolvarin.lnk" link
put "$desktop/notes.txt" "the player's"
put "$programs/Tolvarin/Tolvarin.lnk" link
installed_win=$(to_windows_path "$installed")
wine reg add "$run_key" /v Tolvarin /t REG_SZ /d "\"$installed_win\"" /f >/dev/null
wine reg add "$approved_key" /v Tolvarin /t REG_BINARY /d 020000000000000000000000 /f >/dev/null

# entry: the Uninstall key's values as "name=type:data" lines (reg export, decoded), empty when missing.
entry() { registry_values "$uninstall_key" "$work/entry.reg"; }
has_entry() { [ -n "$(entry)" ]; }
value_exists() { wine reg query "$1" /v "$2" >/dev/null 2>&1; }

# --- 1. The installed copy writes its entry at start.
step "the installed copy writes its entry at start"
wine "$installed" </dev/null >/dev/null 2>&1 &
pid=$!
wait_lock_held
await 30 tray_shown || fail "the installed copy shows no icon"
size_kb=$((($(stat -c %s "$installed") + 1023) / 1024))
folder_win=$(to_windows_path "$installed_dir")
expected=$(cat <<EOT
DisplayName=sz:Tolvarin
DisplayVersion=sz:$version
Publisher=sz:Tolvarin
DisplayIcon=sz:$installed_win,0
InstallLocation=sz:$folder_win
EstimatedSize=dword:$size_kb
NoModify=dword:1
NoRepair=dword:1
UninstallString=sz:"$installed_win" -uninstall
EOT
)
# The values are written one by one: the whole entry, once written.
entry_written() { [ "$(entry | sort)" = "$(sort <<<"$expected")" ]; }
await 30 entry_written || fail "entry: $(entry), expected $expected"

# ask_uninstall: starts the installed exe with -uninstall ($uninstaller) and waits for its question.
question_en='Uninstall Tolvarin? The program, its shortcuts and its start with Windows will be removed. The addons installed in the game stay in place.'
question_fr='Désinstaller Tolvarin ? Le programme, ses raccourcis et son lancement avec Windows seront supprimés. Les addons installés dans le jeu restent en place.'
asked() { boxes | grep -qxF -e "Tolvarin	$question_en" -e "Tolvarin	$question_fr"; }
ask_uninstall() {
    wine "$installed" -uninstall </dev/null >"$work/uninstall.out" 2>"$work/uninstall.err" &
    uninstaller=$!
    await 30 asked || fail "no question box: $(boxes)"
}
# finished PID: waits for the process and checks its status 0.
finished() {
    local status=0
    await 30 process_ended "$1" || fail "the uninstaller did not end"
    wait "$1" || status=$?
    expect_status "the uninstaller" 0 "$status" "$work/uninstall.err"
}

# --- 2. No: nothing changes.
step "no: nothing changes"
ask_uninstall
boxes no Tolvarin >/dev/null
finished "$uninstaller"
lock_held || fail "the running copy ended after No"
[ "$(entry | sort)" = "$(sort <<<"$expected")" ] || fail "the entry changed after No: $(entry)"
value_exists "$run_key" Tolvarin || fail "the Run value went after No"
value_exists "$approved_key" Tolvarin || fail "the StartupApproved value went after No"
for f in "$desktop/Tolvarin.lnk" "$programs/Tolvarin/Tolvarin.lnk" "$state_file" "$installed"; do
    [ -e "$f" ] || fail "$f went after No"
done

# --- 3. Yes while a copy will not close: a box says so after the wait, and nothing is removed. The real
#        copy, asked to close too, ends; it is started again for step 4.
step "yes while a copy will not close"
still_en='Tolvarin is still running: quit it from its icon, then run the uninstall again.'
still_fr="Tolvarin est encore en cours d'exécution : quittez-le depuis son icône, puis relancez la désinstallation."
told() { boxes | grep -qxF -e "Tolvarin	$still_en" -e "Tolvarin	$still_fr"; }
stubborn_shown() { grep -q ready "$work/stubborn.out" 2>/dev/null; }
wine "$fixtures/stubborn_window.exe" TolvarinTrayHost </dev/null >"$work/stubborn.out" 2>/dev/null &
stubborn=$!
await 30 stubborn_shown || fail "the stubborn window did not appear"
ask_uninstall
boxes yes Tolvarin >/dev/null
await 40 told || fail "no still-running box: $(boxes)"
boxes close Tolvarin >/dev/null
finished "$uninstaller"
kill "$stubborn" 2>/dev/null || true
wait "$stubborn" 2>/dev/null || true
[ "$(entry | sort)" = "$(sort <<<"$expected")" ] || fail "the entry changed with a copy running: $(entry)"
value_exists "$run_key" Tolvarin || fail "the Run value went with a copy running"
for f in "$desktop/Tolvarin.lnk" "$programs/Tolvarin/Tolvarin.lnk" "$state_file" "$installed" "$installed.old.2"; do
    [ -e "$f" ] || fail "$f went with a copy running"
done
! value_exists "$run_once_key" Tolvarin || fail "a RunOnce value with a copy running"
await 30 process_ended "$pid" || fail "the real copy did not end when asked"
wait "$pid" || true
wine "$installed" </dev/null >/dev/null 2>&1 &
pid=$!
wait_lock_held

# --- 4. Yes, with the default button.
step "yes, with the default button"
ask_uninstall
box=$(xdotool search --onlyvisible --name '^Tolvarin$' | head -n 1)
[ -n "$box" ] || fail "no X window for the question"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key --window "$box" Return
finished "$uninstaller"
process_ended "$pid" || fail "the running copy did not end before the uninstaller did"
status=0
wait "$pid" || status=$?
pid=
expect_status "the running copy" 0 "$status"
! lock_held || fail "a copy still holds the lock"
! value_exists "$run_key" Tolvarin || fail "the Run value is left"
! value_exists "$approved_key" Tolvarin || fail "the StartupApproved value is left"
! has_entry || fail "the Uninstall entry is left: $(entry)"
expect_no_file "$desktop/Tolvarin.lnk" "the desktop shortcut is left"
[ -e "$desktop/notes.txt" ] || fail "the player's own desktop file went"
expect_no_file "$programs/Tolvarin" "the Start menu folder is left"
[ -d "$programs" ] || fail "the Start menu's Programs folder went"
expect_no_file "$roaming/Tolvarin" "the data folder is left"
[ -d "$roaming" ] || fail "APPDATA itself went"
only_mine() { [ "$(ls -A "$installed_dir" 2>/dev/null)" = mine.txt ]; }
await 30 only_mine || fail "the install folder holds: $(ls -A "$installed_dir")"
# The copy's own file goes at the next logon (step 6).
next_logon_left() { value_exists "$run_once_key" Tolvarin; }
await 30 next_logon_left || fail "no next-logon command for the copy"
copies() { find "$WINEPREFIX/drive_c/users" -name Tolvarin-uninstall.exe 2>/dev/null; }
[ -n "$(copies)" ] || fail "no copy of the program in the temporary folder"

# --- 5. Only the exe and ".old" left, ".old" held a few seconds, no copy running: the folder goes once the
#        file is let go, and the only program started is the copy.
step "only the program's files left, one held a few seconds"
rm "$installed_dir/mine.txt"
cp "$exe" "$installed"
printf 'old' >"$installed.old"
wine reg delete "$run_once_key" /v Tolvarin /f >/dev/null 2>&1 || true
# Held from before the uninstall until 5 s after the copy appears in the temporary folder.
copy_path=$(copies | head -n 1)
rm -f "$copy_path"
hold "$installed.old" 5000 "$copy_path"
WINEDEBUG=+process wine "$installed" -uninstall </dev/null >"$work/uninstall.out" 2>"$work/uninstall.err" &
uninstaller=$!
await 30 asked || fail "no question box: $(boxes)"
boxes yes Tolvarin >/dev/null
finished "$uninstaller"
[ -e "$installed.old" ] || fail "the held file went while held"
[ -d "$installed_dir" ] || fail "the install folder went while a file in it was held"
await 30 test ! -e "$installed_dir" || fail "the install folder is left: $(ls -A "$installed_dir")"
released || fail "the holder did not let the file go: $(cat "$work/hold.out")"
[ -d "$profile/AppData/Local/Programs" ] || fail "the Programs folder went with the install folder"
await 30 next_logon_left || fail "no next-logon command for the copy"
# What the uninstaller and its copy started, as Wine reports each new process.
started=$(grep -a 'CreateProcessInternalW app' "$work/uninstall.err" || true)
grep -qF 'Tolvarin-uninstall.exe' <<<"$started" || fail "the copy was not started: $started"
! grep -qiE 'cmd\.exe|ping|timeout|choice|rundll32' <<<"$started" || fail "started: $started"
! grep -aqiE 'ping(\.exe)? |timeout(\.exe)? /|choice(\.exe)? /' "$work/uninstall.err" || fail "a pause in a command"

# --- 6. The next logon's command, as step 5 left it in RunOnce: the program's names go, the player's file
#        stays, the copy goes; the folder goes once that file is gone.
step "the next logon's command"
mkdir -p "$installed_dir"
for side in "" .new .old .old.3; do
    printf 'old' >"$installed$side"
done
put "$installed_dir/mine.txt" "the player's"
[ -n "$(copies)" ] || fail "no copy left for the next logon"
wine "$fixtures/platform_probe.exe" next-logon-remover </dev/null >/dev/null 2>"$work/probe.err" ||
    fail "the next-logon command did not start: $(cat "$work/probe.err")"
await 30 only_mine || fail "after the next-logon command the install folder holds: $(ls -A "$installed_dir")"
no_copy() { [ -z "$(copies)" ]; }
await 30 no_copy || fail "the next-logon command left the copy: $(copies)"
rm "$installed_dir/mine.txt"
wine "$fixtures/platform_probe.exe" next-logon-remover </dev/null >/dev/null 2>"$work/probe.err" ||
    fail "the next-logon command did not start: $(cat "$work/probe.err")"
await 30 test ! -e "$installed_dir" || fail "the next-logon command left the folder: $(ls -A "$installed_dir")"
no_powershell
echo "uninstall: ok"

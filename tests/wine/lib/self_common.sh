# Sourced by the self-management scenarios; defines functions only. self_profile: a profile whose path holds a
# space and a typographic apostrophe, and the names of the files the program keeps there; stand_in_powershell:
# the recorder in place of powershell.exe, to show that the program never starts it; point_profile: the user
# folders (data, desktop, Start menu) pointed at the profile; and helpers to read what happened. Needs: $work, $build, $exe, lib/scenario.sh
# sourced and scenario_work done.

# self_profile: sets $fixtures, $profile, $roaming, $installed_dir, $installed, $app_log, $state_file,
# $run_key, $desktop, $programs and $recorder_log, makes the profile's folders and exports the recorder's log
# path.
self_profile() {
    fixtures="$build/tests/fixtures"
    profile=${profile:-"$work/Hélène O’Brien"} # a scenario may name its own
    roaming="$profile/AppData/Roaming"
    installed_dir="$profile/AppData/Local/Programs/Tolvarin"
    installed="$installed_dir/TolvarinApp.exe"
    app_log="$roaming/Tolvarin/app.log"
    state_file="$roaming/Tolvarin/state.json"
    run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
    desktop="$profile/Desktop"
    programs="$profile/Start Menu/Programs"
    recorder_log="$work/recorder.jsonl"
    export TOLVARIN_RECORDER_LOG
    TOLVARIN_RECORDER_LOG=$(to_windows_path "$recorder_log")
    mkdir -p "$roaming" "$profile/AppData/Local" "$desktop" "$programs"
}

# stand_in_powershell: the recorder replaces the prefix's powershell.exe, so that a PowerShell started by the
# program would leave a record in $recorder_log (no_powershell checks there is none). The prefix's drive_c is
# hard-linked to the template: the file is removed before copying, never written through.
stand_in_powershell() {
    local target="$WINEPREFIX/drive_c/windows/system32/WindowsPowerShell/v1.0/powershell.exe"
    rm -f "$target"
    cp "$fixtures/recorder.exe" "$target"
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;powershell.exe=n"
}

# no_powershell: the program started no PowerShell.
no_powershell() {
    [ ! -s "$recorder_log" ] || fail "a PowerShell was started: $(cat "$recorder_log")"
}

# profile_value KEY ARGS...: `wine reg add KEY ARGS... /f`, tried again twice a second apart: right after a
# session restart on a loaded machine, reg has been seen to exit 1 once while Wine's services come up.
profile_value() {
    local try
    for try in 1 2 3; do
        wine reg add "$@" /f >/dev/null && return 0
        sleep 1
    done
    fail "wine reg add $*: exited with an error three times"
}

# point_profile: APPDATA and LOCALAPPDATA of this wineserver session (Wine sets them from its profile), and
# the desktop and Start menu folders in the profile, never the machine's own. Wine's menu builder, which
# mirrors new shortcuts into the machine user's desktop and menus, is switched off.
point_profile() {
    local folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
    profile_value 'HKCU\Volatile Environment' /v APPDATA /d "$(to_windows_path "$roaming")"
    profile_value 'HKCU\Volatile Environment' /v LOCALAPPDATA /d "$(to_windows_path "$profile/AppData/Local")"
    profile_value "$folders" /v Desktop /t REG_SZ /d "$(to_windows_path "$desktop")"
    profile_value "$folders" /v Programs /t REG_SZ /d "$(to_windows_path "$programs")"
    [[ $WINEDLLOVERRIDES == *winemenubuilder* ]] || export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
}

# shortcut_fields LINK: the link read back through the shell's link object, as "target=", "workingFolder=",
# "icon=" and "description=" lines; fails when it cannot be read.
shortcut_fields() {
    wine "$fixtures/link_reader.exe" "$(to_windows_path "$1")" </dev/null 2>/dev/null | tr -d '\r'
}

# expect_shortcuts: both shortcuts exist and start the installed exe in its folder, with its first icon and
# the program's description.
expect_shortcuts() {
    local link expected fields installed_win folder
    installed_win=$(to_windows_path "$installed")
    folder=${installed_win%\\*}
    expected="target=$installed_win
workingFolder=$folder
icon=$installed_win,0
description=Tolvarin : routes WoW Forever, mises à jour automatiques"
    for link in "$desktop/Tolvarin.lnk" "$programs/Tolvarin/Tolvarin.lnk"; do
        [ -f "$link" ] || fail "no shortcut $link"
        fields=$(shortcut_fields "$link") || fail "$link cannot be read back"
        [ "$fields" = "$expected" ] || fail "$link holds:
$fields
expected:
$expected"
    done
}

# restart_session: every program of the prefix ends; a new session with the profile pointed again.
restart_session() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    start_wine_session
    point_profile
}

# count_lines TEXT: how many lines of app.log contain TEXT.
count_lines() { lines_with "$app_log" "$1"; }

# wait_lines TEXT N [SECONDS]: until app.log holds N lines containing TEXT.
wait_lines() {
    await "${3:-30}" lines_reached "$1" "$2" || fail "fewer than $2 log lines with '$1': $(cat "$app_log" 2>/dev/null)"
}
lines_reached() { [ "$(count_lines "$1")" -ge "$2" ]; }

# lock_held: some process of the session holds the program's single-instance lock.
lock_held() {
    local status=0
    wine "$fixtures/platform_probe.exe" lock TolvarinApp </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" -eq 1 ]
}

wait_lock_held() {
    await 20 lock_held || fail "no process holds the lock"
}

# state_field KEY: a member of state.json, as JSON.
state_field() {
    json_value "$state_file" "/$1"
}
# state_is KEY VALUE: the member KEY of state.json is VALUE (JSON text).
state_is() { [ "$(state_field "$1" 2>/dev/null)" = "$2" ]; }

# run_value: the Run key's Tolvarin line as `reg export` writes it ("Tolvarin"=...), empty when missing.
run_value() {
    rm -f "$work/run.reg"
    wine reg export "$run_key" "$(to_windows_path "$work/run.reg")" /y >/dev/null 2>&1 || true
    [ -f "$work/run.reg" ] || return 0
    iconv -f UTF-16 -t UTF-8 "$work/run.reg" | tr -d '\r' | grep '^"Tolvarin"=' || true
}

# tolvarin_processes: the command lines of this scenario's Wine processes running a TolvarinApp.exe (Wine
# shows a program's command line with the path it was started by first, Windows or Unix; the scenario's
# folder name tells them from other runs on the machine).
tolvarin_processes() {
    ps -eo args= | grep -E '^([A-Za-z]:\\|/).*TolvarinApp\.exe' | grep -F "$(basename "$work")" || true
}

# registry_values KEY FILE: the key's values as "name=dword:N" or "name=sz:TEXT" lines (reg export to FILE,
# decoded from UTF-16, escapes undone); nothing when the key is missing.
registry_values() {
    local key=$1 file=$2 line name raw pattern='^"([^"]+)"=(.*)$'
    rm -f "$file"
    wine reg export "$key" "$(to_windows_path "$file")" /y >/dev/null 2>&1 || true
    [ -f "$file" ] || return 0
    while IFS= read -r line; do
        [[ $line =~ $pattern ]] || continue
        name=${BASH_REMATCH[1]} raw=${BASH_REMATCH[2]}
        if [[ $raw == dword:* ]]; then
            echo "$name=dword:$((16#${raw#dword:}))"
        else
            raw=${raw:1:${#raw}-2}
            raw=${raw//\\\"/\"}
            echo "$name=sz:${raw//\\\\/\\}"
        fi
    done < <(iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r')
}

# start_installed_tray: this build installed and recorded, shortcuts done; the installed copy started ($pid)
# straight into its tray: its start line logged, the lock held, the icon shown (tray_common.sh sourced).
start_installed_tray() {
    mkdir -p "$installed_dir" "$roaming/Tolvarin"
    cp "$exe" "$installed"
    printf '{"installedVersion": "%s", "shortcutsDone": true}' "$version" >"$state_file"
    wine "$installed" </dev/null >/dev/null 2>&1 &
    pid=$!
    wait_lines "Tolvarin app $version démarrée" 1 60
    wait_lock_held
    await 30 tray_shown || fail "the installed copy shows no icon"
}

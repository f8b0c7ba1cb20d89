#!/usr/bin/env bash
# Programs started by name under Wine: "powershell", "notepad" and "rundll32" are looked up in the PATH's
# folders and started by full path, never from the starting program's own folder or the working folder. The
# recorder test program replaces Wine's built-in programs in this scenario's prefix and logs how it was
# started; decoy copies of it lie in a Downloads folder beside the starting program (platform_probe.exe,
# which calls the platform's start functions), which is also the working folder.
# Usage: start_by_name.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"

scenario_work start "$build"

# The prefix's drive_c is hard-linked to the template: remove each file before copying, never write through.
windows="$WINEPREFIX/drive_c/windows"
for target in system32/notepad.exe notepad.exe system32/rundll32.exe system32/WindowsPowerShell/v1.0/powershell.exe; do
    rm -f "$windows/$target"
    cp "$fixtures/recorder.exe" "$windows/$target"
done
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;notepad.exe=n;rundll32.exe=n;powershell.exe=n"

downloads="$work/Hélène O’Brien/Downloads"
mkdir -p "$downloads"
cp "$fixtures/platform_probe.exe" "$downloads/TolvarinApp.exe"
for decoy in powershell.exe notepad.exe rundll32.exe; do
    cp "$fixtures/recorder.exe" "$downloads/$decoy"
done
log="$work/recorder.jsonl"
export TOLVARIN_RECORDER_LOG
TOLVARIN_RECORDER_LOG=$(to_windows_path "$log")

# check_record INDEX MODULE_SUFFIX SHOW ARGS...: the INDEX-th record (from 0) ran the file whose path ends
# with MODULE_SUFFIX (letter case ignored), with the window instruction SHOW and exactly ARGS.
check_record() {
    local index=$1 suffix=$2 show=$3 module
    shift 3
    module=$(json_value "$log" /module --line "$index" --text) || fail "no recorder record $index: $(cat "$log")"
    [[ ${module,,} == *"${suffix,,}" ]] || fail "record $index: module $module"
    [[ ${module,,} != *downloads* ]] || fail "record $index: module $module"
    [ "$(json_value "$log" /showWindow --line "$index")" = "$show" ] || fail "record $index: $(cat "$log")"
    [ "$(json_value "$log" /args --line "$index" --each | tail -n +2)" = "$(json_strings "$@")" ] ||
        fail "record $index: arguments $(json_value "$log" /args --line "$index")"
}

records() {
    [ -f "$log" ] && wc -l <"$log" || echo 0
}

wait_records() {
    await 20 records_reached "$1" || fail "no record $1 in the recorder log: $(cat "$log" 2>/dev/null)"
}
records_reached() { [ "$(records)" -ge "$1" ]; }

step "a program started by name from the system folders, hidden, with its exit code"
cd "$downloads"
script=$'$s = New-Object -ComObject WScript.Shell\n$l.TargetPath = \'C:\\Users\\Hélène O’’Brien\\TolvarinApp.exe\'\n$l.Description = "x"'
status=0
wine "$downloads/TolvarinApp.exe" run powershell -NoProfile -NonInteractive -Command "$script" \
    </dev/null >"$work/out.txt" 2>"$work/err.txt" || status=$?
expect_status "run powershell" 0 "$status" "$work/err.txt"
check_record 0 '\system32\WindowsPowerShell\v1.0\powershell.exe' 0 -NoProfile -NonInteractive -Command "$script"

status=0
TOLVARIN_RECORDER_EXIT=5 wine "$downloads/TolvarinApp.exe" run powershell -Command exit </dev/null \
    >"$work/out.txt" 2>"$work/err.txt" || status=$?
expect_status "the hidden run returns the program's exit code" 5 "$status"

step "notepad and rundll32 started by name, shown"
note="C:\\Users\\Hélène O’Brien\\AppData\\Roaming\\Tolvarin\\app.log"
wine "$downloads/TolvarinApp.exe" start notepad "$note" </dev/null >"$work/out.txt" 2>"$work/err.txt" ||
    fail "start notepad failed: $(cat "$work/err.txt")"
wait_records 3
check_record 2 '\system32\notepad.exe' -1 "$note"

url='https://tolvarin.app/guide?lang=fr&x="1"'
wine "$downloads/TolvarinApp.exe" start rundll32 url.dll,FileProtocolHandler "$url" </dev/null \
    >"$work/out.txt" 2>"$work/err.txt" || fail "start rundll32 failed: $(cat "$work/err.txt")"
wait_records 4
check_record 3 '\system32\rundll32.exe' -1 url.dll,FileProtocolHandler "$url"

[ "$(records)" -eq 4 ] || fail "unexpected starts: $(cat "$log")"
echo "start-by-name scenario passed"

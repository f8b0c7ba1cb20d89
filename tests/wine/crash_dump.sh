#!/usr/bin/env bash
# Crash dumps under Wine and an X server: the running tray program crashed from outside (remote_crash.exe, a
# thread started at a bad address in it) ends and leaves exactly one minidump in %APPDATA%\Tolvarin\crashes,
# which the next start logs once and renames .logged.dmp; the test build's crash switch (a fault in the
# program's own code, std::terminate, abort) gives one dump each; at the fourth crash, with three older dumps
# added to the folder and a file of someone else's, the three newest dumps stay, and the other file.
# Usage: crash_dump.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
require "$build/tests/fixtures/remote_crash.exe" "$build/tests/fixtures/platform_probe.exe"

source "$here/lib/dump_reader.sh"
find_dump_reader
scenario_work crashdump "$build"
source "$here/lib/self_common.sh"
source "$here/lib/tray_common.sh"
self_profile
point_profile

crashes="$roaming/Tolvarin/crashes"
# new_dumps: the dumps no start has logged yet, one name a line.
new_dumps() { find "$crashes" -maxdepth 1 -type f -name 'TolvarinApp-*.dmp' ! -name '*.logged.dmp' -printf '%f\n' 2>/dev/null | sort; }
all_dumps() { find "$crashes" -maxdepth 1 -type f -name 'TolvarinApp-*.dmp' -printf '%f\n' 2>/dev/null | sort; }

# expect_one_dump WHAT: exactly one new dump, named for this build and a time, starting with the minidump
# signature; sets $dump (its path) and $dump_name.
expect_one_dump() {
    local names
    names=$(new_dumps)
    expect_eq "$1: new dumps" 1 "$(printf '%s' "$names" | grep -c . || true)"
    dump_name=$names
    dump="$crashes/$dump_name"
    [[ $dump_name =~ ^TolvarinApp-${version//./\\.}-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.dmp$ ]] ||
        expect_failed "$1: the dump's name" "TolvarinApp-$version-yyyymmdd-hhmmss.dmp" "$dump_name"
    expect_eq "$1: the dump's signature" MDMP "$(head -c 4 "$dump")"
}

# expect_logged_once: the next start (-once) logs the new dump once and renames it; the start after logs
# nothing more.
expect_logged_once() {
    run_once
    expect_log_count 1 "plantage précédent : $dump_name"
    expect_no_file "$dump" "the logged dump keeps no old name"
    expect_file "${dump%.dmp}.logged.dmp" "the dump renamed .logged.dmp"
    run_once
    expect_log_count 1 "plantage précédent : $dump_name" "a logged dump is logged once"
}

# exception_code FILE: the code of the exception recorded in a minidump, as read_dump reads it, in hex.
exception_code() {
    "$dump_reader" "$1" "$exe" 2>/dev/null | sed -n '1s/^Exception 0x\([0-9a-f]*\) .*/0x\U\1/p'
}

# crash_with KIND: the installed copy started with the crash switch KIND; it crashes once its icon is shown.
crash_with() {
    TOLVARIN_TEST_CRASH=$1 wine "$installed" </dev/null >/dev/null 2>&1 &
    pid=$!
    await 60 process_ended || fail "the copy started to crash ($1) still runs"
    pid=
}

step "the running tray crashed from outside"
start_installed_tray
out=$(wine "$fixtures/remote_crash.exe" TolvarinApp.exe </dev/null 2>&1 | tr -d '\r') ||
    fail "remote_crash: $out"
await 30 process_ended || fail "the crashed copy still runs"
pid=
expect_one_dump "remote thread"
expect_eq "the remote thread's exception" 0xC0000005 "$(exception_code "$dump")"
step "the next start logs it once"
expect_logged_once

for kind in fault terminate abort; do
    step "the crash switch: $kind"
    if [ "$kind" = abort ]; then
        # The fourth crash, with three older dumps of an older build and someone else's file beside them.
        for stamp in 20200101-000000 20200102-000000 20200103-000000; do
            printf 'MDMP' >"$crashes/TolvarinApp-0.0.1-$stamp.dmp"
        done
        printf 'notes' >"$crashes/notes.txt"
        kept_before=$(all_dumps | grep -v '^TolvarinApp-0\.0\.1-' | tail -n 2)
    fi
    crash_with "$kind"
    if [ "$kind" = abort ]; then
        step "three dumps kept, other files left alone"
        expect_eq "the dumps kept" "$kept_before
$(new_dumps)" "$(all_dumps)"
        expect_file "$crashes/notes.txt" "another file in the folder stays"
    fi
    expect_one_dump "$kind"
    # An access violation; std::terminate and abort raise exceptions of the program's own.
    expect_eq "the exception of $kind" "$(case $kind in fault) echo 0xC0000005 ;; terminate) echo 0xE0746D01 ;;
        abort) echo 0xE0746D02 ;; esac)" "$(exception_code "$dump")"
    if [ "$kind" = fault ]; then
        own_code_dump="$work/own_code.dmp"
        cp "$dump" "$own_code_dump"
        step "the dump read back: the program's own frames, named with their lines"
        "$dump_reader" "$own_code_dump" "$exe" >"$work/frames.txt" 2>"$work/frames.err" ||
            fail "read_dump: $(cat "$work/frames.err")"
        crash_line=$(grep -n 'crashAddress) = 1;' "$here/../../app/main/crash_switch.cpp" | head -n 1 | cut -d: -f1)
        expect_match "$work/frames.txt" '^Exception 0xc0000005 \(EXCEPTION_ACCESS_VIOLATION, écriture à 0x0+\) à '
        expect_match "$work/frames.txt" "^#0  0x[0-9a-f]{16}  TolvarinApp\.exe\+0x[0-9a-f]+  tolvarin::crashForTests\(\)  (build/)?app/main/crash_switch\.cpp:$crash_line\$"
        # The walk goes on through the program's own callers, up to the schedule that ran the switch.
        expect_match "$work/frames.txt" '^#[1-9][0-9]?  0x[0-9a-f]{16}  TolvarinApp\.exe\+0x[0-9a-f]+  tolvarin::tasks::[^ ]+.*  (build/)?app/tasks/schedule\.cpp:[0-9]+'
        cat "$work/frames.txt"
    fi
    expect_logged_once
done
echo "crash dump scenario passed"

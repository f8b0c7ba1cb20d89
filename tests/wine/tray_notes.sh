#!/usr/bin/env bash
# The notes other processes hand the running tray window, under Wine and an X server: with the installed
# copy running, note_sender.exe sends three notes that would make it step aside for a newer build if it took
# them, each crafted so that it must drop them (another tag, an odd byte count, one UTF-16 unit past
# 65,536 bytes), then one note of exactly 65,536 bytes from a copy elsewhere. The copy shows no balloon for
# the first three (a taken one would show the same balloon as the last), its balloon for the last one (a
# copy that stepped aside answers no note), keeps running with its icon and its lock, and logs no exit step.
# Usage: tray_notes.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
require "$build/tests/fixtures/note_sender.exe" "$build/tests/fixtures/tray_demo.exe" \
    "$build/tests/fixtures/platform_probe.exe"

scenario_work traynotes "$build"
source "$here/lib/self_common.sh"
source "$here/lib/tray_common.sh"
self_profile
stand_in_powershell
point_profile

step "the installed copy running"
start_installed_tray

# send KIND VERSION PATH: one note, handled by the host before send returns.
send() {
    local out
    out=$(wine "$fixtures/note_sender.exe" "$@" </dev/null 2>&1 | tr -d '\r') || fail "note_sender $1: $out"
    [ "$out" = taken ] || fail "note_sender $1: $out"
}

some_balloon() { ! no_balloon; }
balloon_text='Tolvarin is already running: its icon is near the clock (or under the ^ arrow).'
no_balloon || fail "a balloon before any note: $(balloons)"
step "notes it must drop, then one of exactly 65,536 bytes"
for kind in wrong-tag odd over; do
    send "$kind" 99.0 installed
done
# A note taken, however crafted, would show the same balloon as the exact one: Wine shows a balloon 2 s
# after it is asked for and keeps it for 10 s at least, so none on screen 3 s after the last refused note
# means all three were dropped.
! await 3 some_balloon || fail "a note that had to be dropped was taken: its balloon shows: $(balloons)"
send exact "$version" 'C:\Users\Public\Downloads\TolvarinApp.exe'
await 20 has_balloon "$balloon_text" ||
    fail "no balloon for the note of 65,536 bytes (exit steps logged: $(count_lines " arrêt")): $(balloons)"

step "the copy stays, with its icon and lock"
kill -0 "$pid" 2>/dev/null || fail "the running copy ended"
expect_log_count 0 " arrêt" "the running copy ran its exit step"
lock_held || fail "nobody holds the lock after the notes"
tray_shown || fail "the icon went away"
echo "tray notes scenario passed"

#!/usr/bin/env bash
# A second start while the program runs, under Wine and an X server, with the real exe installed in a
# profile named "Hélène O’Brien":
#   1. the installed copy started again: the running copy shows its balloon from the icon (read back through
#      tray_demo.exe, screenshot saved in the build tree); the second copy waits for the lock, logs nothing
#      but its start line, ends with status 0, and one process is left;
#   1b. a note naming the installed path with a newer version while the installed file is the running image
#      itself (sent by platform_probe.exe): the balloon again, and the running copy stays;
#   2. the next build (same code, next version), downloaded and started while the older copy runs: it
#      installs itself over the running copy and starts the installed exe, whose note makes the older copy
#      end with its exit step ("arrêt"); the new copy takes the lock within its wait and stays alone.
# Usage: tray_second_start.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
next_exe="$build/app/next/TolvarinApp.exe"
require "$next_exe" "$build/app/next/version.txt" "$build/tests/fixtures/tray_demo.exe" \
    "$build/tests/fixtures/platform_probe.exe"
next_version=$(cat "$build/app/next/version.txt")

scenario_work secondstart "$build"
source "$here/lib/self_common.sh"
source "$here/lib/tray_common.sh"
self_profile
point_profile
log_lines() { wc -l <"$app_log"; }

# Installed already, shortcuts done: the installed copy starts straight into its tray.
start_installed_tray
[ "$(tolvarin_processes | wc -l)" -eq 1 ] || fail "copies running at first: $(tolvarin_processes)"

# --- 1. The installed copy started again: the balloon, and the second copy ends quietly.
step "the installed copy started again"
balloon_text='Tolvarin is already running: its icon is near the clock (or under the ^ arrow).'
no_balloon || fail "a balloon before the second start: $(balloons)"
lines_before=$(log_lines)
started_at=$(date +%s)
wine "$installed" </dev/null >"$work/second.out" 2>"$work/second.err" &
second=$!
await 20 has_balloon "$balloon_text" || fail "no balloon: $(balloons)"
screenshot_balloon second_start_balloon "$balloon_text"
status=0
wait "$second" || status=$?
took=$(($(date +%s) - started_at))
expect_status "the second copy" 0 "$status" "$work/second.err"
[ "$took" -ge 9 ] || fail "the second copy ended after $took s, before its wait for the lock"
added=$(tail -n +"$((lines_before + 1))" "$app_log")
grep -qE "^[0-9/]+ [0-9:]+ Tolvarin app $version démarrée$" <<<"$added" && [ "$(wc -l <<<"$added")" -eq 1 ] ||
    fail "the second start logged more than its start line: $added"
process_ended "$pid" && fail "the running copy ended"
[ "$(tolvarin_processes | wc -l)" -eq 1 ] || fail "copies running after the second start: $(tolvarin_processes)"
lock_held || fail "nobody holds the lock after the second start"
expect_log_count 0 " arrêt" "the running copy ran its exit step"

# --- 1b. A note that claims a newer version for the installed path while the installed file is the running
# image itself: the running copy stays and answers with the balloon.
step "a note naming the running image"
await 20 no_balloon || fail "the first balloon stays: $(balloons)"
wine "$build/tests/fixtures/platform_probe.exe" note 9.9.9 "$(to_windows_path "$installed")" </dev/null \
    >/dev/null 2>&1 || fail "the running copy did not take the note"
await 20 has_balloon "$balloon_text" || fail "no balloon for the same build under a newer version: $(balloons)"
sleep 2
process_ended "$pid" && fail "the running copy ended for its own file"
expect_log_count 0 " arrêt" "the running copy stepped aside for its own file"

# --- 2. The next build from Downloads, while the older copy runs: it installs itself and takes over.
step "the next build from Downloads"
downloads="$profile/Downloads"
mkdir -p "$downloads"
cp "$next_exe" "$downloads/TolvarinApp.exe"
cd "$downloads"
status=0
timeout 60 wine "$downloads/TolvarinApp.exe" </dev/null >/dev/null 2>"$work/next.err" || status=$?
expect_status "the downloaded copy" 0 "$status" "$work/next.err"
handed_at=$(date +%s)
cd "$work"
expect_same "$next_exe" "$installed" "the next build did not install itself"
wait_lines "Tolvarin app $next_version démarrée" 2 30
wait_lines " arrêt" 1 20
await 20 process_ended "$pid" || fail "the older copy did not end"
pid=
wait_lock_held
took=$(($(date +%s) - handed_at))
[ "$took" -le 10 ] || fail "the new copy took the lock after $took s, beyond its wait"
expect_log_count 1 " arrêt" "arrêt lines"
await 20 tray_shown || fail "the new copy shows no icon"
sleep 2
[ "$(tolvarin_processes | wc -l)" -eq 1 ] || fail "copies running after the takeover: $(tolvarin_processes)"
lock_held || fail "the new copy did not stay"
echo "second start scenario passed"

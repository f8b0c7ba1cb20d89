#!/usr/bin/env bash
# TolvarinApp.exe -once under Wine while another program holds a file of the addon folder being replaced
# (hold_file.exe opens it without sharing deletion, as a scanner or an Explorer window does; Wine then
# refuses to delete it). The old copy is moved aside as the backup and removed:
#   1. held for 0.5 s into the swap: the removal waits for it, and no backup is left;
#   2. held for 10 s into the swap: the update goes through, the backup stays marked with the held file in
#      it, and the next run, once the file is released, reclaims it and updates again;
#   3. a marked backup still held from before the run keeps its name: the folder is set aside under a
#      numbered backup name instead, which goes, and the held one is reclaimed once released.
# Usage: held_backup.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"

scenario_work heldbackup "$build"
[ -f "$build/tests/fixtures/hold_file.exe" ] || fail "hold_file.exe not built"

# held_guide VERSION: the guide addon at VERSION, with the data file that is held and a guide.
held_guide() {
    publish_guide "$1" "Tolvarin/Data/Held.lua=-- $1"$'\n' "Tolvarin/Guides/Durotar.lua=-- guide $1"$'\n'
}

root="$work/wow"
client="$root/_classic_"
addons="$client/Interface/AddOns"
client_win=$(to_windows_path "$client")
game_root "$root"
game_client "$client"
appdata="$work/appdata"
data_folder "$appdata" "$root"
mkdir -p "$work/service"
start_testservice "$build" "$work" --root "$(to_windows_path "$work/service")"

# installs VERSION: the run logged the install of VERSION and the folder is that version, whole.
installs() {
    grep -qF "Tolvarin $1 installé dans $client_win" "$work/out.txt" ||
        fail "$1 not installed: $(cat "$work/out.txt")"
    expect_content "$addons/Tolvarin/Tolvarin.toc" "## Version: $1" "Tolvarin.toc is not $1"
    expect_content "$addons/Tolvarin/Data/Held.lua" "-- $1" "Data/Held.lua is not $1"
    expect_content "$addons/Tolvarin/Guides/Durotar.lua" "-- guide $1" "Guides/Durotar.lua is not $1"
}

leftovers() {
    ls -A "$addons" | grep '^\.tolvarin' || true
}

step "a first install"
held_guide 1.1.0
run_once -api "$base"
installs 1.1.0

# 1. Held for 0.5 s from the moment the old copy is set aside.
step "a backup held briefly"
held_guide 1.2.0
hold "$addons/Tolvarin/Data/Held.lua" 500 "$addons/.tolvarin-old-Tolvarin"
run_once -api "$base"
installs 1.2.0
released
expect_eq "left after a short hold" "" "$(leftovers)"

# 2. Held for 10 s from the same moment: the run ends while the file is still held.
step "a backup held for good"
held_guide 1.3.0
hold "$addons/Tolvarin/Data/Held.lua" 10000 "$addons/.tolvarin-old-Tolvarin"
run_once -api "$base"
installs 1.3.0
kill -0 "$holder" 2>/dev/null || fail "the 10 s hold ended before the run did"
expect_eq "expected only the held backup" ".tolvarin-old-Tolvarin" "$(leftovers)"
[ -e "$addons/.tolvarin-old-Tolvarin/.tolvarin-removing" ] || fail "the held backup is not marked"
expect_content "$addons/.tolvarin-old-Tolvarin/Data/Held.lua" "-- 1.2.0" "the held file changed"
released
step "the backup reclaimed once released"
held_guide 1.4.0
run_once -api "$base"
installs 1.4.0
expect_eq "not reclaimed once released" "" "$(leftovers)"

# 3. A marked backup held from before the run: the plain backup name stays taken for the whole run.
step "a marked backup held before the run"
put "$addons/.tolvarin-old-Tolvarin/Data/Held.lua" 'older copy'
put "$addons/.tolvarin-old-Tolvarin/.tolvarin-removing" ''
hold "$addons/.tolvarin-old-Tolvarin/Data/Held.lua" 15000
held_guide 1.5.0
run_once -api "$base"
installs 1.5.0
kill -0 "$holder" 2>/dev/null || fail "the hold ended before the run did"
expect_eq "expected only the held backup" ".tolvarin-old-Tolvarin" "$(leftovers)"
expect_content "$addons/.tolvarin-old-Tolvarin/Data/Held.lua" "older copy" "the held file changed"
released
step "that backup reclaimed once released"
held_guide 1.6.0
run_once -api "$base"
installs 1.6.0
expect_eq "not reclaimed once released" "" "$(leftovers)"
echo "held backup scenario passed"

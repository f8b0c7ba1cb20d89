#!/usr/bin/env bash
# TolvarinApp.exe -once under Wine while a scanner reads the freshly unpacked QuestieDB: hold_folder.exe
# opens the staging folder ".tolvarin-new\QuestieDB" itself, as soon as it appears, without sharing deletion,
# for 6 s (Wine then refuses to rename that folder, with error 32, as Windows does while any file in it is
# open). The rename into place waits for it: the run ends after the release with Questie and QuestieDB both
# new, its install line, and nothing of ours left in AddOns.
# Usage: held_unpacked.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"

local_github
scenario_work heldunpacked "$build"
hold_exe="$build/tests/fixtures/hold_folder.exe"
[ -f "$hold_exe" ] || fail "hold_folder.exe not built"

step "a published Questie bundle and an older pair installed"
# The bundle: a QuestieDB of 200 files, so that it stands in staging while the rest is unpacked.
service="$work/service"
entries=("Questie/Questie.toc=## Version: 10.1.2" "Questie/Modules/Quest.lua=new quest code"
    "QuestieDB/QuestieDB.toc=## Version: 2.3.4")
for i in $(seq 200); do entries+=("QuestieDB/Database/Part$i.lua=-- part $i"); done
zip_file "$service/Questie-10.1.2.zip" "${entries[@]}"
bundle_releases "$service" Questie-10.1.2.zip bundle/v10.1.2+v2.3.4
start_service

root="$work/wow"
client="$root/_classic_era_"
addons="$client/Interface/AddOns"
game_root "$root" wow_classic_era 1.60.0.60000
game_client "$client" wow_classic_era
put "$addons/Questie/Questie.toc" $'## Version: 9.0.0\n'
put "$addons/Questie/Old.lua" 'stale'
put "$addons/QuestieDB/QuestieDB.toc" $'## Version: 1.0.0\n'
appdata="$work/appdata"
data_folder "$appdata" "$root"

step "the unpacked QuestieDB held 6 s during a run"
wine "$hold_exe" "$(to_windows_path "$addons/.tolvarin-new/QuestieDB")" 6000 "$(to_windows_path "$work/held")" \
    </dev/null >"$work/hold.out" 2>&1 &
hold_pid=$!
status=0
(cd "$work" && wine "$exe" -once -api "$base" </dev/null >"$work/out.txt" 2>"$work/err.txt") || status=$?
expect_status "-once" 0 "$status" "$work/err.txt"
[ -e "$work/held" ] || fail "hold_folder.exe never held the unpacked QuestieDB: $(cat "$work/hold.out")"
# The rename into place went through only once the folder was released.
kill -0 "$hold_pid" 2>/dev/null && fail "the run ended while the unpacked QuestieDB was still held"
wait "$hold_pid" || fail "hold_folder.exe failed: $(cat "$work/hold.out")"
expect_in "$work/hold.out" released "hold_folder.exe did not release"

step "both folders new, nothing left"
expect_in "$work/out.txt" \
    "Questie 10.1.2 + QuestieDB 2.3.4 installés dans $(to_windows_path "$client") (avant : \"9.0.0\" / \"1.0.0\")" \
    "no install line"
expect_content "$addons/Questie/Modules/Quest.lua" "new quest code" "Questie is not new"
expect_no_file "$addons/Questie/Old.lua" "the old Questie was not replaced whole"
expect_content "$addons/QuestieDB/QuestieDB.toc" "## Version: 2.3.4" "QuestieDB is not new"
[ "$(find "$addons/QuestieDB/Database" -type f | wc -l)" -eq 200 ] || fail "QuestieDB is not whole"
left=$(ls -A "$addons" | grep '^\.tolvarin' || true)
expect_eq "left in AddOns" "" "$left"
echo "held unpacked folder scenario passed"

#!/usr/bin/env bash
# TolvarinApp.exe -once under Wine while a scanner reads the freshly unpacked QuestieDB: hold_folder.exe
# opens the staging folder ".tolvarin-new\QuestieDB" itself, as soon as it appears, without sharing deletion,
# for 6 s (Wine then refuses to rename that folder, with error 32, as Windows does while any file in it is
# open). The rename into place waits for it: the run ends after the release with Questie and QuestieDB both
# new, its install line, and nothing of ours left in AddOns.
# Usage: held_unpacked.sh <TolvarinApp.exe> <build dir>
set -euo pipefail
exe=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/wine_env.sh"
source "$here/lib/fixture_files.sh"

github=$(sed -n 's/^TOLVARIN_GITHUB_API:[A-Z]*=//p' "$build/CMakeCache.txt")
if [[ ! $github =~ ^http://127\.0\.0\.1:([0-9]+)$ ]]; then
    echo "skipped: this build reaches GitHub at '$github', not at a local stand-in"
    exit 0
fi
port=${BASH_REMATCH[1]}
scenario_work heldunpacked "$build"
hold_exe="$build/tests/fixtures/hold_folder.exe"
[ -f "$hold_exe" ] || fail "hold_folder.exe not built"

put() {
    mkdir -p "$(dirname "$1")"
    printf '%s' "$2" >"$1"
}

# The bundle: a QuestieDB of 200 files, so that it stands in staging while the rest is unpacked.
service="$work/service"
entries=("Questie/Questie.toc=## Version: 10.1.2" "Questie/Modules/Quest.lua=new quest code"
    "QuestieDB/QuestieDB.toc=## Version: 2.3.4")
for i in $(seq 200); do entries+=("QuestieDB/Database/Part$i.lua=-- part $i"); done
zip_file "$service/Questie-10.1.2.zip" "${entries[@]}"
printf '[{"tag_name": "bundle/v10.1.2+v2.3.4", "draft": false, "prerelease": false, "assets": [{"name": "Questie-10.1.2.zip", "size": %s, "digest": "sha256:%s", "browser_download_url": "{{base}}/Questie/Questie/releases/download/bundle/Questie-10.1.2.zip"}]}]' \
    "$(file_size "$service/Questie-10.1.2.zip")" "$(file_digest "$service/Questie-10.1.2.zip")" \
    >"$service/releases.json"
start_testservice "$build" "$work" --port "$port" --root "$(to_windows_path "$service")"

root="$work/wow"
client="$root/_classic_era_"
addons="$client/Interface/AddOns"
put "$root/.build.info" $'Branch!STRING:0|Product!STRING:0|Version!STRING:0\neu|wow_classic_era|1.60.0.60000\n'
put "$client/.flavor.info" $'[Flavor]\nwow_classic_era\n'
put "$addons/Questie/Questie.toc" $'## Version: 9.0.0\n'
put "$addons/Questie/Old.lua" 'stale'
put "$addons/QuestieDB/QuestieDB.toc" $'## Version: 1.0.0\n'
appdata="$work/appdata"
wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$(to_windows_path "$appdata")" /f >/dev/null
put "$appdata/Tolvarin/state.json" "{\"wowDir\": \"$(to_windows_path "$root" | tr '\\' '/')\"}"

wine "$hold_exe" "$(to_windows_path "$addons/.tolvarin-new/QuestieDB")" 6000 "$(to_windows_path "$work/held")" \
    </dev/null >"$work/hold.out" 2>&1 &
hold_pid=$!
status=0
(cd "$work" && wine "$exe" -once -api "$base" </dev/null >"$work/out.txt" 2>"$work/err.txt") || status=$?
[ "$status" -eq 0 ] || fail "-once exited with $status: $(cat "$work/err.txt")"
[ -e "$work/held" ] || fail "hold_folder.exe never held the unpacked QuestieDB: $(cat "$work/hold.out")"
# The rename into place went through only once the folder was released.
kill -0 "$hold_pid" 2>/dev/null && fail "the run ended while the unpacked QuestieDB was still held"
wait "$hold_pid" || fail "hold_folder.exe failed: $(cat "$work/hold.out")"
grep -q released "$work/hold.out" || fail "hold_folder.exe did not release: $(cat "$work/hold.out")"

grep -qF "Questie 10.1.2 + QuestieDB 2.3.4 installés dans $(to_windows_path "$client") (avant : \"9.0.0\" / \"1.0.0\")" \
    "$work/out.txt" || fail "no install line: $(cat "$work/out.txt")"
[ "$(cat "$addons/Questie/Modules/Quest.lua")" = "new quest code" ] || fail "Questie is not new"
[ ! -e "$addons/Questie/Old.lua" ] || fail "the old Questie was not replaced whole"
[ "$(cat "$addons/QuestieDB/QuestieDB.toc")" = "## Version: 2.3.4" ] || fail "QuestieDB is not new"
[ "$(find "$addons/QuestieDB/Database" -type f | wc -l)" -eq 200 ] || fail "QuestieDB is not whole"
left=$(ls -A "$addons" | grep '^\.tolvarin' || true)
[ -z "$left" ] || fail "left in AddOns: $left"
echo "held unpacked folder scenario passed"

#!/usr/bin/env bash
# Kill points under Wine: TolvarinApp.exe -once replacing a Questie + QuestieDB copy with a bundle of about
# 3,000 files (60 MB), the guide addon over an older copy and the route data, ended by TerminateProcess
# (taskkill /f) at moments spread over a whole run's measured duration. After each kill every addon folder is
# exactly its old or its new tree (its backup standing for it while it is swapped out), Live.lua is whole and
# state.json decodes; the next run finishes the work (the killed run's AddOns lock went with it, so it does not
# wait) and leaves no staging folder, backup, lock file, .tmp or .new.
# TOLVARIN_WINE_KILL_POINTS sets the number of kills (default 8); each prints the state it left.
# Usage: kill_points.sh <TolvarinApp.exe> <build dir>
set -euo pipefail
exe=$(realpath "$1")
build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/scripts/wine_env.sh"
source "$here/lib/fixture_files.sh"
points=${TOLVARIN_WINE_KILL_POINTS:-8}

scenario_work kills "$build"

# --- The service: the sample files with a Questie-sized bundle in place of the small one.
service="$work/service"
bash "$root/scripts/make_sample_data.sh" "$service" >/dev/null
rm -f "$service"/Questie-*.zip
asset=Questie-v10.1.2.zip
python3 "$root/bench/make_bundle_zip.py" "$service/$asset"
tag="bundle/v10.1.2+v2.3.4"
tag_in_url=${tag//\//%2F}
tag_in_url=${tag_in_url//+/%2B}
printf '[{"tag_name": "%s", "draft": false, "prerelease": false, "assets": [{"name": "%s", "size": %s, "digest": "sha256:%s", "browser_download_url": "{{base}}/Questie/Questie/releases/download/%s/%s"}]}]' \
    "$tag" "$asset" "$(file_size "$service/$asset")" "$(file_digest "$service/$asset")" "$tag_in_url" "$asset" \
    >"$service/releases.json"
start_testservice "$build" "$work" --port 47631 --root "$(to_windows_path "$service")" \
    --uploads "$(to_windows_path "$work/uploads")"

# --- The old files: a client with older Questie, QuestieDB and guide addon copies and older route data.
game="$work/Jeux Zoé/World of Warcraft"
client="$game/_classic_"
addons="$client/Interface/AddOns"
appdata="$work/Hélène O’Brien/AppData/Roaming"
wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$(to_windows_path "$appdata")" /f >/dev/null
old="$work/old"
put() {
    mkdir -p "$(dirname "$1")"
    printf '%s' "$2" >"$1"
}
put "$old/game/.build.info" $'Branch!STRING:0|Product!STRING:0|Version!STRING:0\neu|wow_anniversary|1.60.0.62000\n'
put "$old/game/_classic_/.flavor.info" $'[Flavor]\nwow_anniversary\n'
put "$old/game/_classic_/Interface/AddOns/Tolvarin/Tolvarin.toc" $'## Version: 1.1.0\n'
put "$old/game/_classic_/Interface/AddOns/Tolvarin/Data/Live.lua" '-- anciennes données'
for i in $(seq 40); do
    put "$old/game/_classic_/Interface/AddOns/Questie/Modules/old$i.lua" "-- ancien module $i"
done
put "$old/game/_classic_/Interface/AddOns/Questie/Questie.toc" $'## Interface: 11507\n## Version: 9.0.0\n'
put "$old/game/_classic_/Interface/AddOns/QuestieDB/QuestieDB.toc" $'## Interface: 11507\n## Version: 1.0.0\n'
put "$old/appdata/Tolvarin/state.json" "{\"wowDir\": \"$(to_windows_path "$game" | tr '\\' '/')\"}"

# reset: the old files in place, as before any run.
reset() {
    rm -rf "$game" "$appdata"
    mkdir -p "$game" "$appdata"
    cp -a "$old/game/." "$game/"
    cp -a "$old/appdata/." "$appdata/"
}

# tree FOLDER: one "path digest" line per file under FOLDER, sorted; the guide's Data folder (presence file
# and route data, written in place by design) is left out. Empty when the folder is missing.
tree() {
    [ -d "$1" ] || return 0
    (cd "$1" && find . -type f ! -path './Data/*' -print0 | sort -z | xargs -0r sha256sum)
}

run_once() {
    wine "$exe" -once </dev/null >"$work/run.out" 2>&1
}

# --- A whole run: the new trees, and the time it takes.
reset
declare -A old_tree new_tree
for name in Questie QuestieDB Tolvarin; do old_tree[$name]=$(tree "$addons/$name"); done
start=$(date +%s%N)
run_once || fail "the whole run failed (status $?): $(cat "$work/run.out")"
took_ms=$((($(date +%s%N) - start) / 1000000))
for name in Questie QuestieDB Tolvarin; do
    new_tree[$name]=$(tree "$addons/$name")
    [ "${new_tree[$name]}" != "${old_tree[$name]}" ] || fail "$name was not replaced by the whole run"
done
grep -q "Questie 10.1.2 + QuestieDB 2.3.4 installés dans" "$work/run.out" || fail "no Questie line: $(cat "$work/run.out")"

# check_whole POINT: every addon folder old or new (or swapped out, its backup old or new), Live.lua whole,
# state.json decodes.
check_whole() {
    local name t seen=""
    for name in Questie QuestieDB Tolvarin; do
        t=$(tree "$addons/$name")
        if [ ! -e "$addons/$name" ]; then
            t=$(tree "$addons/.tolvarin-old-$name")
            seen+=" $name:aside"
        fi
        if [ "$t" = "${old_tree[$name]}" ]; then
            seen+=" $name:old"
        elif [ "$t" = "${new_tree[$name]}" ]; then
            seen+=" $name:new"
        else
            fail "kill at $1 ms: $name is neither its old nor its new tree"
        fi
    done
    [ -d "$addons/.tolvarin-new" ] && seen+=" staging"
    echo "kill at $1 ms:$seen"
    local live="$addons/Tolvarin/Data/Live.lua"
    [ ! -e "$live" ] || [ "$(cat "$live")" = '-- anciennes données' ] || cmp -s "$live" "$service/Live.lua" ||
        fail "kill at $1 ms: Live.lua is torn"
    json_value "$appdata/Tolvarin/state.json" "" >/dev/null ||
        fail "kill at $1 ms: state.json does not decode"
}

# check_finished POINT: the next run did all the work and left nothing behind.
check_finished() {
    local name left
    for name in Questie QuestieDB Tolvarin; do
        [ "$(tree "$addons/$name")" = "${new_tree[$name]}" ] || fail "kill at $1 ms: $name not finished by the next run"
    done
    cmp -s "$addons/Tolvarin/Data/Live.lua" "$service/Live.lua" || fail "kill at $1 ms: route data not finished"
    left=$(find "$addons" "$appdata/Tolvarin" -maxdepth 1 \( -name '.tolvarin-new' -o -name '.tolvarin-old-*' \
        -o -name '.tolvarin-lock' -o -name '*.tmp' -o -name '*.new' \))
    [ -z "$left" ] || fail "kill at $1 ms: left behind: $left"
}

# --- The kills, at moments spread over the measured run.
for k in $(seq "$points"); do
    at=$((took_ms * k / (points + 1)))
    reset
    wine "$exe" -once </dev/null >"$work/killed.out" 2>&1 &
    victim=$!
    sleep "$(printf '%d.%03d' $((at / 1000)) $((at % 1000)))"
    wine taskkill /f /im TolvarinApp.exe >/dev/null 2>&1 || true
    wait "$victim" 2>/dev/null || true
    check_whole "$at"
    run_once || fail "the run after the kill at $at ms failed (status $?): $(cat "$work/run.out")"
    check_finished "$at"
done
echo "kill points under Wine: $points kills over a ${took_ms} ms run, each left whole files and was finished"

#!/usr/bin/env bash
# Kill points under Wine: TolvarinApp.exe -once replacing a Questie + QuestieDB copy with a bundle of about
# 3,000 files (60 MB), the guide addon over an older copy and the route data, ended by TerminateProcess
# (taskkill /f) at moments spread over a whole run's measured duration. After each kill every addon folder is
# exactly its old or its new tree (its backup standing for it while it is swapped out), Live.lua is whole and
# state.json decodes; the next run finishes the work (the killed run's AddOns lock went with it, so it does not
# wait) and leaves no staging folder, backup, lock file, .tmp or .new.
# TOLVARIN_WINE_KILL_POINTS sets the number of kills (default 8); each prints the state it left.
# Usage: kill_points.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"
root=$(cd "$here/../.." && pwd)
points=${TOLVARIN_WINE_KILL_POINTS:-8}

scenario_work kills "$build"

# --- The service: the sample files with a Questie-sized bundle in place of the small one.
step "the service"
service="$work/service"
bash "$root/scripts/make_sample_data.sh" "$service" >/dev/null
rm -f "$service"/Questie-*.zip
asset=Questie-v10.1.2.zip
python3 "$root/bench/make_bundle_zip.py" "$service/$asset"
tag="bundle/v10.1.2+v2.3.4"
tag_in_url=${tag//\//%2F}
tag_in_url=${tag_in_url//+/%2B}
bundle_releases "$service" "$asset" "$tag" "$tag_in_url"
start_testservice "$build" "$work" --port 47631 --root "$(to_windows_path "$service")" \
    --uploads "$(to_windows_path "$work/uploads")"

# --- The old files: a client with older Questie, QuestieDB and guide addon copies and older route data.
step "the old files"
game="$work/Jeux Zoé/World of Warcraft"
client="$game/_classic_"
addons="$client/Interface/AddOns"
appdata="$work/Hélène O’Brien/AppData/Roaming"
data_folder "$appdata"
old="$work/old"
game_root "$old/game"
game_client "$old/game/_classic_" wow_anniversary 1.1.0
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

# --- A whole run: the new trees, and the time it takes.
step "a whole run"
reset
declare -A old_tree new_tree
for name in Questie QuestieDB Tolvarin; do old_tree[$name]=$(tree "$addons/$name"); done
start=$(date +%s%N)
run_once
took_ms=$((($(date +%s%N) - start) / 1000000))
for name in Questie QuestieDB Tolvarin; do
    new_tree[$name]=$(tree "$addons/$name")
    [ "${new_tree[$name]}" != "${old_tree[$name]}" ] || fail "$name was not replaced by the whole run"
done
expect_in "$work/out.txt" "Questie 10.1.2 + QuestieDB 2.3.4 installés dans" "no Questie line"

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
    expect_same "$addons/Tolvarin/Data/Live.lua" "$service/Live.lua" "kill at $1 ms: route data not finished"
    left=$(find "$addons" "$appdata/Tolvarin" -maxdepth 1 \( -name '.tolvarin-new' -o -name '.tolvarin-old-*' \
        -o -name '.tolvarin-lock' -o -name '*.tmp' -o -name '*.new' \))
    [ -z "$left" ] || fail "kill at $1 ms: left behind: $left"
}

# --- The kills, at moments spread over the measured run. A kill lands when the run was still working: its
#     process still ran and taskkill ended it. A sweep whose kills came after the work proves nothing.
step "the kills"
landed=0
for k in $(seq "$points"); do
    at=$((took_ms * k / (points + 1)))
    reset
    wine "$exe" -once </dev/null >"$work/killed.out" 2>&1 &
    victim=$!
    sleep "$(printf '%d.%03d' $((at / 1000)) $((at % 1000)))"
    if ! process_ended "$victim" && wine taskkill /f /im TolvarinApp.exe >/dev/null 2>&1; then
        landed=$((landed + 1))
    fi
    wait "$victim" 2>/dev/null || true
    check_whole "$at"
    run_once
    check_finished "$at"
done
[ $((landed * 2)) -ge "$points" ] || fail "only $landed of $points kills landed while the run was working"
echo "kill points under Wine: $landed of $points kills landed over a ${took_ms} ms run, each left whole files and was finished"

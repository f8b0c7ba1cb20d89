#!/usr/bin/env bash
# TolvarinApp.exe -once under Wine runs a full sync over WinHTTP against the local service (testservice.exe,
# also under Wine): the shared file is uploaded once, the presence file and the route data are written in the
# client that has a Data folder, the other client gets its log lines, and the state records both.
# Usage: sync_once.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"

scenario_work sync "$build"

bash "$here/../../scripts/make_sample_data.sh" "$work/service" >/dev/null

# One root, two clients with the guide: _classic_ with a Data folder and a shared file, _ptr_ without Data.
root="$work/Jeux Zoé/World of Warcraft"
game_root "$root"
game_client "$root/_classic_" wow_anniversary 1.1.0
mkdir -p "$root/_classic_/Interface/AddOns/Tolvarin/Data"
saved_variables "$root/_classic_" $'TolvarinDB = {\n\t["shareData"] = true,\n\t["level"] = 23,\n}\n'
put "$root/_ptr_/Interface/AddOns/Tolvarin/Tolvarin.toc" $'## Version: 1.1.0\n'

appdata="$work/appdata"
data_folder "$appdata" "$root"
app_log="$appdata/Tolvarin/app.log"

start_testservice "$build" "$work" --root "$(to_windows_path "$work/service")" \
    --uploads "$(to_windows_path "$work/uploads")"

step "one sync"
cd "$work"
status=0
wine "$exe" -once -api "$base" </dev/null >"$work/out.txt" 2>"$work/err.txt" || status=$?
expect_status "-once" 0 "$status" "$work/err.txt"
out="$work/out.txt"

classic=$(to_windows_path "$root/_classic_")
ptr=$(to_windows_path "$root/_ptr_")
# The route data's date is the manifest's; the presence file's is the day of the sync (the same, unless the
# run crosses midnight).
date=$(sed -n 's/^{"date": "\([0-9-]*\)".*/\1/p' "$work/service/manifest.json")
[ -n "$date" ] || fail "no date in the sample manifest"
seen="($date|$(date +%F))"
step "what it printed"
expect_in "$out" "1 fichier(s) envoyé(s)" "upload line"
expect_in "$out" "données du $date installées dans $classic" "route-data line"
expect_count "$out" 2 "écriture impossible : $ptr\\Interface\\AddOns\\Tolvarin\\Data\\App.lua : " \
    "two presence failures for _ptr_"
expect_in "$out" "écriture impossible dans $ptr\\Interface\\AddOns\\Tolvarin : " "route-data failure for _ptr_"

step "what it wrote"
uploads=("$work"/uploads/*)
[ "${#uploads[@]}" -eq 1 ] && cmp -s "${uploads[0]}" "$saved" || fail "the upload is not the saved file"
addon="$root/_classic_/Interface/AddOns/Tolvarin"
expect_same "$work/service/Live.lua" "$addon/Data/Live.lua" "route data installed"
expect_not_in "$addon/Data/App.lua" $'\r' "presence file without CR LF"
expect_match "$addon/Data/App.lua" \
    '^ns\.app = \{ version = "0\.4\.4", seen = "'"$seen"'", running = true, ts = [0-9]+ \}$' "presence file"
state="$appdata/Tolvarin/state.json"
key=$(sha256sum "$saved" | cut -d' ' -f1)
expect_in "$state" "\"$key\": true" "upload recorded"
expect_in "$state" "\"dataDate\": \"$date\"" "data date recorded"
echo "sync scenario passed"

#!/usr/bin/env bash
# TolvarinApp.exe -once under Wine runs a full sync over WinHTTP against the local service (testservice.exe,
# also under Wine): the shared file is uploaded once, the presence file and the route data are written in the
# client that has a Data folder, the other client gets its log lines, and the state records both.
# Usage: sync_once.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"
scenario_start "$@"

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

start_testservice "$build" "$work" --root "$(to_windows_path "$work/service")" \
    --uploads "$(to_windows_path "$work/uploads")"

cd "$work"
status=0
wine "$exe" -once -api "$base" </dev/null >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 0 ] || fail "-once exited with $status: $(cat "$work/err.txt")"
out=$(cat "$work/out.txt")

classic=$(to_windows_path "$root/_classic_")
ptr=$(to_windows_path "$root/_ptr_")
date=$(date +%F)
grep -qF "1 fichier(s) envoyé(s)" <<<"$out" || fail "no upload line in: $out"
grep -qF "données du $date installées dans $classic" <<<"$out" || fail "no route-data line in: $out"
[ "$(grep -cF "écriture impossible : $ptr\\Interface\\AddOns\\Tolvarin\\Data\\App.lua : " <<<"$out")" -eq 2 ] ||
    fail "expected two presence failures for _ptr_ in: $out"
grep -qF "écriture impossible dans $ptr\\Interface\\AddOns\\Tolvarin : " <<<"$out" ||
    fail "no route-data failure for _ptr_ in: $out"

uploads=("$work"/uploads/*)
[ "${#uploads[@]}" -eq 1 ] && cmp -s "${uploads[0]}" "$saved" || fail "the upload is not the saved file"
addon="$root/_classic_/Interface/AddOns/Tolvarin"
cmp -s "$addon/Data/Live.lua" "$work/service/Live.lua" || fail "route data not installed"
presence=$(cat "$addon/Data/App.lua")
grep -q $'\r' "$addon/Data/App.lua" && fail "presence file carries CR LF"
grep -qE '^ns\.app = \{ version = "0\.4\.4", seen = "'"$date"'", running = true, ts = [0-9]+ \}$' \
    <<<"$presence" || fail "unexpected presence file: $presence"
state=$(cat "$appdata/Tolvarin/state.json")
key=$(sha256sum "$saved" | cut -d' ' -f1)
grep -qF "\"$key\": true" <<<"$state" || fail "upload not recorded: $state"
grep -qF "\"dataDate\": \"$date\"" <<<"$state" || fail "data date not recorded: $state"
echo "sync scenario passed"

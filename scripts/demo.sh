#!/usr/bin/env bash
# The program's main job on this machine, end to end: builds the native program and the local service, makes
# sample service data and a sample game tree, starts the service on 127.0.0.1, and runs one full sync
# (TolvarinApp -once) against them. Then shows what the sync did: the clients found, the file uploaded, the
# presence file and the route data written, the guide addon and the Questie bundle installed. The program
# reaches GitHub through its build settings, so the demo build (its own folder, build/demo) points them at the
# service's fixed port.
#
# scripts/demo.sh --windows: the same default road as a player's PC runs it, to watch: the Windows test build
# of TolvarinApp.exe under Wine and an X server (tests/wine/e2e.sh: install from Downloads, greeting, first full
# sync, report, tray menu, game close, self-update, Quit), ending with the paths of the screenshots of the
# tray menu and both message boxes.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --windows ]; then
    echo "== building the Windows test build (windows-tests preset in build/windows-tests)"
    cmake --preset windows-tests >/dev/null
    cmake --build build/windows-tests -j"$(nproc)" --target TolvarinApp TolvarinAppNext testservice fake_wow \
        tray_demo recorder box_reader platform_probe json_probe >/dev/null
    source scripts/wine_env.sh
    export TOLVARIN_WINE_TEMPLATE="$PWD/build/windows-tests/wine-template"
    echo "== preparing the Wine prefix"
    ensure_template_prefix "$TOLVARIN_WINE_TEMPLATE"
    exec bash tests/wine/e2e.sh build/windows-tests
fi

port=${DEMO_PORT:-47632}
echo "== building (linux preset in build/demo, GitHub at 127.0.0.1:$port)"
cmake --preset linux -B build/demo -DTOLVARIN_GITHUB_API="http://127.0.0.1:$port" -DTOLVARIN_GITHUB_WEB="http://127.0.0.1:$port" \
    >/dev/null
cmake --build build/demo -j"$(nproc)" --target TolvarinApp testservice >/dev/null

work=$(mktemp -d /tmp/tolvarin-demo.XXXXXX)
service_pid=
cleanup() {
    if [ -n "$service_pid" ]; then
        kill "$service_pid" 2>/dev/null || true
        wait "$service_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

echo "== sample service data and game tree in $work"
bash scripts/make_sample_data.sh "$work/service" >/dev/null
game="$work/World of Warcraft"
client="$game/_classic_"
addon="$client/Interface/AddOns/Tolvarin"
saved="$client/WTF/Account/DEMO/SavedVariables/Tolvarin.lua"
mkdir -p "$addon/Data" "$(dirname "$saved")"
printf 'Branch!STRING:0|Active!DEC:1|Version!STRING:0|Product!STRING:0\neu|1|1.60.0.62000|wow_anniversary\n' \
    > "$game/.build.info"
printf 'Product Flavor!STRING:0\nwow_anniversary\n' > "$client/.flavor.info"
printf '## Interface: 11507\n## Title: Tolvarin\n## Version: 1.1.0\n' > "$addon/Tolvarin.toc"
cat > "$saved" <<'LUA'
TolvarinDB = {
	["shareData"] = true,
	["level"] = 23,
	["route"] = "Westfall",
}
LUA
touch -d '-1 minute' "$saved" # the game finished writing it a while ago
mkdir -p "$work/appdata/Tolvarin"
printf '{\n "wowDir": "%s"\n}' "$game" > "$work/appdata/Tolvarin/state.json"

echo "== starting the local service"
build/demo/tools/testservice/testservice --root "$work/service" --uploads "$work/uploads" --port "$port" \
    > "$work/service.out" 2> "$work/service.err" &
service_pid=$!
base=
for _ in $(seq 100); do
    base=$(head -n 1 "$work/service.out" 2>/dev/null || true)
    [ -n "$base" ] && break
    sleep 0.1
done
[ -n "$base" ] || { echo "the local service did not start:"; cat "$work/service.err"; exit 1; }
echo "   $base"

echo "== TolvarinApp -once -api $base"
APPDATA="$work/appdata" build/demo/app/TolvarinApp -once -api "$base"

echo "== what the sync did"
status=0
uploads=("$work"/uploads/*)
if [ -f "${uploads[0]}" ] && cmp -s "${uploads[0]}" "$saved"; then
    echo "uploaded:      $saved -> ${uploads[0]}"
else
    echo "uploaded:      NOTHING (expected the saved-variables file)"; status=1
fi
if [ -f "$addon/Data/App.lua" ]; then
    echo "presence file: $addon/Data/App.lua"
    sed 's/^/               /' "$addon/Data/App.lua"
else
    echo "presence file: MISSING"; status=1
fi
if cmp -s "$addon/Data/Live.lua" "$work/service/Live.lua"; then
    echo "route data:    $addon/Data/Live.lua ($(wc -c < "$addon/Data/Live.lua") bytes, as published)"
else
    echo "route data:    NOT INSTALLED"; status=1
fi
addons="$client/Interface/AddOns"
if [ "$(cat "$addon/.installed-by-tolvarin-app" 2>/dev/null)" = "1.2.0" ]; then
    echo "guide addon:   $addon ($(sed -n 's/^## Version: //p' "$addon/Tolvarin.toc"))"
else
    echo "guide addon:   NOT INSTALLED"; status=1
fi
if [ -f "$addons/Questie/Questie.toc" ] && [ -f "$addons/QuestieDB/QuestieDB.toc" ]; then
    echo "Questie:       $(sed -n 's/^## Version: //p' "$addons/Questie/Questie.toc") / QuestieDB" \
        "$(sed -n 's/^## Version: //p' "$addons/QuestieDB/QuestieDB.toc") in $addons"
else
    echo "Questie:       NOT INSTALLED"; status=1
fi
echo "state:         $work/appdata/Tolvarin/state.json"
sed 's/^/               /' "$work/appdata/Tolvarin/state.json"
echo
[ $status -eq 0 ] && echo "demo: OK (files kept in $work)" || echo "demo: FAILED (files kept in $work)"
exit $status

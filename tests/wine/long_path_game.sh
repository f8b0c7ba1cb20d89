#!/usr/bin/env bash
# TolvarinApp.exe -once under Wine for a game installed deep in nested folders, where the client's paths run
# past 260 characters: five folders named "Jeux installés par Zoé depuis le lanceur", then World of
# Warcraft\_classic_. The guide addon is installed there, deepest files included, and then updated again
# (old copy set aside and removed), as for any other game. Usage: long_path_game.sh <TolvarinApp.exe> <build dir>
set -euo pipefail
exe=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/wine_env.sh"
source "$here/lib/fixture_files.sh"

scenario_work longpath "$build"

put() {
    mkdir -p "$(dirname "$1")"
    printf '%s' "$2" >"$1"
}

# publish VERSION: the guide addon at VERSION in the service's folder, with files four folders deep.
publish() {
    publish_addon "$work/service" "$1" "Tolvarin/Tolvarin.toc=## Version: $1"$'\n' \
        "Tolvarin/Guides/Kalimdor/Durotar/Étapes/Vallée des Épreuves.lua=-- étapes $1"$'\n' \
        "Tolvarin/Data/Live.lua=-- données"$'\n'
}

root="$work"
for _ in 1 2 3 4 5; do
    root="$root/Jeux installés par Zoé depuis le lanceur"
done
root="$root/World of Warcraft"
client="$root/_classic_"
addon="$client/Interface/AddOns/Tolvarin"
deepest="Guides/Kalimdor/Durotar/Étapes/Vallée des Épreuves.lua"
# Its length as Windows counts it: UTF-16 code units.
length=$(($(printf '%s' "$(to_windows_path "$addon/$deepest")" | iconv -f UTF-8 -t UTF-16LE | wc -c) / 2))
[ "$length" -gt 260 ] || fail "the deepest path has only $length characters"

put "$root/.build.info" $'Branch!STRING:0|Product!STRING:0|Version!STRING:0\neu|wow_anniversary|1.60.0.62000\n'
put "$client/.flavor.info" $'[Flavor]\nwow_anniversary\n'
put "$addon/Tolvarin.toc" $'## Version: 1.1.0\n'
put "$addon/Guides/Kalimdor/Durotar/Ancien.lua" 'old guide'

appdata="$work/appdata"
wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$(to_windows_path "$appdata")" /f >/dev/null
put "$appdata/Tolvarin/state.json" "{\"wowDir\": \"$(to_windows_path "$root" | tr '\\' '/')\"}"

mkdir -p "$work/service"
start_testservice "$build" "$work" --root "$(to_windows_path "$work/service")"

run_once() {
    local status=0
    (cd "$work" && wine "$exe" -once -api "$base" </dev/null >"$work/out.txt" 2>"$work/err.txt") || status=$?
    [ "$status" -eq 0 ] || fail "-once exited with $status: $(cat "$work/err.txt")"
}

client_win=$(to_windows_path "$client")
for version in 1.2.0 1.3.0; do
    publish "$version"
    run_once
    grep -qF "Tolvarin $version installé dans $client_win" "$work/out.txt" ||
        fail "$version not installed under the long path: $(cat "$work/out.txt")"
    [ "$(cat "$addon/$deepest")" = "-- étapes $version" ] || fail "deepest file of $version missing"
    [ "$(cat "$addon/.installed-by-tolvarin-app")" = "$version" ] || fail "install marker of $version missing"
    [ ! -e "$addon/Guides/Kalimdor/Durotar/Ancien.lua" ] || fail "the old copy was not replaced whole"
    leftovers=$(ls -A "$client/Interface/AddOns" | grep '^\.tolvarin' || true)
    [ -z "$leftovers" ] || fail "left after $version: $leftovers"
done
echo "long path scenario passed"

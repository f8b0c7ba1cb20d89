#!/usr/bin/env bash
# TolvarinApp.exe -once under Wine for a game installed deep in nested folders, where the client's paths run
# past 260 characters: five folders named "Jeux installés par Zoé depuis le lanceur", then World of
# Warcraft\_classic_. The guide addon is installed there, deepest files included, and then updated again
# (old copy set aside and removed), as for any other game. Usage: long_path_game.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"

scenario_work longpath "$build"

# deep_guide VERSION: the guide addon at VERSION, with files four folders deep.
deep_guide() {
    publish_guide "$1" "Tolvarin/Guides/Kalimdor/Durotar/Étapes/Vallée des Épreuves.lua=-- étapes $1"$'\n' \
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

game_root "$root"
game_client "$client"
put "$addon/Tolvarin.toc" $'## Version: 1.1.0\n'
put "$addon/Guides/Kalimdor/Durotar/Ancien.lua" 'old guide'

appdata="$work/appdata"
data_folder "$appdata" "$root"
app_log="$appdata/Tolvarin/app.log"

mkdir -p "$work/service"
start_testservice "$build" "$work" --root "$(to_windows_path "$work/service")"

client_win=$(to_windows_path "$client")
for version in 1.2.0 1.3.0; do
    step "guide $version under the long path"
    deep_guide "$version"
    run_once -api "$base"
    expect_in "$work/out.txt" "Tolvarin $version installé dans $client_win" "$version installed under the long path"
    expect_content "$addon/$deepest" "-- étapes $version" "deepest file of $version"
    expect_content "$addon/.installed-by-tolvarin-app" "$version" "install marker of $version"
    expect_no_file "$addon/Guides/Kalimdor/Durotar/Ancien.lua" "the old copy replaced whole"
    leftovers=$(ls -A "$client/Interface/AddOns" | grep '^\.tolvarin' || true)
    expect_eq "nothing left after $version" "" "$leftovers"
done
echo "long path scenario passed"

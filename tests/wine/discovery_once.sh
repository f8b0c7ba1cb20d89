#!/usr/bin/env bash
# TolvarinApp.exe -once under Wine prints the client lines of three install roots, found through the state's
# wowDir, the registry's InstallPath and the ProgramFiles(x86) folder, in root order then folder byte order.
# Usage: discovery_once.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"

scenario_work discovery "$build"

guide() { put "$1/Interface/AddOns/Tolvarin/Tolvarin.toc" "$2"; }
flavor() { put "$1/.flavor.info" "$2"; }

step "three game roots: the state's, the registry's, Program Files"
# Root A, named by the state's wowDir (written with forward slashes and a trailing slash).
a="$work/A/World of Warcraft"
put "$a/.build.info" $'Branch!STRING:0|Active!DEC:1|Product!STRING:0|Version!STRING:0\neu|1|wow_anniversary|1.60.0.61000\neu|1|wow_classic_era|1.15.7.61000\neu|1|wow|11.1.5.60000\neu|1|wow_anniversary_ptr|1.61.0.61500\n'
flavor "$a/_anniversary_" $'[Flavor]\nwow_anniversary\n'
guide "$a/_anniversary_" $'## Interface: 11507\r\n## Version: 2.1.0\r\n'
put "$a/_anniversary_/WTF/Account/ACC1/SavedVariables/Tolvarin.lua" 'TolvarinDB = {}'
put "$a/_anniversary_/WTF/Account/ACC2/SavedVariables/Tolvarin.lua" 'TolvarinDB = {}'
put "$a/_anniversary_/WTF/Account/ACC3/savedvariables/Tolvarin.lua" 'TolvarinDB = {}' # other letter case
put "$a/_anniversary_/WTF/Account/ACC4/SavedVariables/tolvarin.lua" 'TolvarinDB = {}' # other letter case
flavor "$a/_classic_era_" $'[Flavor]\nwow_classic_era\n'
mkdir -p "$a/_classic_era_/Interface/AddOns" "$work/dev/Tolvarin"
put "$work/dev/Tolvarin/Tolvarin.toc" $'## Version: 9.9.9\n'
ln -s "$work/dev/Tolvarin" "$a/_classic_era_/Interface/AddOns/Tolvarin" # a developer's linked addon
flavor "$a/_ptr_" $'[Flavor]\nwow_anniversary_ptr\n'                   # forever, without the guide yet
flavor "$a/_retail_" $'[Flavor]\nwow\n'
guide "$work/elsewhere/_client_" $'## Version: 1.0\n'
flavor "$work/elsewhere/_client_" $'[Flavor]\nwow_anniversary\n'
ln -s "$work/elsewhere/_client_" "$a/_linked_" # a linked client folder is not a client folder
guide "$a/classic" $'## Version: 1.0\n'         # no leading underscore

# Root B, under a folder with non-ASCII letters, named by the registry through one of its client folders.
b="$work/Jeux Hélène/World of Warcraft"
put "$b/.build.info" $'Branch!STRING:0|Product!STRING:0|Version!STRING:0\r\neu|wow_classic|1.60.1.62000\r\n'
flavor "$b/_classic_" $'[Flavor]\r\nwow_classic\r\n'
guide "$b/_classic_" $'## Version: 2.0.9\n'
put "$b/_classic_/WTF/Account/Zoé/SavedVariables/Tolvarin.lua" 'TolvarinDB = {}'
wine reg add 'HKLM\SOFTWARE\WOW6432Node\Blizzard Entertainment\World of Warcraft' /v InstallPath /t REG_SZ \
    /d "$(to_windows_path "$b")\\_classic_\\" /f >/dev/null
# The other key names root A in other letters: it is listed once, as the state spells it.
wine reg add 'HKLM\SOFTWARE\Blizzard Entertainment\World of Warcraft' /v InstallPath /t REG_SZ \
    /d "$(to_windows_path "$work/a/WORLD OF WARCRAFT")" /f >/dev/null

# Root C, where ProgramFiles(x86) puts the game: a client with the guide, no .build.info (not forever).
pfx86=$(wine cmd /c 'echo %ProgramFiles(x86)%' | tr -d '\r')
[ "$pfx86" = 'C:\Program Files (x86)' ] || fail "unexpected ProgramFiles(x86): $pfx86"
c="$WINEPREFIX/drive_c/Program Files (x86)/World of Warcraft"
guide "$c/_anniversary_" $'## Version: 1.9\n'
flavor "$c/_anniversary_" $'[Flavor]\nwow_anniversary\n'

# The state names root A; APPDATA points into this scenario.
appdata="$work/appdata"
data_folder "$appdata"
wow_dir=$(to_windows_path "$a" | tr '\\' '/')/
put "$appdata/Tolvarin/state.json" "{\"wowDir\": \"$wow_dir\"}"

step "one -once run prints the clients found"
cd "$work"
status=0
# A closed local port: the sync that follows the printing fails at once.
wine "$exe" -once -api http://127.0.0.1:9 >"$work/out.txt" 2>"$work/err.txt" || status=$?
expect_status "-once" 0 "$status" "$work/err.txt"
if grep -q $'\r' "$work/out.txt"; then fail "standard output carries CR LF"; fi

A=$(to_windows_path "$a")
B=$(to_windows_path "$b")
C='C:\Program Files (x86)\World of Warcraft'
cat >"$work/want.txt" <<EOF
client : $A\\_anniversary_ (2 fichier(s) Tolvarin.lua, dev=false)
client : $A\\_classic_era_ (0 fichier(s) Tolvarin.lua, dev=true)
client : $B\\_classic_ (1 fichier(s) Tolvarin.lua, dev=false)
client : $C\\_anniversary_ (0 fichier(s) Tolvarin.lua, dev=false)
client Forever : $A\\_anniversary_ (Tolvarin "2.1.0")
client Forever : $A\\_ptr_ (Tolvarin "")
client Forever : $B\\_classic_ (Tolvarin "2.0.9")
EOF
grep '^client' "$work/out.txt" >"$work/got.txt" || true
diff -u "$work/want.txt" "$work/got.txt" >&2 || fail "client lines differ (full output above: $(cat "$work/out.txt"))"
echo "discovery scenario passed"

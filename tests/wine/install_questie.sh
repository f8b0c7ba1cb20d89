#!/usr/bin/env bash
# TolvarinApp.exe -once under Wine against the local stand-in for the service and GitHub: the Questie bundle
# is listed, downloaded, verified and swapped into a forever client that has an older Questie and no
# QuestieDB, and the guide addon is installed beside it; then a bundle with names that Windows would not
# write as named is refused without touching the client. Usage: install_questie.sh <TolvarinApp.exe> <build dir>
#
# The exe reaches GitHub through its build settings (TOLVARIN_GITHUB_API / TOLVARIN_GITHUB_WEB), which the
# `windows` preset points at a fixed loopback port; the stand-in is started on that port.
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"

local_github
scenario_work questie "$build"
fail_context() { [ -f "$log" ] && sed 's/^/  log: /' "$log"; }

profile="$work/profile"
mkdir -p "$profile"
wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$(to_windows_path "$profile")" /f >/dev/null
log="$work/out.txt" # the one-shot road logs to standard output

# publish_bundle ROOT TAG ENTRY... : publishes releases.json (a draft listed first), the bundle archive
# (entries as name=content) and the guide addon under ROOT.
publish_bundle() {
    local root=$1 tag=$2
    shift 2
    mkdir -p "$root"
    zip_file "$root/Questie-10.1.2.zip" "$@"
    bundle_releases "$root" Questie-10.1.2.zip "$tag" bundle \
        '{"tag_name": "bundle/v10.1.2+v2.3.4", "draft": true, "assets": []}, '
    publish_addon "$root" 1.2.0 "Tolvarin/Tolvarin.toc=## Version: 1.2.0"$'\n' "Tolvarin/Core.lua=core"
}

# serve ROOT: the stand-in serves ROOT, on the build's GitHub port.
serve() {
    service=$1
    start_service
}

# game ROOT: a game root with one forever client that has Questie 9.0.0 and no QuestieDB.
game() {
    local root=$1
    mkdir -p "$root/_classic_era_/Interface/AddOns/Questie"
    printf 'Branch!STRING:0|Product!STRING:0|Version!STRING:0\neu|wow_classic_era|1.60.0.60000\n' >"$root/.build.info"
    printf '[Flavor]\nwow_classic_era\n' >"$root/_classic_era_/.flavor.info"
    printf '## Version: 9.0.0\n' >"$root/_classic_era_/Interface/AddOns/Questie/Questie.toc"
    printf 'stale' >"$root/_classic_era_/Interface/AddOns/Questie/Old.lua"
    mkdir -p "$profile/Tolvarin"
    printf '{"wowDir": "%s"}' "$(to_windows_path "$root" | sed 's/\\/\\\\/g')" >"$profile/Tolvarin/state.json"
}

# 1. A real update: listing, download, digest, extraction and swap.
step "a real update"
publish_bundle "$work/service1" "bundle/v10.1.2+v2.3.4" \
    "Questie/Questie.toc=## Version: 10.1.2" "Questie/Modules/Quest.lua=new quest code" \
    "QuestieDB/QuestieDB.toc=## Version: 2.3.4" "QuestieDB/Database/Items.lua=items" "README.md=not wanted"
serve "$work/service1"
game "$work/wow1"
addons="$work/wow1/_classic_era_/Interface/AddOns"
run_once -api "$base"
client_win=$(to_windows_path "$work/wow1/_classic_era_")
grep -qF "Questie 10.1.2 + QuestieDB 2.3.4 installés dans $client_win (avant : \"9.0.0\" / \"\")" "$log" ||
    fail "no install line for the Questie bundle"
expect_content "$addons/Questie/Modules/Quest.lua" "new quest code" "Questie not replaced"
expect_content "$addons/QuestieDB/Database/Items.lua" "items" "QuestieDB not installed"
expect_no_file "$addons/Questie/Old.lua" "the old Questie folder was not replaced whole"
expect_no_file "$addons/README.md" "an unwanted entry was written"
ls -A "$addons" | grep -q '^\.tolvarin' && fail "staging or backup left: $(ls -A "$addons")"
ls "$profile/Tolvarin" | grep -q '^questie-' && fail "temporary archive left"
expect_in "$profile/Tolvarin/state.json" '"questieLatest": "10.1.2 / 2.3.4"' "QuestieLatest not saved"
expect_not_in "$profile/Tolvarin/state.json" '"questieMissing": true' "QuestieMissing not cleared"
expect_content "$addons/Tolvarin/.installed-by-tolvarin-app" "1.2.0" "guide addon not installed"
expect_in "$log" "Tolvarin 1.2.0 installé dans $client_win" "no install line for the guide addon"

# 2. A bundle whose names Windows would not write as named is refused before the client changes.
step "a bundle with names Windows would not write"
for hostile in "Questie/CON.lua" "Questie/Modules/aux" "Questie/stream.lua:hidden" "Questie/trailing." \
    "Questie/trailing " "Questie/../../escape.lua"; do
    rm -rf "$work/service2" "$work/wow2" "$profile"
    mkdir -p "$profile"
    publish_bundle "$work/service2" "bundle/10.1.2+2.3.4" "Questie/Questie.toc=## Version: 10.1.2" \
        "QuestieDB/QuestieDB.toc=## Version: 2.3.4" "$hostile=x"
    serve "$work/service2"
    game "$work/wow2"
    addons="$work/wow2/_classic_era_/Interface/AddOns"
    run_once -api "$base"
    grep -qF "Questie : installation impossible dans $(to_windows_path "$work/wow2/_classic_era_") : chemin refusé dans le zip : $hostile" "$log" ||
        fail "$hostile was not refused"
    expect_content "$addons/Questie/Old.lua" "stale" "client changed after refusing $hostile"
    expect_no_file "$addons/QuestieDB" "QuestieDB written after refusing $hostile"
    [ -z "$(find "$work/wow2" -iname 'con*' -o -iname 'escape.lua' -o -name 'trailing*' -o -iname 'aux*')" ] ||
        fail "something was written for $hostile"
    ls -A "$addons" | grep -q '^\.tolvarin' && fail "staging left after refusing $hostile"
done
echo "Questie install scenario passed"

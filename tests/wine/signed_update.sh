#!/usr/bin/env bash
# A signed newer build, published as a release is: the next version of the test build signed with
# Authenticode by the release's own signing step (a throwaway certificate made here) and its app.json
# written by the release's own writer. The signed exe imports only what Windows ships; the installed
# unsigned copy takes it as any update: replaced, the update line logged, the signed copy started and staying,
# its version recorded, and its own update check (which follows its icon) not fetching it again.
# Usage: signed_update.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
source "$here/../../scripts/release_files.sh"
source "$here/../lib/test_signer.sh"

scenario_work signedupdate "$build"
source "$here/lib/self_common.sh"
self_profile
point_profile

current=$(cat "$build/app/version.txt")
next=$(cat "$build/app/next/version.txt")
service="$work/service"
mkdir -p "$service"
step "the next build signed and published"
make_test_signer "$work/signer"
export TOLVARIN_SIGN_NO_TIMESTAMP=1 # offline: no time stamp server
sign_exe "$build/app/next/TolvarinApp.exe" "$service/TolvarinApp.exe" || fail "the next build could not be signed"
same_but_signature "$build/app/next/TolvarinApp.exe" "$service/TolvarinApp.exe" ||
    fail "the signed build is not the build plus its signature"
write_app_json "$service/TolvarinApp.exe" "$next" "$service/app.json"
bash "$here/../../scripts/check_imports.sh" "$service/TolvarinApp.exe" >/dev/null ||
    fail "the signed exe imports what Windows does not ship"

mkdir -p "$installed_dir" "$roaming/Tolvarin"
cp "$exe" "$installed"
printf '{"installedVersion": "%s", "shortcutsDone": true}' "$current" >"$state_file"
# On the build's own address: the signed copy, started without -api, asks there too.
service_port=$(sed -n 's|^TOLVARIN_API_BASE:STRING=http://127\.0\.0\.1:||p' "$build/CMakeCache.txt")
[ -n "$service_port" ] || fail "this build's service is not on the local address"
start_service

step "the unsigned installed copy takes the signed build"
status=0
timeout 120 wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 || status=$?
expect_status "the updating copy" 0 "$status"
expect_log_count 1 "app mise à jour : $current -> $next" "no update line"
expect_same "$service/TolvarinApp.exe" "$installed" "the installed exe is not the signed build"
wait_lines "Tolvarin app $next démarrée" 1 60
wait_lock_held
step "the signed copy checks and does not fetch itself again"
# The signed copy's own check, after its icon: the second request for app.json, after the updating copy's.
wait_requests /v1/data/app.json 2 60
sleep 4
expect_eq "the signed build was fetched again" 1 "$(requests_to /v1/data/TolvarinApp.exe)"
lock_held || fail "the signed copy did not stay: $(cat "$app_log")"
expect_log_count 0 "mise à jour de l'app :" "the update was undone"
[ "$(state_field installedVersion)" = "\"$next\"" ] || fail "installedVersion: $(cat "$state_file")"
echo "signed update: ok"

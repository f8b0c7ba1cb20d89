#!/usr/bin/env bash
# A signed installed copy takes only builds signed for its own signer's subject, whichever authority issued
# the certificate. The installed copy is the next build signed by a throwaway signer whose certificate a
# throwaway authority's intermediate issued (the authority's root added to the prefix's trusted roots, as a
# real authority's root is on a player's PC; the intermediate inside the signature). Published after it,
# the test build: unsigned, then signed for "/CN=Someone else", each refused with "mise à jour de l'app :
# signature refusée", the installed file unchanged, no side file left, the copy running on and the refused
# digest remembered; then signed for the same subject by a second authority (its own root and
# intermediate, as at a renewal), taken as any update. Wine's own verdict first, through the platform code
# (revocation from the cache, which holds no list for these certificates): a signed file whose bytes were
# changed is refused, an intact one accepted, an unsigned one unsigned; the signer's subject reads as
# OpenSSL writes it.
# Usage: signed_only.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
source "$here/../../scripts/release_files.sh"
source "$here/../lib/test_signer.sh"

scenario_work signedonly "$build"
source "$here/lib/self_common.sh"
self_profile
point_profile
require "$fixtures/platform_probe.exe" "$fixtures/trust_root.exe" "$build/app/next/TolvarinApp.exe"

current=$(cat "$build/app/version.txt")
next=$(cat "$build/app/next/version.txt")
published_version=99.0.0
service="$work/service"
mkdir -p "$service"
export TOLVARIN_SIGN_NO_TIMESTAMP=1 # offline: no time stamp server

step "the builds signed by our signer, by our signer renewed under another authority, and by another"
make_test_signer "$work/ours"
sign_exe "$build/app/next/TolvarinApp.exe" "$work/installed.exe" || fail "the next build could not be signed"
sign_exe "$exe" "$work/ours.exe" || fail "the test build could not be signed"
make_test_authority "$work/second" "Tolvarin second test authority"
make_test_signer "$work/renewed" "/CN=Tolvarin throwaway test signer" "$work/second"
sign_exe "$exe" "$work/renewed.exe" || fail "the test build could not be signed under the second authority"
make_test_signer "$work/other" "/CN=Someone else" "$work/second"
sign_exe "$exe" "$work/other.exe" || fail "the test build could not be signed by the other signer"
for root in "$work/ours/root.der" "$work/second/root.der"; do
    wine "$fixtures/trust_root.exe" "$(to_windows_path "$root")" </dev/null ||
        fail "the authority's root $root could not be added to the trusted roots"
done
cp "$work/ours.exe" "$work/tampered.exe"
printf '\x90' | dd of="$work/tampered.exe" bs=1 seek=200000 conv=notrunc 2>/dev/null

step "Wine's verdict on each file"
signer_of() {
    wine "$fixtures/platform_probe.exe" signer "$(to_windows_path "$1")" "$(to_windows_path "$work/installed.exe")" \
        </dev/null 2>&1 | tr -d '\r'
}
subject_of() {
    wine "$fixtures/platform_probe.exe" subject "$(to_windows_path "$1")" </dev/null 2>&1 | tr -d '\r'
}
expect_eq "signed by us" "1 1 same" "$(signer_of "$work/ours.exe")"
expect_eq "signed by us, then changed" "1 0 same" "$(signer_of "$work/tampered.exe")"
expect_eq "signed by us under the second authority" "1 1 same" "$(signer_of "$work/renewed.exe")"
expect_eq "signed by another" "1 1 other" "$(signer_of "$work/other.exe")"
expect_eq "unsigned" "0 0 other" "$(signer_of "$exe")"
expect_eq "our subject" "/CN=Tolvarin throwaway test signer" "$(subject_of "$work/renewed.exe")"
expect_eq "another subject" "/CN=Someone else" "$(subject_of "$work/other.exe")"

mkdir -p "$installed_dir" "$roaming/Tolvarin"
cp "$work/installed.exe" "$installed"
printf '{"installedVersion": "%s", "shortcutsDone": true}' "$next" >"$state_file"
# On the build's own address: the copy that takes the update, started without -api, asks there too.
service_port=$(sed -n 's|^TOLVARIN_API_BASE:STRING=http://127\.0\.0\.1:||p' "$build/CMakeCache.txt")
[ -n "$service_port" ] || fail "this build's service is not on the local address"

# publish FILE: FILE as the published build, with its right digest.
publish() {
    cp "$1" "$service/TolvarinApp.exe"
    printf '{"version": "%s", "sha256": "%s"}' "$published_version" "$(sha256sum "$1" | cut -d' ' -f1)" \
        >"$service/app.json"
}

# expect_refused FILE: the installed signed copy, offered FILE, refuses it after downloading it once: the
# line logged, the installed file and the state's version unchanged, no side file, the copy running on, the
# digest remembered.
expect_refused() {
    local refusals
    refusals=$(count_lines "mise à jour de l'app : signature refusée")
    restart_session
    publish "$1"
    start_service
    wine "$installed" </dev/null >/dev/null 2>&1 &
    wait_lines "mise à jour de l'app : signature refusée" $((refusals + 1)) 60
    expect_eq "downloads" 1 "$(requests_to /v1/data/TolvarinApp.exe)"
    expect_same "$work/installed.exe" "$installed" "the installed exe changed"
    for side in .new .old; do
        expect_no_file "$installed$side" "$side left by a refused build"
    done
    [ "$(state_field installedVersion)" = "\"$next\"" ] || fail "installedVersion: $(cat "$state_file")"
    [ "$(state_field rejectedAppSha256)" = "\"$(sha256sum "$1" | cut -d' ' -f1)\"" ] ||
        fail "rejectedAppSha256: $(cat "$state_file")"
    expect_log_count 0 "app mise à jour :" "a refused build was installed"
    lock_held || fail "the copy did not run on after the refusal: $(cat "$app_log")"
}

step "an unsigned build refused"
expect_refused "$exe"
step "a build signed by another signer refused"
expect_refused "$work/other.exe"

step "a build signed for our subject under the second authority taken"
restart_session
publish "$work/renewed.exe"
start_service
status=0
timeout 120 wine "$installed" </dev/null >/dev/null 2>&1 || status=$?
expect_status "the updating copy" 0 "$status"
expect_log_count 1 "app mise à jour : $next -> $published_version" "no update line"
expect_same "$work/renewed.exe" "$installed" "the installed exe is not the build signed for our subject"
wait_lines "Tolvarin app $current démarrée" 1 60
wait_lock_held
[ "$(state_field rejectedAppSha256 2>/dev/null)" = "" ] || fail "rejectedAppSha256 kept: $(cat "$state_file")"
echo "signed only: ok"

#!/usr/bin/env bash
# Self-update under Wine with the real exe and testservice.exe: a published build with a wrong digest logs
# "mise à jour de l'app : … empreinte incorrecte …" and changes nothing; a good one replaces the installed
# exe (".old" kept), logs the update line and starts the new copy, which stays; the new copy, whose own
# digest is the published one, does not download it again. A published file with the right digest that is
# not a program, or a program that ends at once, is put back out of the way: the running copy returns under
# the installed name with its recorded version, logs why, and runs on; that build, still published, is not
# downloaded again at the next start. Side files held by another program
# (hold_file.exe, as a scanner or an older copy running from ".old" would): held half a second, the update
# goes through as usual; ".old" held for good, the running exe goes aside as ".old.2" and the next update
# clears both; ".new" held for good, the update fails with its line, leaves the exe whole in place, and the
# next update succeeds once the file is released. The update check waits for the icon: with the service
# answering app.json only after 40 s, the icon is shown within 10 s and the update still follows.
# Usage: self_update.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"

scenario_work selfupdate "$build"
source "$here/lib/self_common.sh"
source "$here/lib/tray_common.sh"
self_profile
point_profile

# Installed already, shortcuts done: the installed copy only checks for an update.
mkdir -p "$installed_dir" "$roaming/Tolvarin"
cp "$exe" "$installed"
printf '{"installedVersion": "0.4.4", "shortcutsDone": true}' >"$state_file"

# The published build: the same program with a few bytes after its image, so its digest differs.
service="$work/service"
mkdir -p "$service"
cp "$exe" "$service/TolvarinApp.exe"
printf 'published build 0.4.5' >>"$service/TolvarinApp.exe"
published_sha=$(sha256sum "$service/TolvarinApp.exe" | cut -d' ' -f1)

# 1. A wrong digest: one log line, nothing changed, the installed copy stays.
step "a wrong digest"
printf '{"version": "0.4.5", "sha256": "%s"}' "$(printf '0%.0s' $(seq 64))" >"$service/app.json"
start_service
wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
wait_lines "mise à jour de l'app : /v1/data/TolvarinApp.exe : empreinte incorrecte, fichier ignoré" 1 60
expect_same "$exe" "$installed" "a build with a wrong digest was installed"
[ ! -e "$installed.old" ] && [ ! -e "$installed.new" ] || fail "side files left by a refused update"
[ "$(state_field installedVersion)" = '"0.4.4"' ] || fail "installedVersion: $(cat "$state_file")"
lock_held || fail "the installed copy did not stay after a refused update"

# 2. The right digest, the service answering app.json only after 40 s (the network at logon): the icon shows
#    within 10 s all the same; then the update: replaced, ".old" kept, the line logged, the icon gone with the
#    updating copy, the new copy started and staying with its own icon.
step "the right digest, app.json answered late"
restart_session
start_service "/v1/data/app.json:stall=40000"
printf '{"version": "0.4.5", "sha256": "%s"}' "$published_sha" >"$service/app.json"
started_before=$(count_lines "démarrée")
await 10 tray_gone || fail "an icon from an earlier session is still shown"
timeout 120 wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
pid=$!
await 10 tray_shown || fail "no icon within 10 s while the service is slow to answer"
expect_log_count 0 "app mise à jour :" "updated before the service answered"
status=0
wait "$pid" || status=$?
pid=
expect_status "the updating copy" 0 "$status"
expect_log_count 1 "app mise à jour : 0.4.4 -> 0.4.5" "no update line"
expect_same "$service/TolvarinApp.exe" "$installed" "the installed exe is not the published build"
expect_same "$exe" "$installed.old" "the previous exe was not kept as .old"
expect_no_file "$installed.new" "the side file .new was left behind"
wait_lines "démarrée" $((started_before + 2))
wait_lock_held
sleep 2
lock_held || fail "the new copy did not stay"
await 20 tray_shown || fail "the new copy shows no icon"

# 3. The new copy, asked again with the same published record, does not download its own bytes again: any
#    download would now fail its digest and log it. The check comes right after the icon; its request to
#    app.json shows that it ran before anything is counted.
step "the same record asked again"
restart_session
start_service "/v1/data/TolvarinApp.exe:wrongDigest"
wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
wait_lock_held
await 20 tray_shown || fail "the new copy shows no icon"
wait_requests /v1/data/app.json 1 30
sleep 5
expect_eq "the running build was fetched again" 0 "$(requests_to /v1/data/TolvarinApp.exe)"
expect_log_count 1 "empreinte incorrecte" "the running build was downloaded again"
expect_log_count 1 "app mise à jour :" "updated again"
expect_same "$exe" "$installed.old" ".old changed"

# reset_installed: a new session with the build under test installed and recorded, no side files.
reset_installed() {
    restart_session
    rm -f "$installed" "$installed".old* "$installed.new"
    cp "$exe" "$installed"
    printf '{"installedVersion": "0.4.4", "shortcutsDone": true}' >"$state_file"
}

# publish_build FILE: FILE as the published build 0.4.5, with its right digest.
publish_build() {
    cp "$1" "$service/TolvarinApp.exe"
    printf '{"version": "0.4.5", "sha256": "%s"}' "$(sha256sum "$service/TolvarinApp.exe" | cut -d' ' -f1)" \
        >"$service/app.json"
}

# expect_rolled_back REASON: the update was put in place, did not start, and was undone: one more update line,
# one failure line with REASON, the build under test under the installed name again with its version, no
# side file, and the copy still running.
expect_rolled_back() {
    wait_lines "mise à jour de l'app : $1" 1 60
    [ "$(count_lines "app mise à jour : 0.4.4 -> 0.4.5")" -eq "$((updates_before + 1))" ] ||
        fail "no update line before the rollback: $(cat "$app_log")"
    expect_same "$exe" "$installed" "the running copy is not back under the installed name"
    for side in .old .old.2 .new; do
        expect_no_file "$installed$side" "$side left by a rolled-back update"
    done
    [ "$(state_field installedVersion)" = '"0.4.4"' ] || fail "installedVersion: $(cat "$state_file")"
    lock_held || fail "the copy did not run on after the rollback"
}

installed_win=$(to_windows_path "$installed")

# 4. The right digest, but not a program: Windows refuses to start it.
step "the right digest, but not a program"
reset_installed
publish_build <(printf 'not a program, published as 0.4.5')
start_service
updates_before=$(count_lines "app mise à jour : 0.4.4 -> 0.4.5")
wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
expect_rolled_back "démarrage de $installed_win : "
rejected_sha=$(sha256sum "$service/TolvarinApp.exe" | cut -d' ' -f1)
[ "$(state_field rejectedAppSha256)" = "\"$rejected_sha\"" ] || fail "rejectedAppSha256: $(cat "$state_file")"
downloads=$(requests_to /v1/data/TolvarinApp.exe)

# 4b. The same build still published at the next start: its check runs (app.json asked) and fetches nothing,
#     in silence; one download over both starts.
step "the same build that did not start, still published"
restart_session
start_service
failures_before=$(count_lines "mise à jour de l'app : ")
wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
wait_lock_held
wait_requests /v1/data/app.json 1 30
sleep 4
expect_eq "downloads of the build that did not start" 1 "$((downloads + $(requests_to /v1/data/TolvarinApp.exe)))"
expect_log_count "$failures_before" "mise à jour de l'app : " "the skipped build logged a line"
[ "$(count_lines "app mise à jour : 0.4.4 -> 0.4.5")" -eq "$((updates_before + 1))" ] ||
    fail "the build that did not start was installed again: $(cat "$app_log")"
expect_same "$exe" "$installed" "the installed exe changed"

# 5. The right digest and a program, which ends at once (as one that an antivirus stops would): it counts as
#    not started.
step "the right digest and a program, which ends at once"
reset_installed
publish_build "$fixtures/recorder.exe"
start_service
updates_before=$(count_lines "app mise à jour : 0.4.4 -> 0.4.5")
records_before=$( [ -f "$recorder_log" ] && wc -l <"$recorder_log" || echo 0)
wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
expect_rolled_back "$installed_win s'est arrêté aussitôt après son démarrage (code de sortie 0)"
[ "$(wc -l <"$recorder_log")" -eq "$((records_before + 1))" ] || fail "the new build did not run once"
# The new copy ran in the install folder, not in the folder this run was started from.
working=$(json_value "$recorder_log" /workingFolder --line -1 --text)
installed_dir_win=$(to_windows_path "$installed_dir")
[ "${working,,}" = "${installed_dir_win,,}" ] || fail "new copy's folder: $(tail -n 1 "$recorder_log")"

# update_now: one start of the installed copy that updates itself and hands over, ending with 0.
update_now() {
    local status=0
    timeout 120 wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "the updating copy exited with $status: $(tail -n 5 "$app_log")"
}

# expect_sides SIDE...: exactly these side files beside the installed exe.
expect_sides() {
    local found
    found=$(cd "$installed_dir" && ls -A | grep -E '^TolvarinApp\.exe\.' | sed 's/^TolvarinApp\.exe//' | sort | tr '\n' ' ')
    [ "$found" = "$(printf '%s\n' "$@" | sed '/^$/d' | sort | tr '\n' ' ')" ] ||
        fail "side files: '$found', expected: '$*'"
}

cp "$exe" "$service/TolvarinApp.exe"
printf 'published build 0.4.5' >>"$service/TolvarinApp.exe"
published="$work/published.exe"
cp "$service/TolvarinApp.exe" "$published"

# 6. ".old" held half a second: waited out, the update goes through as usual.
step ".old held half a second"
reset_installed
printf 'earlier build' >"$installed.old"
publish_build "$published"
start_service
hold "$installed.old" 500
update_now
expect_same "$published" "$installed" ".old held briefly: the published build is not in place"
expect_same "$exe" "$installed.old" ".old held briefly: the previous exe is not .old"
expect_sides .old

# 7. ".old" held for good (10 s): the running exe goes aside as ".old.2"; the update goes through. Once the
#    file is released, the next update clears both.
step ".old held for good"
reset_installed
printf 'earlier build' >"$installed.old"
publish_build "$published"
start_service
hold "$installed.old" 10000
update_now
expect_same "$published" "$installed" ".old held: the published build is not in place"
expect_same "$exe" "$installed.old.2" ".old held: the previous exe is not .old.2"
expect_content "$installed.old" 'earlier build' ".old held: the held file changed"
expect_sides .old .old.2
wait "$holder" || true
restart_session
second="$work/second.exe"
cp "$exe" "$second"
printf 'published build 0.4.6' >>"$second"
cp "$second" "$service/TolvarinApp.exe"
printf '{"version": "0.4.6", "sha256": "%s"}' "$(sha256sum "$second" | cut -d' ' -f1)" >"$service/app.json"
start_service
update_now
expect_same "$second" "$installed" "after the release: the next build is not in place"
expect_same "$published" "$installed.old" "after the release: .old is not the previous build"
expect_sides .old

# 8. ".new" left by an earlier run and held half a second: waited out, replaced, the update goes through.
step ".new held half a second"
reset_installed
printf 'earlier' >"$installed.new"
publish_build "$published"
start_service
hold "$installed.new" 500
update_now
expect_same "$published" "$installed" ".new held briefly: the published build is not in place"
expect_sides .old

# 9. ".new" held for good (10 s): the update fails with its line before anything moved; the exe stays whole
#    in place and runs on. Once the file is released, the next update goes through.
step ".new held for good"
reset_installed
printf 'earlier' >"$installed.new"
publish_build "$published"
start_service
failures_before=$(count_lines "mise à jour de l'app : ")
hold "$installed.new" 10000
wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
wait_lines "mise à jour de l'app : " $((failures_before + 1)) 60
grep -F "mise à jour de l'app : " "$app_log" | tail -n 1 | grep -qF "TolvarinApp.exe.new" ||
    fail "the failure line does not name .new: $(tail -n 1 "$app_log")"
expect_same "$exe" "$installed" ".new held: the exe is not whole in place"
expect_sides .new
[ "$(state_field installedVersion)" = '"0.4.4"' ] || fail "installedVersion: $(cat "$state_file")"
lock_held || fail ".new held: the copy did not run on"
wait "$holder" || true
restart_session
start_service
update_now
expect_same "$published" "$installed" "after the release: the published build is not in place"
expect_sides .old

echo "self-update scenario passed"

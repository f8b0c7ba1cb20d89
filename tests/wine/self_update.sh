#!/usr/bin/env bash
# Self-update under Wine with the real exe and testservice.exe: a published build with a wrong digest logs
# "mise à jour de l'app : … empreinte incorrecte …" and changes nothing; a good one replaces the installed
# exe (".old" kept), logs the update line and starts the new copy, which stays; the new copy, whose own
# digest is the published one, does not download it again. A published file with the right digest that is
# not a program, or a program that ends at once, is put back out of the way: the running copy returns under
# the installed name with its recorded version, logs why, and runs on.
# Usage: self_update.sh <TolvarinApp.exe> <build dir>
set -euo pipefail
exe=$(realpath "$1")
build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/wine_env.sh"

scenario_work selfupdate "$build"
source "$here/lib/self_common.sh"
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

# start_service [FAULT]: testservice.exe under Wine; sets $base.
start_service() {
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
    local args=(--root "$(to_windows_path "$service")")
    [ -n "${1:-}" ] && args+=(--fault "$1")
    start_testservice "$build" "$work" "${args[@]}"
}

# 1. A wrong digest: one log line, nothing changed, the installed copy stays.
printf '{"version": "0.4.5", "sha256": "%s"}' "$(printf '0%.0s' $(seq 64))" >"$service/app.json"
start_service
wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
wait_lines "mise à jour de l'app : /v1/data/TolvarinApp.exe : empreinte incorrecte, fichier ignoré" 1 60
cmp -s "$exe" "$installed" || fail "a build with a wrong digest was installed"
[ ! -e "$installed.old" ] && [ ! -e "$installed.new" ] || fail "side files left by a refused update"
[ "$(state_field installedVersion)" = '"0.4.4"' ] || fail "installedVersion: $(cat "$state_file")"
lock_held || fail "the installed copy did not stay after a refused update"

# 2. The right digest: replaced, ".old" kept, the line logged, the new copy started and staying.
restart_session
start_service
printf '{"version": "0.4.5", "sha256": "%s"}' "$published_sha" >"$service/app.json"
started_before=$(count_lines "démarrée")
status=0
timeout 120 wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the updating copy exited with $status"
[ "$(count_lines "app mise à jour : 0.4.4 -> 0.4.5")" -eq 1 ] || fail "no update line: $(cat "$app_log")"
cmp -s "$service/TolvarinApp.exe" "$installed" || fail "the installed exe is not the published build"
cmp -s "$exe" "$installed.old" || fail "the previous exe was not kept as .old"
[ ! -e "$installed.new" ] || fail "the side file .new was left behind"
wait_lines "démarrée" $((started_before + 2))
wait_lock_held
sleep 2
lock_held || fail "the new copy did not stay"

# 3. The new copy, asked again with the same published record, does not download its own bytes again: any
#    download would now fail its digest and log it.
restart_session
start_service "/v1/data/TolvarinApp.exe:wrongDigest"
wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
wait_lock_held
sleep 5
[ "$(count_lines "empreinte incorrecte")" -eq 1 ] || fail "the running build was downloaded again: $(cat "$app_log")"
[ "$(count_lines "app mise à jour :")" -eq 1 ] || fail "updated again: $(cat "$app_log")"
cmp -s "$exe" "$installed.old" || fail ".old changed"

# reset_installed: a new session with the build under test installed and recorded, no side files.
reset_installed() {
    restart_session
    rm -f "$installed" "$installed".old* "$installed.new"
    cp "$exe" "$installed"
    printf '{"installedVersion": "0.4.4", "shortcutsDone": true}' >"$state_file"
}

# publish FILE: FILE as the published build 0.4.5, with its right digest.
publish() {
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
    cmp -s "$exe" "$installed" || fail "the running copy is not back under the installed name"
    for side in .old .old.2 .new; do
        [ ! -e "$installed$side" ] || fail "$side left by a rolled-back update"
    done
    [ "$(state_field installedVersion)" = '"0.4.4"' ] || fail "installedVersion: $(cat "$state_file")"
    lock_held || fail "the copy did not run on after the rollback"
}

installed_win=$(to_windows_path "$installed")

# 4. The right digest, but not a program: Windows refuses to start it.
reset_installed
publish <(printf 'not a program, published as 0.4.5')
start_service
updates_before=$(count_lines "app mise à jour : 0.4.4 -> 0.4.5")
wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
expect_rolled_back "démarrage de $installed_win : "

# 5. The right digest and a program, which ends at once (as one that an antivirus stops would): it counts as
#    not started.
reset_installed
publish "$fixtures/recorder.exe"
start_service
updates_before=$(count_lines "app mise à jour : 0.4.4 -> 0.4.5")
records_before=$( [ -f "$recorder_log" ] && wc -l <"$recorder_log" || echo 0)
wine "$installed" -api "$base" </dev/null >/dev/null 2>&1 &
expect_rolled_back "$installed_win s'est arrêté aussitôt après son démarrage (code de sortie 0)"
[ "$(wc -l <"$recorder_log")" -eq "$((records_before + 1))" ] || fail "the new build did not run once"

echo "self-update scenario passed"

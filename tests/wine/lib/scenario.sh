# Sourced first by every Wine scenario, which it puts in strict mode: the Wine settings and prefixes
# (scripts/wine_env.sh, which scripts/test.sh and scripts/demo.sh share), the fixture files
# (lib/fixture_files.sh), and here the scenario's own: its start, folder and prefix, the local service and
# its request log, waiting, failing and skipping; lib/expect.sh, its steps and checks. $here is the scenarios'
# folder, $scenario the scenario's name (its file's, without .sh).
set -euo pipefail
# A command that ends the scenario through set -e says which one it was, in functions too (not inside a
# command substitution, where a failure does not end anything).
set -o errtrace
trap 'failed_status=$?; [ "$BASH_SUBSHELL" -ne 0 ] || echo "FAIL: ${0##*/}:$LINENO: \"$BASH_COMMAND\" exited with $failed_status" >&2' ERR
here=$(cd "$(dirname "$0")" && pwd)
scenario=$(basename "$0" .sh)
source "$here/../../scripts/wine_env.sh"
source "$here/lib/fixture_files.sh"
source "$here/lib/expect.sh"

# scenario_prefix WORK BUILD: a prefix of one scenario's own in WORK/prefix (cloned from the run's template,
# made if missing), with its Wine session started.
scenario_prefix() {
    local template=${TOLVARIN_WINE_TEMPLATE:-$2/wine-template}
    ensure_template_prefix "$template"
    clone_prefix "$template" "$1/prefix"
    export WINEPREFIX="$1/prefix"
    start_wine_session
}

# scenario_work NAME BUILD: a scenario's own work folder ($work, under TMPDIR) with its prefix and Wine session.
# When the scenario ends, the programs whose process ids are in $pid and $service_pid are ended, the session
# stopped and the folder removed (kept when KEEP_WORK is set, to look into a failure).
scenario_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-$1-XXXXXX")
    pid=
    service_pid=
    trap scenario_cleanup EXIT
    scenario_prefix "$work" "$2"
}
scenario_cleanup() {
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
    [ -n "${service_pid:-}" ] && kill "$service_pid" 2>/dev/null || true
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}

# start_testservice BUILD WORK ARGS...: testservice.exe under Wine with ARGS (Unix paths already converted by
# the caller), its output in WORK/service.out; sets $service_pid and $base (the address it serves).
start_testservice() {
    local build=$1 work=$2
    shift 2
    stop_testservice
    rm -f "$work/service.out"
    wine "$build/tools/testservice/testservice.exe" "$@" </dev/null >"$work/service.out" 2>"$work/service.err" &
    service_pid=$!
    base=
    for _ in $(seq 200); do
        base=$(head -n 1 "$work/service.out" 2>/dev/null | tr -d '\r' || true)
        [ -n "$base" ] && break
        sleep 0.1
    done
    [ -n "$base" ] || fail "testservice.exe did not start: $(cat "$work/service.err")"
}

# stop_testservice: the service of start_testservice ends, if one runs.
stop_testservice() {
    if [ -n "${service_pid:-}" ]; then
        kill "$service_pid" 2>/dev/null || true
        wait "$service_pid" 2>/dev/null || true
        service_pid=
    fi
}

# start_service [FAULT]: start_testservice on the folder $service, on the port $service_port when set (the
# build's fixed address), storing uploads in $uploads when set, with the fault PATH:SWITCHES when given.
start_service() {
    local args=(--root "$(to_windows_path "$service")")
    [ -n "${service_port:-}" ] && args+=(--port "$service_port")
    [ -n "${uploads:-}" ] && args+=(--uploads "$(to_windows_path "$uploads")")
    [ -n "${1:-}" ] && args+=(--fault "$1")
    start_testservice "$build" "$work" "${args[@]}"
    [ -z "${service_port:-}" ] || [ "$base" = "http://127.0.0.1:$service_port" ] || fail "testservice serves $base"
}

# A scenario that cannot run on this build exits with this status, which ctest counts as skipped
# (SKIP_RETURN_CODE of the wine_ entries), never as passed.
skip_status=77

# fail MESSAGE: the scenario fails with MESSAGE, followed by what fail_context prints when a scenario defines it.
fail() {
    echo "FAIL: $*" >&2
    if declare -F fail_context >/dev/null; then fail_context >&2 || true; fi
    exit 1
}

# await SECONDS COMMAND...: until COMMAND succeeds, polling every 0.1 s; fails (returns 1) after SECONDS.
await() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# put FILE CONTENT: writes a file, creating its folders.
put() {
    mkdir -p "$(dirname "$1")"
    printf '%s' "$2" >"$1"
}

# process_ended [PID]: the process PID (default $pid) no longer runs.
process_ended() { ! kill -0 "${1:-$pid}" 2>/dev/null; }

# run_once [ARG...]: $exe -once ARGs from $work, its standard output in $work/out.txt and its errors in
# $work/err.txt; fails unless it ends with 0.
run_once() {
    local status=0
    (cd "$work" && wine "$exe" -once "$@" </dev/null >"$work/out.txt" 2>"$work/err.txt") || status=$?
    [ "$status" -eq 0 ] || fail "-once exited with $status: $(cat "$work/err.txt")"
}

# requests_to PATH: how many requests for PATH (the target as sent, query included) the service of
# start_testservice has received so far.
requests_to() {
    awk -v target="$1" '{ sub(/\r$/, "") } $1 == "request" && $3 == target { n++ } END { print n + 0 }' \
        "$work/service.out" 2>/dev/null || echo 0
}

# wait_requests PATH N [SECONDS]: until the service has received N requests for PATH.
wait_requests() {
    await "${3:-30}" test_requests "$1" "$2" ||
        fail "fewer than $2 requests for $1: $(grep '^request ' "$work/service.out" 2>/dev/null)"
}
test_requests() { [ "$(requests_to "$1")" -ge "$2" ]; }

# scenario_start [--display] EXE BUILD: the scenario's arguments as absolute paths in $exe and $build, with
# $fixtures (the test fixtures built there) and $version (the build's version). With --display, a scenario
# started without an X server runs again under one of its own (windows and the tray need it, set before the
# first Wine process of the session), and $shots is the folder of its screenshots in the build tree.
scenario_start() {
    if [ "$1" = --display ]; then
        shift
        [ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
        shots="$2/wine-screenshots"
        mkdir -p "$shots"
    fi
    exe=$(realpath "$1")
    build=$(realpath "$2")
    fixtures="$build/tests/fixtures"
    version=$(sed -n 's/^TOLVARIN_VERSION:STRING=//p' "$build/CMakeCache.txt")
}

# require FILE...: each FILE exists (a fixture or program the scenario drives was built).
require() {
    local f
    for f in "$@"; do
        [ -f "$f" ] || fail "missing $f"
    done
}

# local_github: the build reaches GitHub at a local stand-in, whose port is then set in $service_port; a build
# that reaches the real GitHub cannot run the scenario, which is counted as skipped.
local_github() {
    local github
    github=$(sed -n 's/^TOLVARIN_GITHUB_API:[A-Z]*=//p' "$build/CMakeCache.txt")
    if [[ ! $github =~ ^http://127\.0\.0\.1:([0-9]+)$ ]]; then
        echo "skipped: this build reaches GitHub at '$github', not at a local stand-in"
        exit "$skip_status"
    fi
    service_port=${BASH_REMATCH[1]}
}

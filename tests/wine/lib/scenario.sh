# Sourced first by every Wine scenario, which it puts in strict mode: the Wine library (scripts/wine_env.sh),
# the fixture files (lib/fixture_files.sh) and the scenario's start. $here is the scenarios' folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/wine_env.sh"
source "$here/lib/fixture_files.sh"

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

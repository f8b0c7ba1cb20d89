#!/usr/bin/env bash
# Sets up the machine and runs every test: native (debug, ASan/UBSan, TSan on the threaded code), the
# optimised native build (built only), the Windows build's test executables and scenarios under Wine, and the
# release built twice and compared.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/deps.sh
jobs=$(nproc)
# phase TITLE: a heading with the time since the start.
phase() { echo "== $1 [$((SECONDS / 60)) min $((SECONDS % 60)) s]"; }

phase "layers: no include runs back up"
bash scripts/check_layers.sh

# The release is built twice from start to end of the run, at the lowest priority: it takes the cores that
# the tests leave idle while they wait on the programs they drive. Its result is read at the end.
mkdir -p build
release_log=$root/build/release-test.log
# Its own session, so that it can be ended as a group; a new session is also a scheduling group of its own,
# whose weight the kernel takes from /proc/self/autogroup rather than from nice alone.
setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null || true; exec nice -n 19 bash tests/release/reproducible.sh' \
    >"$release_log" 2>&1 &
release_pid=$!
trap 'kill -- "-$release_pid" 2>/dev/null || true' EXIT

# Line tables are all the test runs need (failure lines, sanitizer reports); full debug information costs
# about a fifth more compile time in each native build.
lines_only=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)

phase "native (linux)"
cmake --preset linux "${lines_only[@]}" >/dev/null
cmake --build build/linux -j"$jobs"
ctest --test-dir build/linux -j"$jobs" --output-on-failure

phase "native with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset linux-asan "${lines_only[@]}" >/dev/null
cmake --build build/linux-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/linux-asan -j"$jobs" --output-on-failure

phase "native with ThreadSanitizer (the units labelled *-threaded)"
cmake --preset linux-tsan "${lines_only[@]}" >/dev/null
cmake --build build/linux-tsan -j"$jobs" --target threaded_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/linux-tsan -j"$jobs" --output-on-failure -L 'threaded$'

# The optimised native build (the benchmarks' preset), built only: -O3 brings warnings of its own, and warnings
# are errors. At the lowest priority beside the Wine phase, whose tests mostly wait; its result is read at the
# end.
optimised_log=$root/build/linux-release.log
setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null || true
    cmake --preset linux-release >/dev/null && exec nice -n 19 cmake --build build/linux-release -j"$1"' _ "$jobs" \
    >"$optimised_log" 2>&1 &
optimised_pid=$!
trap 'kill -- "-$release_pid" "-$optimised_pid" 2>/dev/null || true' EXIT

phase "windows (MinGW-w64) under Wine"
# The test build's GitHub addresses point at the local test service; the product presets keep the real ones.
cmake --preset windows-tests >/dev/null
cmake --build build/windows-tests -j"$jobs"

# The crash dump reader is a native tool, already built with the linux preset.
export TOLVARIN_READ_DUMP="$root/build/linux/tools/dump_reader/read_dump"
source scripts/wine_env.sh
export TOLVARIN_WINE_TEMPLATE="$root/build/windows-tests/wine-template"
ensure_template_prefix "$TOLVARIN_WINE_TEMPLATE"
export WINEPREFIX="$root/build/windows-tests/wine-tests"
clone_prefix "$TOLVARIN_WINE_TEMPLATE" "$WINEPREFIX"

# One X server for the whole run, set before the first Wine process so that windows and the tray work.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -e
    source scripts/wine_env.sh
    start_wine_session
    status=0
    ctest --test-dir build/windows-tests --output-on-failure || status=$?
    echo "== the journey, end to end (tests/wine/e2e.sh)"
    bash tests/wine/e2e.sh build/windows-tests || status=$?
    wineserver -k || true
    exit $status
'
phase "native, optimised (linux-release): built"
optimised_status=0
wait "$optimised_pid" || optimised_status=$?
[ "$optimised_status" -eq 0 ] || { tail -n 50 "$optimised_log"; exit "$optimised_status"; }
phase "the release: built twice from two folders, signed, compared (tests/release/reproducible.sh)"
release_status=0
wait "$release_pid" || release_status=$?
trap - EXIT
cat "$release_log"
[ "$release_status" -eq 0 ] || exit "$release_status"
phase "all tests passed"

#!/usr/bin/env bash
# Runs the benchmarks of bench/README.md on a Release build (build/bench):
#  1. extraction of a Questie-sized bundle into a client that has a copy, staging and swap included, against
#     `unzip -q -o` of the same archive into a fresh folder, side by side in one hyperfine run;
#  2. a 500 MiB asset download through the Questie downloader from the local stand-in: peak memory growth;
#  3. decoding a state.json with 300,000 uploaded digests, and with 75,000 (the time must grow linearly).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVARIN_BENCH=ON -DTOLVARIN_BUILD_TESTS=OFF \
    -DTOLVARIN_WERROR=OFF >/dev/null
cmake --build "$build" -j2 --target bench_extract bench_download bench_state testservice >/dev/null

work=${BENCH_WORK:-/tmp/tolvarin-bench}
mkdir -p "$work"
service_pid=
trap '[ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null; rm -rf "$work/AddOns" "$work/fresh" "$work/assets"' EXIT

echo "== extraction"
archive="$work/bundle.zip"
[ -f "$archive" ] || python3 bench/make_bundle_zip.py "$archive"
ls -l "$archive" | awk '{printf "archive: %.1f MB, ", $5 / 1e6}'
unzip -l "$archive" | tail -1 | awk '{printf "%s files, %.1f MB uncompressed\n", $2, $1 / 1e6}'
mkdir -p "$work/AddOns"
"$build/bench/bench_extract" "$archive" "$work/AddOns" # the existing copy every measured run replaces
hyperfine --warmup 1 --runs "${RUNS:-10}" --export-markdown "$work/extract.md" \
    -n tolvarin "$root/$build/bench/bench_extract $archive $work/AddOns" \
    --prepare "rm -rf $work/fresh" -n unzip "unzip -q -o $archive -d $work/fresh"

echo "== 500 MiB download"
mkdir -p "$work/assets"
head -c 524288000 /dev/urandom >"$work/assets/big.zip"
digest=$(sha256sum "$work/assets/big.zip" | cut -d' ' -f1)
"$build/tools/testservice/testservice" --root "$work/assets" >"$work/service.out" &
service_pid=$!
for _ in $(seq 50); do [ -s "$work/service.out" ] && break; sleep 0.1; done
base=$(head -1 "$work/service.out")
"$build/bench/bench_download" "$base" big.zip 524288000 "sha256:$digest"

echo "== state.json decode"
"$build/bench/bench_state" 75000
"$build/bench/bench_state" 300000

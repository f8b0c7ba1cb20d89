#!/usr/bin/env bash
# Runs the benchmarks of bench/README.md on the linux-release preset's build (build/linux-release):
#  1. extraction of a Questie-sized bundle into a client that has a copy, staging and swap included, against
#     `unzip -q -o` of the same archive into a fresh folder, side by side in one hyperfine run;
#  2. a 500 MiB asset download through the Questie downloader from the local stand-in: peak memory growth;
#  3. decoding a state.json with 300,000 uploaded digests, and with 75,000 (the time must grow linearly);
#  4. the shareData search over 30 saved-variables files of 5 MiB against `grep -F`, then a one-shot full sync
#     over them (3 clients x 10 accounts, all uploaded) against `openssl dgst -sha256` of the same files;
#  5. light syncs in one long-running process: the saved-file bytes each one reads;
#  6. peak resident memory of `TolvarinApp -once` with no game installed, and with the 30 files.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build/linux-release
cmake --preset linux-release >/dev/null
cmake --build "$build" -j2 --target bench_extract bench_download bench_state testservice TolvarinApp \
    bench_sync_tree bench_share_data bench_light_sync >/dev/null

work=${BENCH_WORK:-/tmp/tolvarin-bench}
mkdir -p "$work"
service_pid=
sync_service_pid=
trap 'for pid in $service_pid $sync_service_pid; do kill "$pid" 2>/dev/null; done
      rm -rf "$work/AddOns" "$work/fresh" "$work/assets" "$work/nogame"' EXIT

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

echo "== shareData search and one-shot sync: 3 clients x 10 accounts x 5 MiB, all uploaded"
sync=$work/sync
# Rewritten every run: the state's Questie check must be recent, or the sync would ask GitHub itself.
"$build/bench/bench_sync_tree" "$sync/wow" "$sync/data/Tolvarin"
files=$(echo "$sync"/wow/*/WTF/Account/*/SavedVariables/Tolvarin.lua)
hyperfine -N --warmup 2 --runs "${RUNS:-10}" --export-markdown "$work/share_data.md" \
    -n tolvarin "$root/$build/bench/bench_share_data $files" -n grep "grep -F -c '[\"shareData\"]' $files"
"$build/bench/bench_share_data" --times $files >/dev/null # the search alone, on standard error

bash scripts/make_sample_data.sh "$work/service" >/dev/null
"$build/tools/testservice/testservice" --root "$work/service" >"$work/sync_service.out" &
sync_service_pid=$!
for _ in $(seq 50); do [ -s "$work/sync_service.out" ] && break; sleep 0.1; done
sync_base=$(head -1 "$work/sync_service.out")
once="env -u APPDATA XDG_DATA_HOME=$sync/data $root/$build/app/TolvarinApp -once -api $sync_base"
$once >/dev/null # installs the route data; the runs measured find everything done
hyperfine -N --warmup 1 --runs "${RUNS:-10}" --export-markdown "$work/sync.md" \
    -n tolvarin "$once" -n openssl "openssl dgst -sha256 $files"

echo "== light syncs in one process"
"$build/bench/bench_light_sync" "$sync/data/Tolvarin" 3

echo "== peak memory of -once"
rm -rf "$work/nogame" && mkdir -p "$work/nogame"
env -i HOME="$work/nogame" XDG_DATA_HOME="$work/nogame/data" PATH=/usr/bin:/bin \
    /usr/bin/time -f "no game: %M KiB" "$build/app/TolvarinApp" -once -api "$sync_base" >/dev/null
env -u APPDATA XDG_DATA_HOME="$sync/data" /usr/bin/time -f "3 x 10 x 5 MiB files: %M KiB" \
    "$build/app/TolvarinApp" -once -api "$sync_base" >/dev/null

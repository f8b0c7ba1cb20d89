#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for the given number of seconds.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default: 60 seconds, every target
# RUNS=N stops a target after N executions when that comes first (the long runs use RUNS=10000000).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
decoders=(state manifest addon_info app_info releases build_info flavor_info toc share_data options)
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_zip_reader fuzz_extract_folders)
    for decoder in "${decoders[@]}"; do targets+=("fuzz_$decoder"); done
fi

build=build/fuzz
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -g -O1"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DTOLVARIN_FUZZ=ON -DTOLVARIN_BUILD_TESTS=OFF -DTOLVARIN_WERROR=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

seeds="$build/seeds"
failed=()
python3 fuzz/make_seeds.py "$seeds"
for target in "${targets[@]}"; do
    corpus="$build/corpus-$target"
    mkdir -p "$corpus"
    case $target in
        fuzz_zip_reader | fuzz_extract_folders) seed="$seeds/zip" ;;
        *) seed="$seeds/${target#fuzz_}" ;;
    esac
    echo "== $target for ${seconds}s"
    # A finding is written to build/fuzz/findings and the next target still runs.
    mkdir -p "$build/findings"
    "$build/fuzz/$target" -max_total_time="$seconds" -runs="${RUNS:--1}" -max_len=65536 -rss_limit_mb=1024 -timeout=20 \
        -artifact_prefix="$build/findings/$target-" -print_final_stats=1 "$corpus" "$seed" || failed+=("$target")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]} (build/fuzz/findings)"
    exit 1
fi

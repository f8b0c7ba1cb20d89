#!/usr/bin/env bash
# Installs every Debian package the builds, tests, demo and benchmarks need. Idempotent and fast when all are
# present: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang clang-format libclang-rt-14-dev
    libgtest-dev googletest libbenchmark-dev hyperfine
    nlohmann-json3-dev libcpp-httplib-dev libcurl4-openssl-dev libssl-dev zlib1g-dev libstb-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    libz-mingw-w64-dev
    wine wine64 xvfb xauth xdotool imagemagick
    zip unzip python3 procps openssl time osslsigncode
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "deps: installing ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

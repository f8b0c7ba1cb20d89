#!/usr/bin/env bash
# Builds the release of the commit checked out and writes the two files the service publishes under
# /v1/data/: OUTDIR/TolvarinApp.exe and OUTDIR/app.json, the record the self-update reads ("version" and
# "sha256" of the exact bytes written). The exe's symbols go to OUTDIR/symbols/, kept for post-mortem stacks
# and not published.
# The commit is built in a fresh folder from its own files: nothing of the work tree's state, folder or clock
# reaches the exe, so that anyone building the same commit gets the same bytes.
# Signing: with TOLVARIN_SIGN_PFX (a PKCS#12 file) and TOLVARIN_SIGN_PASSWORD set, the exe is signed with
# Authenticode before its digest is taken (scripts/release_files.sh says how, and which variables it reads),
# with a time stamp from TOLVARIN_SIGN_TIMESTAMP_URL: signing stops before the build without one, unless
# TOLVARIN_SIGN_NO_TIMESTAMP=1 says explicitly to sign without (tests only).
# The build folder is build/windows-release inside the fresh source folder, or TOLVARIN_RELEASE_BUILD_DIR (a
# folder that does not exist yet, outside the source folder) when set: either gives the same bytes.
# Usage: release.sh OUTDIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: release.sh OUTDIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/release_files.sh"
mkdir -p "$1"
out=$(cd "$1" && pwd)

commit=$(git -C "$root" rev-parse HEAD)
if ! git -C "$root" diff --quiet HEAD --; then
    echo "release: the work tree has uncommitted changes; they are left out, the release is commit $commit" >&2
fi
signing=
if [ -n "${TOLVARIN_SIGN_PFX:-}" ] || [ -n "${TOLVARIN_SIGN_PASSWORD:-}" ]; then
    [ -f "${TOLVARIN_SIGN_PFX:-}" ] && [ -n "${TOLVARIN_SIGN_PASSWORD+set}" ] ||
        { echo "release: signing needs both TOLVARIN_SIGN_PFX (a file) and TOLVARIN_SIGN_PASSWORD" >&2; exit 1; }
    check_sign_timestamp release || exit 1
    signing=yes
fi

build_dir=
if [ -n "${TOLVARIN_RELEASE_BUILD_DIR:-}" ]; then
    [ ! -e "$TOLVARIN_RELEASE_BUILD_DIR" ] ||
        { echo "release: TOLVARIN_RELEASE_BUILD_DIR must not exist yet: $TOLVARIN_RELEASE_BUILD_DIR" >&2; exit 1; }
    mkdir -p "$TOLVARIN_RELEASE_BUILD_DIR"
    build_dir=$(cd "$TOLVARIN_RELEASE_BUILD_DIR" && pwd)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/src
mkdir -p "$src"
git -C "$root" archive --format=tar "$commit" | tar -x -C "$src"
build_dir=${build_dir:-$src/build/windows-release}

echo "== release: building commit $commit"
(cd "$src" && cmake --preset windows-release -B "$build_dir" >/dev/null &&
    cmake --build "$build_dir" --target TolvarinApp)
# The checker of app.json: the program's own reader, built for this machine.
cmake -S "$src" -B "$src/build/release-tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVARIN_BUILD_TESTS=OFF \
    >/dev/null
cmake --build "$src/build/release-tools" --target check_app_json

built=$build_dir/app/TolvarinApp.exe
version=$(cat "$build_dir/app/version.txt")
rm -rf "$out/TolvarinApp.exe" "$out/app.json" "$out/symbols"
if [ -n "$signing" ]; then
    sign_exe "$built" "$out/TolvarinApp.exe"
else
    cp "$built" "$out/TolvarinApp.exe"
fi
mkdir -p "$out/symbols"
cp "$built.debug" "$out/symbols/"
write_app_json "$out/TolvarinApp.exe" "$version" "$out/app.json"
"$src/build/release-tools/tools/release/check_app_json" "$out/app.json" "$version" \
    "$(sha256sum "$out/TolvarinApp.exe" | cut -d' ' -f1)"

echo "release: $out/TolvarinApp.exe ($(stat -c %s "$out/TolvarinApp.exe") bytes${signing:+, signed}), version $version"
echo "release: $out/app.json: $(cat "$out/app.json")"

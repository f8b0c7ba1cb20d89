#!/usr/bin/env bash
# The release as scripts/release.sh makes it: the commit built in the repository's folder and built again,
# later, from a clone in another folder and in a build folder outside its source folder, signed there with a
# throwaway certificate. Both give the same exe bytes (the signed one is those bytes plus its signature) and
# the same symbols, at most 1,500,000 bytes unsigned, importing only what Windows ships; each app.json names
# the version and the digest of its own exe.
# Usage: reproducible.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/release_files.sh"
source "$root/tests/lib/test_signer.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-release-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
commit=$(git -C "$root" rev-parse HEAD)

bash "$root/scripts/release.sh" "$work/here" >"$work/here.log" 2>&1 || fail "release.sh failed: $(cat "$work/here.log")"

git clone -q --no-hardlinks "$root" "$work/elsewhere/Tolvarin"
git -C "$work/elsewhere/Tolvarin" checkout -q --detach "$commit"
(
    make_test_signer "$work/signer"
    export TOLVARIN_SIGN_NO_TIMESTAMP=1 # offline: no time stamp server
    export TOLVARIN_RELEASE_BUILD_DIR=$work/elsewhere/build
    bash "$work/elsewhere/Tolvarin/scripts/release.sh" "$work/signed" >"$work/signed.log" 2>&1 ||
        fail "release.sh with signing failed: $(cat "$work/signed.log")"
    verify_signed_exe "$work/signed/TolvarinApp.exe" || fail "the signed release does not verify"
)

unsigned=$work/here/TolvarinApp.exe
signed=$work/signed/TolvarinApp.exe
size=$(stat -c %s "$unsigned")
[ "$size" -le 1500000 ] || fail "the release exe is $size bytes, over 1,500,000"
same_but_signature "$unsigned" "$signed" || fail "the builds from two folders differ"
cmp -s "$work/here/symbols/TolvarinApp.exe.debug" "$work/signed/symbols/TolvarinApp.exe.debug" ||
    fail "the symbols of the builds from two folders differ"
bash "$root/scripts/check_imports.sh" "$signed" >/dev/null || fail "the signed exe imports what Windows lacks"

version=$(sed -n 's/^project(Tolvarin VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
for release in here signed; do
    expected=$(printf '{"version": "%s", "sha256": "%s"}' "$version" \
        "$(sha256sum "$work/$release/TolvarinApp.exe" | cut -d' ' -f1)")
    [ "$(cat "$work/$release/app.json")" = "$expected" ] ||
        fail "$release/app.json: $(cat "$work/$release/app.json"), expected $expected"
done

echo "release: commit $commit, exe sha256 $(sha256sum "$unsigned" | cut -d' ' -f1)"
echo "release: $size bytes unsigned, $(stat -c %s "$signed") signed; the same bytes from two folders"

#!/usr/bin/env bash
# Signing without a time stamp is refused unless asked for explicitly: release.sh stops before it builds
# anything, and sign_exe before it calls osslsigncode; sign_exe also refuses a chain file (TOLVARIN_SIGN_CHAIN)
# that is not there. Cheap: nothing is built or signed.
# Usage: signing_needs_timestamp.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/release_files.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-sign-rules.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'not a real PKCS#12 file' >"$work/signer.pfx"
printf 'MZ' >"$work/in.exe"
refusal="signing needs a time stamp: set TOLVARIN_SIGN_TIMESTAMP_URL"

# Neither variable, or the opt-out with another value than 1: refused before the build.
for no_timestamp in unset "" 0 yes; do
    status=0
    if [ "$no_timestamp" = unset ]; then
        env -u TOLVARIN_SIGN_TIMESTAMP_URL -u TOLVARIN_SIGN_NO_TIMESTAMP TOLVARIN_SIGN_PFX="$work/signer.pfx" \
            TOLVARIN_SIGN_PASSWORD=secret bash "$root/scripts/release.sh" "$work/out" >"$work/log" 2>&1 || status=$?
    else
        env -u TOLVARIN_SIGN_TIMESTAMP_URL TOLVARIN_SIGN_NO_TIMESTAMP="$no_timestamp" \
            TOLVARIN_SIGN_PFX="$work/signer.pfx" TOLVARIN_SIGN_PASSWORD=secret \
            bash "$root/scripts/release.sh" "$work/out" >"$work/log" 2>&1 || status=$?
    fi
    [ "$status" -eq 1 ] || fail "release.sh (TOLVARIN_SIGN_NO_TIMESTAMP=$no_timestamp) ended with $status: $(cat "$work/log")"
    grep -q "^release: $refusal" "$work/log" || fail "release.sh gave no refusal: $(cat "$work/log")"
    ! grep -q "== release: building" "$work/log" || fail "release.sh built before refusing: $(cat "$work/log")"
    [ -z "$(ls -A "$work/out")" ] || fail "release.sh wrote $(ls "$work/out")"
done

# sign_exe, called alone as the tests call it: refused without either, osslsigncode reached with the opt-out
# (which then fails on the fake PKCS#12 file, past the check).
unset TOLVARIN_SIGN_TIMESTAMP_URL TOLVARIN_SIGN_NO_TIMESTAMP
export TOLVARIN_SIGN_PFX=$work/signer.pfx TOLVARIN_SIGN_PASSWORD=secret
sign_exe "$work/in.exe" "$work/signed.exe" 2>"$work/log" && fail "sign_exe signed without a time stamp"
grep -q "^sign_exe: $refusal" "$work/log" || fail "sign_exe gave no refusal: $(cat "$work/log")"
TOLVARIN_SIGN_NO_TIMESTAMP=1 sign_exe "$work/in.exe" "$work/signed.exe" 2>"$work/log" &&
    fail "sign_exe signed with a fake PKCS#12 file"
grep -q "^sign_exe: osslsigncode could not sign" "$work/log" || fail "sign_exe with the opt-out: $(cat "$work/log")"
# A chain named but missing is refused before osslsigncode: a signature without the intermediates would not
# verify on a PC that fetches nothing.
TOLVARIN_SIGN_NO_TIMESTAMP=1 TOLVARIN_SIGN_CHAIN=$work/missing.pem sign_exe "$work/in.exe" "$work/signed.exe" \
    2>"$work/log" && fail "sign_exe signed without its chain"
grep -q "^sign_exe: no certificate file at TOLVARIN_SIGN_CHAIN" "$work/log" ||
    fail "sign_exe with a missing chain: $(cat "$work/log")"
echo "signing needs a time stamp: ok"

# Sourced: the steps that make and check a release's files, shared by scripts/release.sh and the tests that
# sign a test build the same way. Defines functions only.

# check_sign_timestamp WHO: a signature is time-stamped ($TOLVARIN_SIGN_TIMESTAMP_URL, an RFC 3161 server),
# or said explicitly to go without one ($TOLVARIN_SIGN_NO_TIMESTAMP=1, for the tests that sign offline): a
# signature without a time stamp stops being valid when its certificate expires, and the installed copy is
# then blocked at logon.
check_sign_timestamp() {
    [ -n "${TOLVARIN_SIGN_TIMESTAMP_URL:-}" ] || [ "${TOLVARIN_SIGN_NO_TIMESTAMP:-}" = 1 ] && return 0
    echo "$1: signing needs a time stamp: set TOLVARIN_SIGN_TIMESTAMP_URL (an RFC 3161 server), or TOLVARIN_SIGN_NO_TIMESTAMP=1 to sign without one (tests only: such a signature dies with its certificate)" >&2
    return 1
}

# sign_exe IN OUT: OUT is IN signed with Authenticode by the PKCS#12 file $TOLVARIN_SIGN_PFX, whose password
# $TOLVARIN_SIGN_PASSWORD reaches osslsigncode through a descriptor, never a command line; time-stamped
# (RFC 3161) by $TOLVARIN_SIGN_TIMESTAMP_URL, which is required unless TOLVARIN_SIGN_NO_TIMESTAMP=1. The
# signature carries the whole chain but the root: the certificates the PKCS#12 file holds, and those of
# $TOLVARIN_SIGN_CHAIN (PEM, the authority's intermediates) when set, since the installed copy checks it
# without fetching anything. It is then verified against $TOLVARIN_SIGN_CA (the roots, in PEM; the system's
# authorities when unset), so that a chain missing from the signature fails here.
sign_exe() {
    local in=$1 out=$2 timestamp=() chain=()
    [ -f "${TOLVARIN_SIGN_PFX:-}" ] || { echo "sign_exe: no PKCS#12 file at TOLVARIN_SIGN_PFX" >&2; return 1; }
    [ -n "${TOLVARIN_SIGN_PASSWORD+set}" ] || { echo "sign_exe: TOLVARIN_SIGN_PASSWORD is not set" >&2; return 1; }
    check_sign_timestamp sign_exe || return 1
    [ -n "${TOLVARIN_SIGN_TIMESTAMP_URL:-}" ] && timestamp=(-ts "$TOLVARIN_SIGN_TIMESTAMP_URL")
    if [ -n "${TOLVARIN_SIGN_CHAIN:-}" ]; then
        [ -f "$TOLVARIN_SIGN_CHAIN" ] || { echo "sign_exe: no certificate file at TOLVARIN_SIGN_CHAIN" >&2; return 1; }
        chain=(-ac "$TOLVARIN_SIGN_CHAIN")
    fi
    rm -f "$out"
    osslsigncode sign -pkcs12 "$TOLVARIN_SIGN_PFX" -readpass <(printf '%s' "$TOLVARIN_SIGN_PASSWORD") \
        -n Tolvarin -h sha256 "${chain[@]}" "${timestamp[@]}" -in "$in" -out "$out" >/dev/null ||
        { echo "sign_exe: osslsigncode could not sign $in" >&2; return 1; }
    verify_signed_exe "$out"
}

# verify_signed_exe EXE: the Authenticode signature holds for the exe's bytes and chains, through the
# certificates it carries, to a trusted root ($TOLVARIN_SIGN_CA, or the system's authorities).
verify_signed_exe() {
    local report
    report=$(osslsigncode verify -in "$1" -CAfile "${TOLVARIN_SIGN_CA:-/etc/ssl/certs/ca-certificates.crt}" 2>&1) ||
        { printf 'verify_signed_exe: the signature of %s does not verify:\n%s\n' "$1" "$report" >&2; return 1; }
}

# write_app_json EXE VERSION OUT: the record the self-update reads beside the published exe.
write_app_json() {
    local digest
    digest=$(sha256sum "$1" | cut -d' ' -f1)
    printf '{"version": "%s", "sha256": "%s"}\n' "$2" "$digest" >"$3"
}

# same_but_signature UNSIGNED SIGNED: SIGNED is UNSIGNED plus its signature. osslsigncode's remove-signature
# gives the bytes back but for the PE checksum field, rewritten, and the zeros that aligned the signature to
# 8 bytes.
same_but_signature() {
    local unsigned=$1 signed=$2 folder stripped offset checksum size differences
    folder=$(mktemp -d)
    stripped=$folder/unsigned.exe
    osslsigncode remove-signature -in "$signed" -out "$stripped" >/dev/null ||
        { echo "same_but_signature: $signed carries no signature to remove" >&2; rm -rf "$folder"; return 1; }
    # The checksum field: 88 bytes into the optional header, itself 24 bytes after the PE header's offset.
    offset=$(od -An -t u4 -j 60 -N 4 "$unsigned" | tr -d ' ')
    checksum=$((offset + 24 + 64))
    size=$(stat -c %s "$unsigned")
    differences=$(cmp -l "$unsigned" "$stripped" 2>/dev/null |
        awk -v from=$((checksum + 1)) -v to=$((checksum + 4)) '$1 < from || $1 > to' | head -n 5)
    if [ -n "$differences" ] || [ "$(stat -c %s "$stripped")" -lt "$size" ] ||
        [ "$(stat -c %s "$stripped")" -ge $((size + 8)) ] ||
        [ -n "$(tail -c +$((size + 1)) "$stripped" | tr -d '\0')" ]; then
        echo "same_but_signature: $signed without its signature is not $unsigned (first differences: $differences)" >&2
        rm -rf "$folder"
        return 1
    fi
    rm -rf "$folder"
}

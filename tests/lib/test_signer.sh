# Sourced: a throwaway code-signing certificate for the tests that sign an exe as a release is signed.
# Defines functions only.

# make_test_signer DIR [SUBJECT]: a self-signed code-signing certificate made now, valid two days, for
# SUBJECT (an OpenSSL subject, "/CN=Tolvarin throwaway test signer" by default), and its PKCS#12 file under a
# random password, in DIR (signer.der: the certificate in DER); exports what scripts/release_files.sh's
# sign_exe reads (TOLVARIN_SIGN_PFX, TOLVARIN_SIGN_PASSWORD) and the certificate to verify against
# (TOLVARIN_SIGN_CA). Signing offline, the caller sets TOLVARIN_SIGN_NO_TIMESTAMP=1 itself.
make_test_signer() {
    local dir=$1 subject=${2:-/CN=Tolvarin throwaway test signer}
    mkdir -p "$dir"
    TOLVARIN_SIGN_PASSWORD=$(openssl rand -hex 16)
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/signer.key" -out "$dir/signer.pem" -days 2 \
        -subj "$subject" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
    openssl x509 -in "$dir/signer.pem" -outform DER -out "$dir/signer.der"
    openssl pkcs12 -export -inkey "$dir/signer.key" -in "$dir/signer.pem" -out "$dir/signer.pfx" \
        -passout fd:3 3< <(printf '%s' "$TOLVARIN_SIGN_PASSWORD")
    TOLVARIN_SIGN_PFX=$dir/signer.pfx
    TOLVARIN_SIGN_CA=$dir/signer.pem
    export TOLVARIN_SIGN_PFX TOLVARIN_SIGN_PASSWORD TOLVARIN_SIGN_CA
}

# Sourced: throwaway code-signing certificates for the tests that sign an exe as a release is signed, issued
# as a certificate authority issues a publisher's: a root, an intermediate under it, and the signer's
# certificate under the intermediate. Defines functions only.

# make_test_authority DIR [NAME]: a throwaway authority made now, valid two days, in DIR: its root
# (root.pem, and root.der to add to a Windows prefix's trusted roots) and an intermediate under it
# (intermediate.pem and its key), named "NAME Root" and "NAME Intermediate" ("Tolvarin throwaway test
# authority" by default).
make_test_authority() {
    local dir=$1 name=${2:-Tolvarin throwaway test authority}
    mkdir -p "$dir"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/root.key" -out "$dir/root.pem" -days 2 \
        -subj "/CN=$name Root" -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    openssl x509 -in "$dir/root.pem" -outform DER -out "$dir/root.der"
    openssl req -newkey rsa:2048 -nodes -keyout "$dir/intermediate.key" -out "$dir/intermediate.csr" \
        -subj "/CN=$name Intermediate" 2>/dev/null
    openssl x509 -req -in "$dir/intermediate.csr" -CA "$dir/root.pem" -CAkey "$dir/root.key" \
        -set_serial "0x$(openssl rand -hex 8)" -days 2 -out "$dir/intermediate.pem" \
        -extfile <(printf 'basicConstraints=critical,CA:TRUE,pathlen:0\nkeyUsage=critical,keyCertSign,cRLSign\n') \
        2>/dev/null
}

# make_test_signer DIR [SUBJECT] [AUTHORITY]: a code-signing certificate made now, valid two days, for
# SUBJECT (an OpenSSL subject, "/CN=Tolvarin throwaway test signer" by default), issued by the intermediate
# of the authority in the folder AUTHORITY (make_test_authority; one of its own under DIR/authority when
# none is given), and its PKCS#12 file under a random password, in DIR (root.der: the authority's root in
# DER). Exports what scripts/release_files.sh's sign_exe reads (TOLVARIN_SIGN_PFX, TOLVARIN_SIGN_PASSWORD,
# TOLVARIN_SIGN_CHAIN: the intermediate, which the PKCS#12 file leaves out, as a certificate authority's
# often does) and the root alone to verify against (TOLVARIN_SIGN_CA). Signing offline, the caller sets
# TOLVARIN_SIGN_NO_TIMESTAMP=1 itself.
make_test_signer() {
    local dir=$1 subject=${2:-/CN=Tolvarin throwaway test signer} authority=${3:-$1/authority}
    mkdir -p "$dir"
    [ -f "$authority/intermediate.pem" ] || make_test_authority "$authority"
    TOLVARIN_SIGN_PASSWORD=$(openssl rand -hex 16)
    openssl req -newkey rsa:2048 -nodes -keyout "$dir/signer.key" -out "$dir/signer.csr" -subj "$subject" \
        2>/dev/null
    openssl x509 -req -in "$dir/signer.csr" -CA "$authority/intermediate.pem" \
        -CAkey "$authority/intermediate.key" -set_serial "0x$(openssl rand -hex 8)" -days 2 \
        -out "$dir/signer.pem" \
        -extfile <(printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n') \
        2>/dev/null
    openssl pkcs12 -export -inkey "$dir/signer.key" -in "$dir/signer.pem" -out "$dir/signer.pfx" \
        -passout fd:3 3< <(printf '%s' "$TOLVARIN_SIGN_PASSWORD")
    cp "$authority/root.der" "$dir/root.der"
    TOLVARIN_SIGN_PFX=$dir/signer.pfx
    TOLVARIN_SIGN_CHAIN=$authority/intermediate.pem
    TOLVARIN_SIGN_CA=$authority/root.pem
    export TOLVARIN_SIGN_PFX TOLVARIN_SIGN_PASSWORD TOLVARIN_SIGN_CHAIN TOLVARIN_SIGN_CA
}

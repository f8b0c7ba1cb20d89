#pragma once
// Who signed an executable with Authenticode, and whether the system trusts that signature: the check that
// lets only builds from the program's own signer replace it.
#include <string>

namespace tolvarin::platform {

struct CodeSigner {
    // The file carries an Authenticode signature whose signer's certificate could be read.
    bool signedFile = false;
    // The system accepts the signature for the file's bytes (WinVerifyTrust, no prompt, revocation from the
    // cache only so that an offline PC never waits).
    bool trusted = false;
    // The signer's certificate's subject and issuer, as their encoded name blobs (DER), for comparison only.
    std::string subject;
    std::string issuer;
};

// Reads the signature of the file at `path`. On POSIX every file is "not signed".
CodeSigner codeSignerOf(const std::string& path);

// The two signers' certificates name the same subject and the same issuer (CertCompareCertificateName on
// Windows). False when either is unsigned.
bool sameSigner(const CodeSigner& a, const CodeSigner& b);

} // namespace tolvarin::platform

#pragma once
// Who signed an executable with Authenticode, and whether the system trusts that signature: the check that
// lets only builds from the program's own signer replace it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvarin::platform {

struct CodeSigner {
    // The file carries an Authenticode signature whose signer's certificate could be read.
    bool signedFile = false;
    // The system accepts the signature for the file's bytes and its chain up to a trusted root
    // (WinVerifyTrust, no prompt; revocation from the cache only, so that an offline PC never waits:
    // trustedSignature).
    bool trusted = false;
    // The signer's certificate's subject and issuer, as their encoded name blobs (DER), for comparison only.
    std::string subject;
    std::string issuer;
    // The subject as text in OpenSSL's one-line form (subjectNameText), to match names listed in the build.
    std::string subjectName;
};

// Reads the signature of the file at `path`. On POSIX every file is "not signed".
CodeSigner codeSignerOf(const std::string& path);

// The two signers' certificates name the same subject, the whole encoded name (CertCompareCertificateName
// on Windows); their issuers may differ. False when either is unsigned.
bool sameSubject(const CodeSigner& a, const CodeSigner& b);

// WinVerifyTrust's verdict, given its result with revocation checked from the cache only (`withRevocation`)
// and, asked only when that result is a revocation status that could not be had offline, the result of the
// same check without revocation. Trusted: the first result is success, or it is such an offline status and
// the check without revocation succeeds, so that no chain or signature error hides behind it. A revoked
// certificate, and every other error, is refused.
bool trustedSignature(std::int32_t withRevocation, const std::function<std::int32_t()>& withoutRevocation);

// One attribute of a distinguished name: its type's object identifier (dotted) and its value in UTF-8.
struct NameAttribute {
    std::string oid;
    std::string value;
};

// A distinguished name as text in OpenSSL's one-line form, the form `openssl req -subj` reads and
// osslsigncode prints: each relative name in the certificate's order as "/TYPE=value", the attributes of a
// multi-valued one joined by "+", known types by OpenSSL's short names (CN, O, OU, C, ...) and others
// dotted; a "/", "+" or "\" inside a value is escaped with "\". "/CN=Tolvarin/O=Tolvarin SAS".
std::string subjectNameText(const std::vector<std::vector<NameAttribute>>& name);

} // namespace tolvarin::platform

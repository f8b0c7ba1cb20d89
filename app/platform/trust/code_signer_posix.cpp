#include "platform/trust/code_signer.h"

namespace tolvarin::platform {

// Executables carry no Authenticode signature here: every file reads as unsigned, and the self-update
// keeps to the published digest.
CodeSigner codeSignerOf(const std::string&) {
    return {};
}

bool sameSubject(const CodeSigner& a, const CodeSigner& b) {
    return a.signedFile && b.signedFile && a.subject == b.subject;
}

} // namespace tolvarin::platform

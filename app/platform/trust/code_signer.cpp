/*
 * Holds the parts of the signature check that need no Windows call: the verdict drawn from
 * WinVerifyTrust's results, and the text form of a certificate's subject. The verdict takes the
 * first result as a number and the second as a callback, so the second check runs only when the
 * first one leaves revocation open. The name text is built from already decoded attributes.
 * Nothing here keeps state between calls.
 */
#include "platform/trust/code_signer.h"

#include <string_view>

namespace tolvarin::platform {
namespace {
// WinVerifyTrust's results that name a revocation (HRESULTs of winerror.h, as unsigned bit patterns).
constexpr std::uint32_t kCertRevoked = 0x800B010C;           // CERT_E_REVOKED
constexpr std::uint32_t kCryptRevoked = 0x80092010;          // CRYPT_E_REVOKED
constexpr std::uint32_t kNoRevocationCheck = 0x80092012;     // CRYPT_E_NO_REVOCATION_CHECK
constexpr std::uint32_t kRevocationOffline = 0x80092013;     // CRYPT_E_REVOCATION_OFFLINE
constexpr std::uint32_t kCertRevocationFailure = 0x800B010E; // CERT_E_REVOCATION_FAILURE

// Revocation could not be told from the cache: no list there, or none reachable without the network.
bool offlineStatus(std::uint32_t result) {
    return result == kNoRevocationCheck || result == kRevocationOffline || result == kCertRevocationFailure;
}

// OpenSSL's short names for the attribute types that certificate authorities put in a publisher's name.
std::string_view shortName(std::string_view oid) {
    struct Known {
        std::string_view oid, name;
    };
    static constexpr Known kKnown[] = {
        {"2.5.4.3", "CN"},
        {"2.5.4.4", "SN"},
        {"2.5.4.5", "serialNumber"},
        {"2.5.4.6", "C"},
        {"2.5.4.7", "L"},
        {"2.5.4.8", "ST"},
        {"2.5.4.9", "street"},
        {"2.5.4.10", "O"},
        {"2.5.4.11", "OU"},
        {"2.5.4.12", "title"},
        {"2.5.4.15", "businessCategory"},
        {"2.5.4.17", "postalCode"},
        {"2.5.4.42", "GN"},
        {"2.5.4.97", "organizationIdentifier"},
        {"1.2.840.113549.1.9.1", "emailAddress"},
        {"0.9.2342.19200300.100.1.1", "UID"},
        {"0.9.2342.19200300.100.1.25", "DC"},
        {"1.3.6.1.4.1.311.60.2.1.1", "jurisdictionL"},
        {"1.3.6.1.4.1.311.60.2.1.2", "jurisdictionST"},
        {"1.3.6.1.4.1.311.60.2.1.3", "jurisdictionC"},
    };
    for (const Known& known : kKnown)
        if (known.oid == oid)
            return known.name;
    return oid;
}
} // namespace

bool trustedSignature(std::int32_t withRevocation, const std::function<std::int32_t()>& withoutRevocation) {
    // The cast keeps the bit pattern, so that -2146885613 compares equal to 0x80092013.
    const auto first = static_cast<std::uint32_t>(withRevocation);
    if (first == 0)
        return true;
    if (first == kCertRevoked || first == kCryptRevoked || !offlineStatus(first))
        return false;
    // An empty callback refuses the signature; calling it would throw std::bad_function_call.
    return withoutRevocation && withoutRevocation() == 0;
}

// With {CN "A/B"} followed by {O "X", OU "Y"} the text is "/CN=A\/B/O=X+OU=Y". An empty list gives
// empty text.
std::string subjectNameText(const std::vector<std::vector<NameAttribute>>& name) {
    std::string text;
    for (const std::vector<NameAttribute>& relative : name) {
        const char* separator = "/";
        for (const NameAttribute& attribute : relative) {
            text += separator;
            separator = "+";
            text += shortName(attribute.oid);
            text += '=';
            for (const char c : attribute.value) {
                // Going byte by byte is sound for UTF-8: these three ASCII bytes never occur
                // inside a multi-byte character.
                if (c == '/' || c == '+' || c == '\\')
                    text += '\\';
                text += c;
            }
        }
    }
    return text;
}

} // namespace tolvarin::platform

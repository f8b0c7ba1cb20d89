// What WinVerifyTrust's results make of a new build's signature, and the text form of a signer's name that
// the build's list of further subjects is written in.
#include "platform/trust/code_signer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace tolvarin::platform {

// Revocation is checked from the cache only: a revoked certificate refuses the build; a status that cannot be
// had offline refuses it only when the same file fails the check without revocation too.
TEST(CodeSigner, TrustedSignatureTable) {
    constexpr std::int32_t kSuccess = 0;
    const auto code = [](std::uint32_t bits) { return static_cast<std::int32_t>(bits); };
    const std::int32_t certRevoked = code(0x800B010C);       // CERT_E_REVOKED
    const std::int32_t cryptRevoked = code(0x80092010);      // CRYPT_E_REVOKED
    const std::int32_t noRevocationCheck = code(0x80092012); // CRYPT_E_NO_REVOCATION_CHECK
    const std::int32_t revocationOffline = code(0x80092013); // CRYPT_E_REVOCATION_OFFLINE
    const std::int32_t revocationFailure = code(0x800B010E); // CERT_E_REVOCATION_FAILURE
    const std::int32_t untrustedRoot = code(0x800B0109);     // CERT_E_UNTRUSTEDROOT
    const std::int32_t badDigest = code(0x80096010);         // TRUST_E_BAD_DIGEST
    const std::int32_t noSignature = code(0x800B0100);       // TRUST_E_NOSIGNATURE
    const std::int32_t expired = code(0x800B0101);           // CERT_E_EXPIRED
    const std::int32_t chaining = code(0x800B010A);          // CERT_E_CHAINING
    struct Case {
        const char* what;
        std::int32_t withRevocation;
        std::optional<std::int32_t> withoutRevocation; // what the second check would answer
        bool secondCheck;                              // whether it is asked
        bool trusted;
    };
    const Case cases[] = {
        {"trusted", kSuccess, untrustedRoot, false, true},
        {"revoked (certificate)", certRevoked, kSuccess, false, false},
        {"revoked (crypt)", cryptRevoked, kSuccess, false, false},
        {"no revocation check, clean without", noRevocationCheck, kSuccess, true, true},
        {"no revocation check, untrusted root", noRevocationCheck, untrustedRoot, true, false},
        {"revocation offline, clean without", revocationOffline, kSuccess, true, true},
        {"revocation offline, bytes changed", revocationOffline, badDigest, true, false},
        {"revocation failure, clean without", revocationFailure, kSuccess, true, true},
        {"revocation failure, broken chain", revocationFailure, chaining, true, false},
        {"revocation failure, offline again", revocationFailure, revocationFailure, true, false},
        {"untrusted root", untrustedRoot, kSuccess, false, false},
        {"bytes changed", badDigest, kSuccess, false, false},
        {"not signed", noSignature, kSuccess, false, false},
        {"expired", expired, kSuccess, false, false},
    };
    for (const Case& c : cases) {
        int asked = 0;
        const bool trusted = trustedSignature(c.withRevocation, [&] {
            ++asked;
            return *c.withoutRevocation;
        });
        EXPECT_EQ(trusted, c.trusted) << c.what;
        EXPECT_EQ(asked, c.secondCheck ? 1 : 0) << c.what;
    }
    EXPECT_FALSE(trustedSignature(revocationOffline, {})) << "offline, no second check to ask";
}

// The one-line form of `openssl req -subj` and osslsigncode's "Subject:" lines, in the certificate's order.
TEST(CodeSigner, SubjectNameTextTable) {
    struct Case {
        const char* what;
        std::vector<std::vector<NameAttribute>> name;
        const char* text;
    };
    const Case cases[] = {
        {"one common name",
         {{{"2.5.4.3", "Tolvarin throwaway test signer"}}},
         "/CN=Tolvarin throwaway test signer"},
        {"a publisher, country first",
         {{{"2.5.4.6", "FR"}},
          {{"2.5.4.8", "Île-de-France"}},
          {{"2.5.4.7", "Paris"}},
          {{"2.5.4.10", "Tolvarin SAS"}},
          {{"2.5.4.3", "Tolvarin SAS"}}},
         "/C=FR/ST=Île-de-France/L=Paris/O=Tolvarin SAS/CN=Tolvarin SAS"},
        {"an extended-validation name",
         {{{"1.3.6.1.4.1.311.60.2.1.3", "FR"}},
          {{"2.5.4.15", "Private Organization"}},
          {{"2.5.4.5", "123 456 789"}},
          {{"2.5.4.3", "Hélène O’Brien"}}},
         "/jurisdictionC=FR/businessCategory=Private Organization/serialNumber=123 456 789/CN=Hélène "
         "O’Brien"},
        {"an unknown type, dotted", {{{"1.2.3.4", "x"}}, {{"2.5.4.3", "y"}}}, "/1.2.3.4=x/CN=y"},
        {"a multi-valued name",
         {{{"2.5.4.10", "Tolvarin"}, {"2.5.4.11", "Releases"}}},
         "/O=Tolvarin+OU=Releases"},
        {"separators inside values escaped", {{{"2.5.4.10", "A/B+C\\D"}}}, "/O=A\\/B\\+C\\\\D"},
        {"an e-mail address",
         {{{"1.2.840.113549.1.9.1", "dev@tolvarin.app"}}},
         "/emailAddress=dev@tolvarin.app"},
        {"an empty name", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(subjectNameText(c.name), c.text) << c.what;
}

} // namespace tolvarin::platform

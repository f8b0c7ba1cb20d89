/*
 * Reads the embedded Authenticode signer of a Windows executable and asks the system for its
 * verdict. codeSignerOf first finds the signer's certificate and copies its names out, and only a
 * file that has one goes on to the WinVerifyTrust check. That check may run twice, with and
 * without revocation, as trustedSignature decides. Two results can then be compared by subject
 * long after the Windows handles are closed, because they hold copies of the encoded names.
 */
#include "platform/trust/code_signer.h"

#include "platform/os/text_win32.h"

#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string_view>
#include <vector>

namespace tolvarin::platform {
namespace {
constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// Copies the bytes, since the blob points into a certificate context that is freed soon after.
std::string blobBytes(const CERT_NAME_BLOB& blob) {
    return std::string(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
}

// Points into `bytes` without copying, so the string must outlive the blob and stay unchanged. The
// const_cast is there because the Windows struct has no const form; the comparison only reads.
CERT_NAME_BLOB asBlob(const std::string& bytes) {
    return CERT_NAME_BLOB{static_cast<DWORD>(bytes.size()),
                          reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// WinVerifyTrust's result for the file's Authenticode signature, with no window and nothing fetched from
// the network (a missing intermediate is not fetched either: the release carries its chain in the
// signature). With `revocation`, every certificate of the chain but the root is checked against what the
// cache holds; without, revocation is not looked at.
LONG verifyTrust(const std::wstring& path, bool revocation) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = revocation ? WTD_REVOKE_WHOLECHAIN : WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    // VERIFY leaves state behind in `data` that the second call, with CLOSE, releases. The same
    // struct must be used for both, whatever the first result was, and the result is kept from the
    // first call.
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL |
                       (revocation ? WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT : WTD_REVOCATION_CHECK_NONE);
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    (void)WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return result;
}

bool trustedByTheSystem(const std::wstring& path) {
    // The second check is passed as a lambda, so the file is verified again only after an offline
    // revocation status.
    return trustedSignature(verifyTrust(path, true), [&path] { return verifyTrust(path, false); });
}

// The subject in OpenSSL's one-line form; empty when the name cannot be decoded.
std::string subjectText(const CERT_NAME_BLOB& subject) {
    CERT_NAME_INFO* info = nullptr;
    DWORD size = 0;
    // With CRYPT_DECODE_ALLOC_FLAG the function allocates the block itself and stores its address
    // in `info`, to be released by LocalFree. The names inside point into that block, so they are
    // copied before the release.
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_UNICODE_NAME, subject.pbData, subject.cbData,
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &size) ||
        info == nullptr)
        return {};
    std::vector<std::vector<NameAttribute>> name;
    for (DWORD i = 0; i < info->cRDN; ++i) {
        std::vector<NameAttribute>& relative = name.emplace_back();
        const CERT_RDN& rdn = info->rgRDN[i];
        for (DWORD j = 0; j < rdn.cRDNAttr; ++j) {
            const CERT_RDN_ATTR& attribute = rdn.rgRDNAttr[j];
            // cbData counts bytes while the view counts UTF-16 units: "Tolvarin" comes as 16 bytes
            // and makes a view of 8.
            const std::wstring_view value(reinterpret_cast<const wchar_t*>(attribute.Value.pbData),
                                          attribute.Value.cbData / sizeof(wchar_t));
            relative.push_back({attribute.pszObjId ? attribute.pszObjId : "", narrow(value)});
        }
    }
    LocalFree(info);
    return subjectNameText(name);
}

// The first signer's certificate, as the signature embedded in the file names it (issuer and serial
// number) among the certificates it carries.
bool readSigner(const std::wstring& path, CodeSigner& out) {
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    DWORD encoding = 0, content = 0, format = 0;
    // Only a signature embedded in the file is accepted by these flags; a file without one ends
    // here as unsigned.
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &content, &format, &store, &message,
                          nullptr))
        return false;
    bool found = false;
    DWORD size = 0;
    // The first call asks for the size only, the second fills the buffer. The size test ensures
    // that the struct read from the buffer fits in it.
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) &&
        size >= sizeof(CMSG_SIGNER_INFO)) {
        std::vector<unsigned char> buffer(size);
        if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) {
            const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
            // CERT_FIND_SUBJECT_CERT looks at the issuer and serial number alone, so the other
            // fields stay zero. Both point into `buffer`, which must live until the search is
            // done.
            CERT_INFO wanted{};
            wanted.Issuer = signer->Issuer;
            wanted.SerialNumber = signer->SerialNumber;
            if (PCCERT_CONTEXT cert = CertFindCertificateInStore(store, kEncoding, 0, CERT_FIND_SUBJECT_CERT,
                                                                 &wanted, nullptr)) {
                out.subject = blobBytes(cert->pCertInfo->Subject);
                out.issuer = blobBytes(cert->pCertInfo->Issuer);
                out.subjectName = subjectText(cert->pCertInfo->Subject);
                found = true;
                CertFreeCertificateContext(cert);
            }
        }
    }
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return found;
}
} // namespace

CodeSigner codeSignerOf(const std::string& path) {
    CodeSigner signer;
    const std::wstring wide = widePath(path);
    signer.signedFile = readSigner(wide, signer);
    // Depends on signedFile being set on the line before: an unsigned file is never passed to
    // WinVerifyTrust.
    signer.trusted = signer.signedFile && trustedByTheSystem(wide);
    return signer;
}

bool sameSubject(const CodeSigner& a, const CodeSigner& b) {
    // Without this test two unsigned files would be compared by subjects that were never read.
    if (!a.signedFile || !b.signedFile)
        return false;
    CERT_NAME_BLOB aSubject = asBlob(a.subject), bSubject = asBlob(b.subject);
    return CertCompareCertificateName(kEncoding, &aSubject, &bSubject);
}

} // namespace tolvarin::platform

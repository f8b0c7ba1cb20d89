#include "platform/trust/code_signer.h"

#include "platform/os/text_win32.h"

#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <vector>

namespace tolvarin::platform {
namespace {
constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

std::string blobBytes(const CERT_NAME_BLOB& blob) {
    return std::string(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
}

CERT_NAME_BLOB asBlob(const std::string& bytes) {
    return CERT_NAME_BLOB{static_cast<DWORD>(bytes.size()),
                          reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// WinVerifyTrust's verdict on the file's Authenticode signature: the signature matches the bytes and chains
// to a trusted root. No window, no revocation check beyond what the cache holds, no network fetch.
bool trustedByTheSystem(const std::wstring& path) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL | WTD_REVOCATION_CHECK_NONE;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    (void)WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return verdict == ERROR_SUCCESS;
}

// The first signer's certificate, as the signature embedded in the file names it (issuer and serial
// number) among the certificates it carries.
bool readSigner(const std::wstring& path, CodeSigner& out) {
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    DWORD encoding = 0, content = 0, format = 0;
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &content, &format, &store, &message,
                          nullptr))
        return false;
    bool found = false;
    DWORD size = 0;
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) &&
        size >= sizeof(CMSG_SIGNER_INFO)) {
        std::vector<unsigned char> buffer(size);
        if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) {
            const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
            CERT_INFO wanted{};
            wanted.Issuer = signer->Issuer;
            wanted.SerialNumber = signer->SerialNumber;
            if (PCCERT_CONTEXT cert = CertFindCertificateInStore(store, kEncoding, 0, CERT_FIND_SUBJECT_CERT,
                                                                 &wanted, nullptr)) {
                out.subject = blobBytes(cert->pCertInfo->Subject);
                out.issuer = blobBytes(cert->pCertInfo->Issuer);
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
    signer.trusted = signer.signedFile && trustedByTheSystem(wide);
    return signer;
}

bool sameSigner(const CodeSigner& a, const CodeSigner& b) {
    if (!a.signedFile || !b.signedFile)
        return false;
    CERT_NAME_BLOB aSubject = asBlob(a.subject), bSubject = asBlob(b.subject);
    CERT_NAME_BLOB aIssuer = asBlob(a.issuer), bIssuer = asBlob(b.issuer);
    return CertCompareCertificateName(kEncoding, &aSubject, &bSubject) &&
           CertCompareCertificateName(kEncoding, &aIssuer, &bIssuer);
}

} // namespace tolvarin::platform

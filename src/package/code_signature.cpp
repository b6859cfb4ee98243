/*
 * Reads a program's Authenticode state in two separate passes over the same file: WinVerifyTrust
 * judges whether the embedded signature is there and still matches the file, while
 * CryptQueryObject pulls the signer certificate out of that signature independently of the
 * verdict. ReadCodeSignature joins both into one CodeSignature, adding the signer's display name,
 * its public key and a SHA-256 thumbprint of the key bytes. SamePublisher compares keys only once
 * both verdicts are intact, and TrustText turns a verdict into log wording.
 */
#include "package/code_signature.h"

#include <windows.h>
#include <wincrypt.h>
#include <softpub.h>
#include <wintrust.h>

#include <vector>

#include "base/number_text.h"
#include "base/unique_handle.h"
#include "base/sha256.h"

namespace orva {

namespace {

LONG VerifyTrust(const std::wstring& path) {
    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    // With the state action ignored, WinVerifyTrust keeps no state data after the call, so no
    // second call is needed to release it.
    data.dwStateAction = WTD_STATEACTION_IGNORE;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    return ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
}

// The certificate that signed the file's embedded signature, whether or not the file still
// matches it; null without a signature.
UniqueCertContext SignerCertificate(const std::wstring& path) {
    UniqueCertStore store;
    UniqueCryptMsg message;
    if (!::CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                            CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr, store.put(), message.put(),
                            nullptr)) {
        return UniqueCertContext();
    }
    DWORD size = 0;
    // Two-call pattern: this call only reports the size of the signer info, and a size of zero is
    // treated as having no signer.
    if (!::CryptMsgGetParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM, 0, nullptr, &size) || size == 0) {
        return UniqueCertContext();
    }
    std::vector<BYTE> signerInfo(size);
    if (!::CryptMsgGetParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM, 0, signerInfo.data(), &size)) {
        return UniqueCertContext();
    }
    // The context keeps its store open until it is freed.
    return UniqueCertContext(::CertFindCertificateInStore(store.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                          CERT_FIND_SUBJECT_CERT, signerInfo.data(), nullptr));
}

}  // namespace

CodeSignature ReadCodeSignature(const std::wstring& path) {
    CodeSignature signature;
    signature.trust = VerifyTrust(path);
    const UniqueCertContext certificate = SignerCertificate(path);
    if (!certificate) return signature;

    // A display name longer than 255 characters is cut to fit this buffer.
    wchar_t name[256] = {};
    ::CertGetNameStringW(certificate.get(), CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
    signature.signer = name;
    const CERT_PUBLIC_KEY_INFO& key = certificate.get()->pCertInfo->SubjectPublicKeyInfo;
    if (key.Algorithm.pszObjId != nullptr) signature.publisherKey.algorithm = key.Algorithm.pszObjId;
    signature.publisherKey.key.assign(reinterpret_cast<const char*>(key.PublicKey.pbData), key.PublicKey.cbData);
    // A certificate without key bytes leaves the thumbprint empty instead of hashing nothing.
    if (!signature.publisherKey.key.empty()) {
        CSha256 digest;
        digest.Add(signature.publisherKey.key.data(), signature.publisherKey.key.size());
        signature.keyThumbprint = digest.Finish();
    }
    return signature;
}

bool SamePublisher(const CodeSignature& first, const CodeSignature& second) {
    // The empty-key test stops two signatures that both lack key bytes from counting as the same
    // publisher.
    return first.Intact() && second.Intact() && !first.publisherKey.key.empty() &&
           first.publisherKey == second.publisherKey;
}

std::wstring TrustText(LONG trust) {
    switch (trust) {
        case ERROR_SUCCESS: return L"intact";
        case TRUST_E_NOSIGNATURE: return L"not signed";
        case TRUST_E_BAD_DIGEST: return L"changed after signing (TRUST_E_BAD_DIGEST)";
        default: break;
    }
    // The cast to unsigned keeps a negative code from printing with a minus sign.
    return L"refused (0x" + HexText(static_cast<unsigned long>(trust), 8) + L")";
}

}  // namespace orva

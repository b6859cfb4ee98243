// Authenticode signatures of programs: whether a program's signature is intact, and the public
// key of the publisher whose certificate signed it.
#pragma once

#include <windows.h>

#include <string>

namespace orva {

// The signer certificate's public key: the algorithm's object identifier and the key's bytes.
// Two programs come from the same publisher when their keys are equal; a certificate renewed
// for the same key stays the same publisher.
struct PublisherKey {
    std::string algorithm;
    std::string key;

    bool operator==(const PublisherKey& other) const { return algorithm == other.algorithm && key == other.key; }
    bool operator!=(const PublisherKey& other) const { return !(*this == other); }
};

struct CodeSignature {
    // WinVerifyTrust's answer for the file: ERROR_SUCCESS when a signature is there and the
    // file's digest matches it, TRUST_E_NOSIGNATURE without a signature, TRUST_E_BAD_DIGEST when
    // the file was changed after signing, another code when the signature is refused otherwise.
    LONG trust = TRUST_E_NOSIGNATURE;
    // The signer certificate's display name and public key, read from the signature whatever
    // WinVerifyTrust says of it; empty when there is none.
    std::wstring signer;
    PublisherKey publisherKey;
    // The SHA-256 of the key's bytes in 64 lower-case hexadecimal digits: the publisher key as
    // logs and people see it.
    std::wstring keyThumbprint;

    bool Intact() const { return trust == ERROR_SUCCESS; }
    bool Signed() const { return trust != TRUST_E_NOSIGNATURE; }
};

// Verifies the file's embedded Authenticode signature with WinVerifyTrust (no user interface, no
// revocation lookups, nothing fetched from the network) and reads its signer certificate.
CodeSignature ReadCodeSignature(const std::wstring& path);

// True when both signatures are intact and were made with the same publisher key.
bool SamePublisher(const CodeSignature& first, const CodeSignature& second);

// WinVerifyTrust's answer in words: "intact", "not signed", "changed after signing
// (TRUST_E_BAD_DIGEST)" or "refused (0x...)".
std::wstring TrustText(LONG trust);

}  // namespace orva

#include "package/package_config_crypto.h"

#include <windows.h>

#include "base/settings.h"
#include "base/aes_cbc.h"

namespace orva {

namespace {

// The first `count` characters of a GUID text as bytes; empty when the text is shorter or not ASCII.
std::string KeyBytes(const std::wstring& guidText, size_t count) {
    if (guidText.size() < count) return std::string();
    std::string bytes;
    bytes.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (guidText[i] > 0x7F) return std::string();
        bytes.push_back(static_cast<char>(guidText[i]));
    }
    return bytes;
}

// Overwrites the key material when a run is done with it.
struct KeyMaterial {
    std::string key = KeyBytes(Settings().packageKeyGuid, kAes256KeySize);
    std::string iv = KeyBytes(Settings().packageIvGuid, kAesBlockSize);
    ~KeyMaterial() {
        if (!key.empty()) SecureZeroMemory(&key[0], key.size());
        if (!iv.empty()) SecureZeroMemory(&iv[0], iv.size());
    }
};

}  // namespace

bool EncryptPackageConfig(const std::string& document, std::string& encrypted) {
    const KeyMaterial material;
    return AesCbcEncrypt(material.key, material.iv, document, encrypted);
}

bool DecryptPackageConfig(const std::string& encrypted, std::string& document) {
    const KeyMaterial material;
    return AesCbcDecrypt(material.key, material.iv, encrypted, document);
}

}  // namespace orva

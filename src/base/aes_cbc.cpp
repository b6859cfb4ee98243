/*
 * Encrypts and decrypts with AES-256-CBC through CNG. The public functions add and strip the
 * PKCS#7 padding themselves and pass whole blocks to Run. Run builds a fresh key for each call
 * through MakeKey and applies BCryptEncrypt or BCryptDecrypt without any CNG padding flag.
 */
#include "base/aes_cbc.h"

#include <windows.h>
#include <bcrypt.h>

#include <vector>

#include "base/unique_handle.h"

namespace orva {

namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

// An AES key in CBC mode; empty on failure.
UniqueBCryptKey MakeKey(const std::string& key, UniqueBCryptAlgorithm& algorithm) {
    UniqueBCryptKey handle;
    if (key.size() != kAes256KeySize) return handle;
    BCRYPT_ALG_HANDLE provider = nullptr;
    if (!Succeeded(::BCryptOpenAlgorithmProvider(&provider, BCRYPT_AES_ALGORITHM, nullptr, 0))) return handle;
    algorithm.reset(provider);
    const wchar_t mode[] = BCRYPT_CHAIN_MODE_CBC;
    if (!Succeeded(::BCryptSetProperty(provider, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(mode)),
                                       sizeof(mode), 0))) {
        return handle;
    }
    BCRYPT_KEY_HANDLE created = nullptr;
    std::vector<UCHAR> secret(key.begin(), key.end());
    if (Succeeded(::BCryptGenerateSymmetricKey(provider, &created, nullptr, 0, secret.data(),
                                               static_cast<ULONG>(secret.size()), 0))) {
        handle.reset(created);
    }
    // The key bytes are copied into secret, and that copy is wiped once the key object has been
    // made.
    SecureZeroMemory(secret.data(), secret.size());
    return handle;
}

using CngCipher = NTSTATUS(WINAPI*)(BCRYPT_KEY_HANDLE, PUCHAR, ULONG, VOID*, PUCHAR, ULONG, PUCHAR, ULONG, ULONG*,
                                    ULONG);

// Runs the cipher over whole blocks; the PKCS#7 padding is added and checked by the callers, so
// that a wrong padding is refused the same way on every Windows version.
bool Run(CngCipher cipher, const std::string& key, const std::string& iv, const std::string& input,
         std::string& output) {
    output.clear();
    if (iv.size() != kAesBlockSize || input.empty() || input.size() % kAesBlockSize != 0 ||
        input.size() > 0x7FFFFFF0) {
        return false;
    }
    UniqueBCryptAlgorithm algorithm;
    UniqueBCryptKey handle = MakeKey(key, algorithm);
    if (!handle) return false;

    // CNG updates the IV buffer as it goes; each call gets its own copy.
    std::vector<UCHAR> chain(iv.begin(), iv.end());
    auto* in = reinterpret_cast<PUCHAR>(const_cast<char*>(input.data()));
    std::string result(input.size(), '\0');
    ULONG written = 0;
    if (!Succeeded(cipher(handle.get(), in, static_cast<ULONG>(input.size()), nullptr, chain.data(),
                          static_cast<ULONG>(chain.size()), reinterpret_cast<PUCHAR>(&result[0]),
                          static_cast<ULONG>(result.size()), &written, 0)) ||
        written != input.size()) {
        return false;
    }
    output.swap(result);
    return true;
}

}  // namespace

bool AesCbcEncrypt(const std::string& key, const std::string& iv, const std::string& plain, std::string& cipher) {
    std::string padded = plain;
    // Padding is always added: 20 bytes get 12 bytes of value 12 (32 in all), and 16 bytes get a
    // whole extra block of value 16.
    const size_t pad = kAesBlockSize - plain.size() % kAesBlockSize;
    padded.append(pad, static_cast<char>(pad));
    return Run(::BCryptEncrypt, key, iv, padded, cipher);
}

bool AesCbcDecrypt(const std::string& key, const std::string& iv, const std::string& cipher, std::string& plain) {
    std::string padded;
    plain.clear();
    if (!Run(::BCryptDecrypt, key, iv, cipher, padded)) return false;
    // The last byte gives the padding length, which must lie in 1..16, and each of the last pad
    // bytes must equal it, or the plaintext is refused. Example: a block ending in 03 03 03 loses
    // those three bytes.
    const size_t pad = static_cast<unsigned char>(padded.back());
    if (pad == 0 || pad > kAesBlockSize) return false;
    for (size_t i = padded.size() - pad; i < padded.size(); ++i) {
        if (static_cast<unsigned char>(padded[i]) != pad) return false;
    }
    padded.resize(padded.size() - pad);
    plain.swap(padded);
    return true;
}

}  // namespace orva

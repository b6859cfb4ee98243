/*
 * Hashes a file with CNG's SHA-256 provider, reading it in 1 MiB blocks, and returns the digest as
 * lower-case hexadecimal; every failing step returns empty text at once, with the handles closed
 * by their owners.
 */
#include "package/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <vector>

#include "base/unique_handle.h"

namespace orva {

namespace {

constexpr DWORD kBlockBytes = 1u << 20;
constexpr ULONG kDigestBytes = 32;

// NTSTATUS success and informational codes are non-negative, which is the NT_SUCCESS rule.
bool Succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

std::wstring Sha256OfFile(const std::wstring& path) {
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return std::wstring();
    UniqueBCryptAlgorithm algorithm;
    if (!Succeeded(::BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
        return std::wstring();
    }
    UniqueBCryptHash hash;
    if (!Succeeded(::BCryptCreateHash(algorithm.get(), hash.put(), nullptr, 0, nullptr, 0, 0))) return std::wstring();

    std::vector<unsigned char> block(kBlockBytes);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), block.data(), kBlockBytes, &read, nullptr)) return std::wstring();
        // A successful read of 0 bytes marks the end; an empty file hashes no data and still
        // yields the digest of empty input.
        if (read == 0) break;
        if (!Succeeded(::BCryptHashData(hash.get(), block.data(), read, 0))) return std::wstring();
    }
    unsigned char digest[kDigestBytes] = {};
    if (!Succeeded(::BCryptFinishHash(hash.get(), digest, kDigestBytes, 0))) return std::wstring();

    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text;
    // The high nibble comes first, e.g. 0xA3 gives "a3", so the 32 digest bytes give 64
    // characters.
    for (unsigned char byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

}  // namespace orva

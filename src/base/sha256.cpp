/*
 * Computes SHA-256 digests with Windows CNG. The constructor opens the algorithm provider and
 * creates a hash object, Add feeds bytes in order, and Finish turns the 32-byte digest into
 * lower-case hex. The failed_ flag is shared by these steps: it is set by any failed step and by
 * Finish itself, so later Adds are skipped and a second Finish returns empty text. Sha256OfFile
 * drives the class, reading the file in 1 MiB blocks until ReadFile reports zero bytes.
 */
#include "base/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <vector>

#include "base/file_utils.h"

namespace orva {

namespace {

// 1u << 20 is 1,048,576 bytes, so a block's read count always fits the ULONG that Add passes to
// BCryptHashData.
constexpr DWORD kBlockBytes = 1u << 20;
constexpr ULONG kDigestBytes = 32;

// NTSTATUS is signed: success and informational codes are non-negative, while warnings and errors
// are negative.
bool Succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

CSha256::CSha256() {
    // If the provider does not open, hash_ stays invalid, so Started() is false and Finish returns
    // empty text.
    if (Succeeded(::BCryptOpenAlgorithmProvider(algorithm_.put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
        ::BCryptCreateHash(algorithm_.get(), hash_.put(), nullptr, 0, nullptr, 0, 0);
    }
}

void CSha256::Add(const void* data, size_t size) {
    // After one failure every later Add is ignored, so Finish reports the failure instead of a
    // digest of only part of the data.
    if (!hash_ || failed_ || size == 0) return;
    auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
    if (!Succeeded(::BCryptHashData(hash_.get(), bytes, static_cast<ULONG>(size), 0))) failed_ = true;
}

std::wstring CSha256::Finish() {
    unsigned char digest[kDigestBytes] = {};
    if (!hash_ || failed_ || !Succeeded(::BCryptFinishHash(hash_.get(), digest, kDigestBytes, 0))) {
        failed_ = true;
        return std::wstring();
    }
    failed_ = true;  // a finished hash object takes no more data
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text;
    // Each byte becomes two digits, high nibble first: 0x3A gives "3a", and 32 bytes give 64
    // characters.
    for (unsigned char byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

std::wstring Sha256OfFile(const std::wstring& path) {
    UniqueFile file(::CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return std::wstring();
    CSha256 sha;
    if (!sha.Started()) return std::wstring();
    std::vector<unsigned char> block(kBlockBytes);
    for (;;) {
        DWORD read = 0;
        // A read error drops the whole digest and returns empty text; a read of zero bytes marks
        // the end of the file.
        if (!::ReadFile(file.get(), block.data(), kBlockBytes, &read, nullptr)) return std::wstring();
        if (read == 0) break;
        sha.Add(block.data(), read);
    }
    return sha.Finish();
}

}  // namespace orva

// SHA-256 digests through Windows CNG.
#pragma once

#include <cstddef>
#include <string>

#include "base/unique_handle.h"

namespace orva {

// A digest built piece by piece: Add the bytes in order, then Finish.
class CSha256 {
public:
    CSha256();
    // False when CNG could not start the computation; it then fails as a whole.
    bool Started() const { return hash_.valid(); }
    void Add(const void* data, size_t size);
    // 64 lower-case hexadecimal digits, or empty text when any step failed. Ends the computation.
    std::wstring Finish();

private:
    UniqueBCryptAlgorithm algorithm_;
    UniqueBCryptHash hash_;
    bool failed_ = false;
};

// The digest of the file as 64 lower-case hexadecimal digits, or empty text when the file
// cannot be read or the digest cannot be computed.
std::wstring Sha256OfFile(const std::wstring& path);

}  // namespace orva

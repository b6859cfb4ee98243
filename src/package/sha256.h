// SHA-256 digests of files through Windows CNG.
#pragma once

#include <string>

namespace orva {

// The digest of the file as 64 lower-case hexadecimal digits, or empty text when the file
// cannot be read or the digest cannot be computed.
std::wstring Sha256OfFile(const std::wstring& path);

}  // namespace orva

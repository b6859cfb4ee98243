/*
 * Unpacks a stored block by reading its size prefix, sizing the output to match, and letting
 * zlib's uncompress fill it in one call.
 */
#include "base/packed_bytes.h"

#include <zlib.h>

namespace orva {

bool UnpackStoredBytes(const void* packed, size_t size, std::string& bytes) {
    bytes.clear();
    const auto* in = static_cast<const unsigned char*>(packed);
    if (in == nullptr || size <= 4) return false;
    // Little-endian: the prefix bytes 00 10 00 00 give 4096.
    const uLongf expected = static_cast<uLongf>(in[0]) | (static_cast<uLongf>(in[1]) << 8) |
                            (static_cast<uLongf>(in[2]) << 16) | (static_cast<uLongf>(in[3]) << 24);
    // Nothing the build packs comes near this; a larger size is a damaged resource.
    constexpr uLongf kMaxBytes = 64u << 20;
    if (expected == 0 || expected > kMaxBytes) return false;
    bytes.resize(expected);
    uLongf produced = expected;
    // uncompress sets produced to the count it wrote, so a stream that ends short of the promised
    // size fails here as well.
    if (::uncompress(reinterpret_cast<Bytef*>(&bytes[0]), &produced, in + 4, static_cast<uLong>(size - 4)) != Z_OK ||
        produced != expected) {
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace orva

// Resources that the build stores compressed (tools/pack_library.py, tools/pack_string_tables.py):
// the unpacked size as 4 bytes (little-endian), then the bytes in zlib format.
#pragma once

#include <cstddef>
#include <string>

namespace orva {

// The bytes of such a block; false (and `bytes` empty) when it is damaged, shorter or longer than
// it says, or claims more than 64 MiB.
bool UnpackStoredBytes(const void* packed, size_t size, std::string& bytes);

}  // namespace orva

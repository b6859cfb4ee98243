// Reading the headers and the export table of a PE image that is mapped (sections at their
// relative virtual addresses), by the memory loader.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orva {

// The NT headers of a mapped 32-bit image, or null when the headers are not those of one.
const IMAGE_NT_HEADERS32* MappedNtHeaders(const unsigned char* base);

// A data directory of a mapped image; null when it is empty or lies outside the image.
const void* MappedDirectory(const unsigned char* base, DWORD imageSize, int index, DWORD* size = nullptr);

struct PeExport {
    const void* address = nullptr;  // the code or data of the export
    const char* forwarder = nullptr;  // "Library.Function" for a forwarded export
};

// Looks the name up in the export name table of a mapped image (byte-wise, case-sensitive).
PeExport FindPeExport(const unsigned char* base, DWORD imageSize, const char* name);

}  // namespace orva

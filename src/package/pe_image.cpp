/*
 * Reads a PE image already laid out in memory with its sections at their relative addresses. The
 * NT headers are found through the DOS header, a data directory is read from them, and the export
 * directory is searched for a name. Relative addresses taken from the data directory and the
 * export table are compared with the image size before use. A failed check gives null or an empty
 * PeExport.
 */
#include "package/pe_image.h"

#include <cstring>

namespace orva {

const IMAGE_NT_HEADERS32* MappedNtHeaders(const unsigned char* base) {
    if (base == nullptr) return nullptr;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) return nullptr;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    // Only 32-bit images pass, because the optional header's magic must be the PE32 one.
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        return nullptr;
    }
    return nt;
}

const void* MappedDirectory(const unsigned char* base, DWORD imageSize, int index, DWORD* size) {
    const IMAGE_NT_HEADERS32* nt = MappedNtHeaders(base);
    // The index must be below the count of directories the image declares, not only below the size
    // of the fixed array.
    if (nt == nullptr || index < 0 || static_cast<DWORD>(index) >= nt->OptionalHeader.NumberOfRvaAndSizes) {
        return nullptr;
    }
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[index];
    if (directory.VirtualAddress == 0 || directory.Size == 0) return nullptr;
    // The subtraction keeps VirtualAddress + Size from wrapping. With imageSize 0x1000, address
    // 0xF00 and size 0x200, the directory is refused because 0x200 > 0x100.
    if (directory.VirtualAddress >= imageSize || directory.Size > imageSize - directory.VirtualAddress) return nullptr;
    if (size != nullptr) *size = directory.Size;
    return base + directory.VirtualAddress;
}

PeExport FindPeExport(const unsigned char* base, DWORD imageSize, const char* name) {
    PeExport found;
    DWORD directorySize = 0;
    const auto* exports = static_cast<const IMAGE_EXPORT_DIRECTORY*>(
        MappedDirectory(base, imageSize, IMAGE_DIRECTORY_ENTRY_EXPORT, &directorySize));
    if (exports == nullptr || name == nullptr) return found;
    // The directory's own relative address, used below to tell forwarders from code.
    const DWORD directoryStart = static_cast<DWORD>(reinterpret_cast<const unsigned char*>(exports) - base);

    const auto inImage = [imageSize](DWORD rva, DWORD count, DWORD elementSize) {
        // Dividing the room that is left, rather than multiplying the count by the element size,
        // keeps large counts from overflowing.
        return rva < imageSize && count <= (imageSize - rva) / elementSize;
    };
    if (!inImage(exports->AddressOfNames, exports->NumberOfNames, sizeof(DWORD)) ||
        !inImage(exports->AddressOfNameOrdinals, exports->NumberOfNames, sizeof(WORD)) ||
        !inImage(exports->AddressOfFunctions, exports->NumberOfFunctions, sizeof(DWORD))) {
        return found;
    }
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);

    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        if (names[i] >= imageSize) continue;
        const char* candidate = reinterpret_cast<const char*>(base + names[i]);
        const size_t room = imageSize - names[i];
        // A name with no NUL inside the image is skipped, as is a name that differs.
        if (strnlen(candidate, room) == room || std::strcmp(candidate, name) != 0) continue;
        const WORD ordinal = ordinals[i];
        // A matching name with a broken ordinal or address gives an empty result instead of a
        // search through further names.
        if (ordinal >= exports->NumberOfFunctions) return found;
        const DWORD rva = functions[ordinal];
        if (rva == 0 || rva >= imageSize) return found;
        // An address inside the export directory is the text of a forwarder.
        if (rva >= directoryStart && rva < directoryStart + directorySize) {
            found.forwarder = reinterpret_cast<const char*>(base + rva);
        } else {
            found.address = base + rva;
        }
        return found;
    }
    return found;
}

}  // namespace orva

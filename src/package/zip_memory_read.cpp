// ReadFirstZipEntry: the zip reader over a block of memory (the licence texts among the
// installer's resources).
#include <minizip/unzip.h>

#include <cstring>
#include <new>

#include "package/zip_archive.h"

namespace orva {

namespace {

// A read cursor over the caller's block; the reader reaches it through the opaque pointer, which
// OpenMemory returns as the stream.
struct MemoryStream {
    const unsigned char* data = nullptr;
    ZPOS64_T size = 0;
    ZPOS64_T position = 0;
};

// The name and mode are ignored; every later callback gets this MemoryStream as its stream.
voidpf ZCALLBACK OpenMemory(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* memory = static_cast<MemoryStream*>(stream);
    // At or past the end, a read returns zero bytes; otherwise it returns the smaller of the
    // request and what is left.
    if (memory->position >= memory->size) return 0;
    const ZPOS64_T available = memory->size - memory->position;
    const uLong count = available < size ? static_cast<uLong>(available) : size;
    std::memcpy(buffer, memory->data + memory->position, count);
    memory->position += count;
    return count;
}

// The stream is read-only: a write accepts nothing.
uLong ZCALLBACK WriteMemory(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->position; }

long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* memory = static_cast<MemoryStream*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = memory->position; break;
        case ZLIB_FILEFUNC_SEEK_END: base = memory->size; break;
        default: return -1;
    }
    // Offset is checked against size first, so size minus offset cannot wrap. With size 100, an
    // END seek by 0 gives 100, while a CUR seek of 20 from 90 is refused.
    if (offset > memory->size || base > memory->size - offset) return -1;
    memory->position = base + offset;
    return 0;
}

int ZCALLBACK CloseMemory(voidpf, voidpf) { return 0; }

// No stream error is ever reported.
int ZCALLBACK ErrorOfMemory(voidpf, voidpf) { return 0; }

}  // namespace

std::unique_ptr<unsigned char[]> ReadFirstZipEntry(const void* data, size_t length, unsigned long& entryLength) {
    // entryLength stays zero on every failure path.
    entryLength = 0;
    if (data == nullptr || length == 0) return nullptr;
    MemoryStream stream;
    stream.data = static_cast<const unsigned char*>(data);
    stream.size = length;

    zlib_filefunc64_def functions = {};
    functions.zopen64_file = OpenMemory;
    functions.zread_file = ReadMemory;
    functions.zwrite_file = WriteMemory;
    functions.ztell64_file = TellMemory;
    functions.zseek64_file = SeekMemory;
    functions.zclose_file = CloseMemory;
    functions.zerror_file = ErrorOfMemory;
    functions.opaque = &stream;

    unzFile zip = unzOpen2_64("memory", &functions);
    if (zip == nullptr) return nullptr;

    std::unique_ptr<unsigned char[]> block;
    unz_file_info64 info = {};
    char name[256] = {};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size <= 0x7FFFFFFFu) {  // one read request returns an int
        const unsigned long size = static_cast<unsigned long>(info.uncompressed_size);
        // At least one byte is allocated, so an empty entry still returns a non-null block with
        // length 0.
        block.reset(new (std::nothrow) unsigned char[size == 0 ? 1 : size]);
        if (block && unzOpenCurrentFile(zip) == UNZ_OK) {
            // A zero-size entry skips the read, and 0 then equals the expected size.
            const int read = size == 0 ? 0 : unzReadCurrentFile(zip, block.get(), size);
            // A short read or a CRC mismatch means the block does not hold the entry.
            if (read == static_cast<int>(size) && unzCloseCurrentFile(zip) == UNZ_OK) {
                entryLength = size;
            } else {
                block.reset();
            }
        } else {
            block.reset();
        }
    }
    // The entry is closed whether or not reading got this far, then the archive.
    unzCloseCurrentFile(zip);
    unzClose(zip);
    return block;
}

}  // namespace orva

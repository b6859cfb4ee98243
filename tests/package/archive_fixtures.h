// Archives for the extraction tests, written at run time with the zip writer: any entry name
// (folders, UTF-8, paths that leave the folder), stored or deflated, and damaged copies.
#pragma once

#include <windows.h>

// iowin32.h needs the declarations of zip.h first.
#include <minizip/zip.h>
#include <minizip/iowin32.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_process.h"

namespace orva::test {

struct ZipEntry {
    std::string name;  // raw bytes of the entry name; a trailing "/" makes a folder entry
    std::string content;
    bool stored = false;  // stored instead of deflated
    unsigned long dosDate = 0;     // local time in DOS format; 0 leaves it unset
    unsigned long attributes = 0;  // Windows file attributes (external attributes, DOS host)
};

// Writes the entries in order; false when the writer fails.
inline bool WriteZip(const std::wstring& path, const std::vector<ZipEntry>& entries) {
    zlib_filefunc64_def functions = {};
    fill_win32_filefunc64W(&functions);
    zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip == nullptr) return false;
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info = {};
        info.dosDate = entry.dosDate;
        info.external_fa = entry.attributes;
        const int method = entry.stored ? 0 : Z_DEFLATED;
        ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                           Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                           nullptr, 0, 0, 0x800, 0) == ZIP_OK;
        if (ok && !entry.content.empty()) {
            ok = zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())) == ZIP_OK;
        }
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    zipClose(zip, nullptr);
    return ok;
}

inline std::string ReadAllBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAllBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A Windows path from an environment variable holding a Unix path of the build; empty when unset.
inline std::wstring BuildPathFromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0' ? std::wstring() : FromUnixPath(value);
}

// Text that deflates well but is not trivial.
// An archive whose one entry is named "..", a NUL and "/evil.dll": the zip writer takes names up
// to their first NUL, so the name is written with "#" and patched in the local header and the
// central directory. A Win32 call given the decoded name sees ".." alone.
inline bool WriteZipWithNulInName(const std::wstring& path) {
    if (!WriteZip(path, {{"..#/evil.dll", "evil"}})) return false;
    std::string bytes = ReadAllBytes(path);
    for (size_t at = bytes.find("..#/evil.dll"); at != std::string::npos; at = bytes.find("..#/evil.dll", at + 1)) {
        bytes[at + 2] = '\0';
    }
    WriteAllBytes(path, bytes);
    return true;
}

inline std::string Payload(size_t size, char seed) {
    std::string text;
    text.reserve(size);
    for (size_t i = 0; text.size() < size; ++i) {
        text += "line " + std::to_string(i) + " of " + std::string(1, seed) + "\n";
    }
    text.resize(size);
    return text;
}

}  // namespace orva::test

// CreateZip: a new archive of whole files (the problem report packs its logs with it).
#include <windows.h>

// iowin32.h needs the declarations of zip.h first.
#include <minizip/zip.h>
#include <minizip/iowin32.h>

#include "base/unique_handle.h"
#include "base/file_utils.h"
#include "base/text_utils.h"
#include "package/zip_archive.h"

namespace orva {

namespace {

constexpr DWORD kCopyBlockSize = 1024;
// General-purpose flag bit 11: the entry name is UTF-8.
constexpr uLong kUtf8NameFlag = 0x800;

std::wstring LeafName(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// Last-write time in local time and DOS format; zero when the file cannot be read.
uLong DosLastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    FILETIME local = {};
    WORD date = 0;
    WORD time = 0;
    if (!::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !::FileTimeToDosDateTime(&local, &date, &time)) {
        return 0;
    }
    return (static_cast<uLong>(date) << 16) | time;
}

void CopyFileIntoEntry(zipFile zip, const std::wstring& path) {
    // Shared for writing too: a log still open for writing (the installer's own) is packed whole.
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!file) return;
    char block[kCopyBlockSize];
    DWORD read = 0;
    while (::ReadFile(file.get(), block, kCopyBlockSize, &read, nullptr) && read > 0) {
        if (zipWriteInFileInZip(zip, block, read) != ZIP_OK) break;
    }
}

}  // namespace

int CreateZip(const std::wstring& archivePath, const std::vector<std::wstring>& files) {
    zlib_filefunc64_def functions = {};
    fill_win32_filefunc64W(&functions);
    zipFile zip = zipOpen2_64(archivePath.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip == nullptr) return -1;

    for (const std::wstring& path : files) {
        zip_fileinfo info = {};
        info.dosDate = DosLastWriteTime(path);
        const std::string name = WideToUtf8(LeafName(path));
        const int zip64 = GetFileSize64(path) >= 0xFFFFFFFFull ? 1 : 0;
        const int opened =
            zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                    0, 0, kUtf8NameFlag, zip64);
        if (opened != ZIP_OK) continue;
        CopyFileIntoEntry(zip, path);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return 0;
}

}  // namespace orva

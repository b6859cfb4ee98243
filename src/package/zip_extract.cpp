// ExtractZip and its per-entry step on the zip reader.
#include <windows.h>

// iowin32.h needs the declarations of unzip.h first.
#include <minizip/unzip.h>
#include <minizip/iowin32.h>

#include <algorithm>
#include <vector>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "package/archive_entry_path.h"
#include "base/file_utils.h"
#include "base/text_utils.h"
#include "package/zip_archive.h"

namespace orva {

namespace {

// The number of bytes requested per unzReadCurrentFile call while an entry is copied to disk.
constexpr unsigned kCopyBlockSize = 8192;

// The archive handle of the zip reader, closed with the entry that may still be open.
struct ZipReaderTraits {
    using Type = unzFile;
    static Type Invalid() noexcept { return nullptr; }
    static bool IsValid(Type h) noexcept { return h != nullptr; }
    static void Close(Type h) noexcept {
        // The entry that may still be open is closed before the archive, so every early return
        // from ExtractZip releases both.
        unzCloseCurrentFile(h);
        unzClose(h);
    }
};
using UniqueZipReader = UniqueResource<ZipReaderTraits>;

// Holds the arguments of one ExtractZip call and shares them with every entry. It borrows the
// caller's objects, so it is valid only during that call. Filter is null whenever list is null.
struct EntryRequest {
    const std::wstring& outputFolder;
    std::vector<std::wstring>* list;
    const std::wstring* filter;
    const std::wstring* rename;
};

// Applies the listing rules; false when the entry is not to be visited further.
bool ListEntry(const std::wstring& path, const EntryRequest& request) {
    std::vector<std::wstring>& list = *request.list;
    // With "*", every entry is listed and returning false stops it before anything is written.
    if (request.filter != nullptr && *request.filter == L"*") {
        list.push_back(path);
        return false;
    }
    if (request.filter != nullptr) {
        // An entry that does not end with the filter is neither listed nor written; a match is
        // listed and then written.
        if (!EndsWithNoCase(path, *request.filter)) return false;
        list.push_back(path);
        return true;
    }
    // Without a filter, entries under folder "app" add "app\" only once, while a top-level
    // "readme.txt" is listed under its own name.
    const std::wstring top = TopLevelFolderOf(path);
    if (top.empty()) {
        list.push_back(path);
    } else {
        const std::wstring listed = top + L"\\";
        if (std::find(list.begin(), list.end(), listed) == list.end()) list.push_back(listed);
    }
    return true;
}

bool CreateFolderLogged(const std::wstring& folder) {
    if (N_CreateFolder(folder)) return true;
    LogError(L"isFolder false, N_CreateFolder %s failed, LastError: %d ", folder.c_str(),
             static_cast<int>(::GetLastError()));
    return false;
}

// Copies the open entry into the target file; 0 or -1.
int CopyEntryToFile(unzFile zip, const std::wstring& target) {
    // CREATE_ALWAYS replaces any existing file at the target.
    UniqueFile file(::CreateFileW(ExtendedLengthPath(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        LogError(L"CreateFile %s failed, LastError: %d ", target.c_str(), static_cast<int>(::GetLastError()));
        return -1;
    }
    std::vector<char> block(kCopyBlockSize);
    int read = 0;
    // A positive count is data to write, zero ends the entry and a negative value is a reader
    // error, handled below.
    while ((read = unzReadCurrentFile(zip, block.data(), kCopyBlockSize)) > 0) {
        if (!WriteAll(file.get(), block.data(), read)) {
            LogError(L"unzReadCurrentFile: %s, ret: %d, WriteFile: %d", target.c_str(), read, 0);
            return -1;
        }
    }
    if (read < 0) {
        LogError(L"unzReadCurrentFile: %s, ret: %d, WriteFile: %d", target.c_str(), read, 0);
        return -1;
    }
    return 0;
}

// Works on the current entry only; the caller advances. Returns 0 for an entry that is written,
// listed only or skipped, and -1 or a reader code on failure.
int ExtractZipEntry(unzFile zip, const EntryRequest& request) {
    unz_file_info64 info = {};
    // This first call only learns the name's length.
    int result = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK) return result;
    // The whole name, however long: a cut name would put the file somewhere else.
    std::vector<char> name(static_cast<size_t>(info.size_filename) + 1, '\0');
    result = unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
    if (result != UNZ_OK) return result;

    const std::wstring original = DecodeZipEntryName(name.data(), static_cast<size_t>(info.size_filename));
    // Both the original and the renamed path must stay inside the output folder, since a rename
    // changes the first component.
    const std::wstring path = request.rename ? RenameTopFolder(original, *request.rename) : original;
    // Nothing of an archive that names places outside its folder is listed or written.
    if (!IsContainedEntryPath(original) || !IsContainedEntryPath(path)) {
        LogError(L"zip entry outside the output folder refused: %s", original.c_str());
        return -1;
    }

    // Listing decides first; an empty output folder means list only.
    if (request.list != nullptr && !ListEntry(path, request)) return 0;
    if (request.outputFolder.empty()) return 0;

    const std::wstring target = PathJoin(request.outputFolder, path);
    if (target.empty()) {  // longer than any path can be
        LogError(L"CreateFile %s failed, LastError: %d ", (request.outputFolder + L"\\" + path).c_str(),
                 static_cast<int>(ERROR_FILENAME_EXCED_RANGE));
        return -1;
    }
    if (IsFolderEntryPath(path)) return CreateFolderLogged(target) ? 0 : -1;
    // A file below a folder gets its parent created, because an archive need not carry folder
    // entries before their files.
    if (!TopLevelFolderOf(path).empty() && !CreateFolderLogged(SplitParentLeaf(target).first)) return -1;

    result = unzOpenCurrentFile(zip);
    if (result != UNZ_OK) {
        unzCloseCurrentFile(zip);
        return result;
    }
    result = CopyEntryToFile(zip, target);
    // Closing checks the CRC of what was read: a damaged entry is a failure, not a success.
    const int closed = unzCloseCurrentFile(zip);
    // A copy error keeps its own -1; only a clean copy takes the result of the CRC check on close.
    if (result == 0 && closed != UNZ_OK) {
        LogError(L"unzCloseCurrentFile: %s, ret: %d", target.c_str(), closed);
        result = closed;
    }
    return result;
}

}  // namespace

int ExtractZip(const std::wstring& archive, const std::wstring& outputFolder, std::vector<std::wstring>* list,
               const std::wstring* filter, const std::wstring* rename) {
    zlib_filefunc64_def files = {};
    fill_win32_filefunc64W(&files);
    UniqueZipReader zip(unzOpen2_64(ExtendedLengthPath(archive).c_str(), &files));
    if (!zip) {
        LogError(L"cannot open zip file %s", archive.c_str());
        return -1;
    }
    unz_global_info64 global = {};
    // Unreadable global info, or an archive with no entries, counts as success with nothing listed
    // or written.
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK || global.number_entry == 0) return 0;

    // The filter is dropped when there is no list, so it only ever shapes listing.
    const EntryRequest request{outputFolder, list, list != nullptr ? filter : nullptr, rename};
    int result = UNZ_OK;
    for (ZPOS64_T index = 0; index < global.number_entry; ++index) {
        result = ExtractZipEntry(zip.get(), request);
        // The first failing entry stops the run and its result is returned; entries written before
        // it stay on disk.
        if (result != 0) {
            LogError(L"decompress folder entry failed");
            if (rename != nullptr) LogError(L"changedTopfile: %s ", rename->c_str());
            break;
        }
        // There is no advance after the last entry, so a complete run returns UNZ_OK (0) and not
        // the end-of-list code.
        if (index + 1 < global.number_entry) {
            result = unzGoToNextFile(zip.get());
            if (result != UNZ_OK) {
                LogError(L"decompress folder entry failed,entry number:%d", static_cast<int>(global.number_entry));
                break;
            }
        }
    }
    return result;
}

}  // namespace orva

/*
 * Finds and reads the installer's logs for tests. A work folder lies under the temporary folder,
 * named by installer id. The newest run log is picked by creation time, skipping "_ISM.Log" files,
 * and is read as UTF-16LE text.
 */
#include "support/installer_log_reader.h"

#include <windows.h>

#include <cstring>

#include "base/unique_handle.h"
#include "base/file_utils.h"
#include "base/text_utils.h"
#include "support/test_process.h"

namespace orva::test {

std::wstring WorkFolderOf(const std::wstring& installerId) {
    return TempFolder() + L"\\OrvaInstaller\\" + installerId;
}

std::wstring ReadUtf16File(const std::wstring& path) {
    // The log may still be open for writing: share both ways.
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  0, nullptr));
    if (!file) return std::wstring();
    // Two bytes per character, so an odd trailing byte is dropped. No byte-order mark is skipped,
    // so any mark stays as the first character.
    std::wstring text(static_cast<size_t>(GetFileSize64(path) / 2), L'\0');
    DWORD read = 0;
    if (!text.empty()) ::ReadFile(file.get(), &text[0], static_cast<DWORD>(text.size() * 2), &read, nullptr);
    // Shrinks to what was actually read, since the file may change between the size query and the
    // read.
    text.resize(read / 2);
    return text;
}

std::wstring NewestLogText(const std::wstring& installerId) { return NewestLogTextIn(WorkFolderOf(installerId)); }

std::wstring NewestLogTextIn(const std::wstring& folder) {
    std::vector<std::wstring> logs;
    FindFiles(folder, L".Log", 1, logs, false, false);
    std::vector<std::wstring> runLogs;
    for (const std::wstring& log : logs) {
        // The match ignores case.
        if (!EndsWithNoCase(log, L"_ISM.Log")) runLogs.push_back(log);
    }
    const std::wstring newest = NewestByCreationTime(runLogs);
    // An empty newest path means there is no run log, so the result is empty.
    return newest.empty() ? std::wstring() : ReadUtf16File(newest);
}

void ClearWorkFolder(const std::wstring& installerId) { DeleteTree(WorkFolderOf(installerId)); }

}  // namespace orva::test

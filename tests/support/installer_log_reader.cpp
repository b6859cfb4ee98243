#include "support/installer_log_reader.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "package/file_utils.h"
#include "package/text_utils.h"
#include "support/test_process.h"

namespace orva::test {

std::wstring WorkFolderOf(const std::wstring& installerId) {
    return TempFolder() + L"\\OrvaInstaller\\" + installerId;
}

std::wstring NewestLogText(const std::wstring& installerId) { return NewestLogTextIn(WorkFolderOf(installerId)); }

std::wstring NewestLogTextIn(const std::wstring& folder) {
    std::vector<std::wstring> logs;
    FindFiles(folder, L".Log", 1, logs, false, false);
    std::vector<std::wstring> runLogs;
    for (const std::wstring& log : logs) {
        if (!EndsWithNoCase(log, L"_ISM.Log")) runLogs.push_back(log);
    }
    const std::wstring newest = NewestByCreationTime(runLogs);
    if (newest.empty()) return std::wstring();
    std::ifstream in(newest.c_str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text(bytes.size() / 2, L'\0');
    if (!text.empty()) std::memcpy(&text[0], bytes.data(), text.size() * 2);
    return text;
}

void ClearWorkFolder(const std::wstring& installerId) { DeleteTree(WorkFolderOf(installerId)); }

}  // namespace orva::test

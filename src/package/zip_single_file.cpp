// Single files taken out of a package into a scratch folder: a program to run before the package
// is installed, and the file version of a program inside it.
#include <windows.h>

#include <vector>

#include "base/installer_options.h"
#include "base/file_utils.h"
#include "package/process_utils.h"
#include "base/version_utils.h"
#include "package/zip_archive.h"

namespace orva {

namespace {

std::wstring TempFolderPath() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH - 1, temp);
    return temp;
}

}  // namespace

int RunFileFromZip(const std::wstring& archive, const std::wstring& fileName, const std::wstring& arguments) {
    // A folder of this call's own: removing it afterwards touches nothing else in the temporary folder.
    const std::wstring scratch =
        CreateFreshFolder(PathJoin(PathJoin(TempFolderPath(), L"OrvaInstaller"), Options().installerId), L"temp");
    if (scratch.empty()) return -1;

    std::vector<std::wstring> listed;
    const int extracted = ExtractZip(archive, scratch, &listed, &fileName, nullptr);
    int result = -1;
    // A program that was not written completely is never started.
    if (extracted == 0 && !listed.empty()) result = RunHiddenAndWait(PathJoin(scratch, listed.back()), arguments);

    DeleteTree(scratch);
    return result;
}

std::wstring GetZipFileVersion(const std::wstring& archive, const std::wstring& fileName) {
    const std::wstring scratch =
        CreateFreshFolder(PathJoin(TempFolderPath(), L"OrvaInstaller\\temp"), Options().installerId);
    if (scratch.empty()) return std::wstring();

    std::vector<std::wstring> listed;
    ExtractZip(archive, scratch, &listed, &fileName, nullptr);
    std::wstring version;
    if (!listed.empty()) version = GetFileVersionString(PathJoin(scratch, listed.back()));

    DeleteTree(scratch);
    return version;
}

}  // namespace orva

/*
 * Makes a folder named after the test and the process id under the temporary folder, deleting any
 * leftover from an earlier run first. It is removed with its contents on destruction, and Write
 * puts files into it.
 */
#include "support/scratch_folder.h"

#include <windows.h>

#include "base/unique_handle.h"
#include "base/file_utils.h"
#include "support/test_process.h"

namespace orva::test {

ScratchFolder::ScratchFolder(const std::wstring& name)
    : path_(test::TempFolder() + L"\\orva-test-" + name + L"-" + std::to_wstring(::GetCurrentProcessId())) {
    DeleteTree(path_);
    N_CreateFolder(path_);
}

ScratchFolder::~ScratchFolder() { DeleteTree(path_); }

std::wstring ScratchFolder::Write(const std::wstring& relative, const std::string& bytes) const {
    const std::wstring file = path_ + L"\\" + relative;
    // The file's parent folders are made first, so "a\\b\\c.bin" creates a and a\\b before the
    // file.
    N_CreateFolder(file.substr(0, file.find_last_of(L'\\')));
    UniqueFile handle(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    // Empty content leaves a zero-byte file, since CREATE_ALWAYS has already created or truncated
    // it.
    if (!bytes.empty()) ::WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return file;
}

}  // namespace orva::test

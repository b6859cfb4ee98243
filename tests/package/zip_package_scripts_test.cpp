/*
 * Tests how InstallZipPackage runs a package's orvapack.bat and how ScriptErrorFilePath names the
 * script's error file. The script test arranges PATH per case and installs a package whose script
 * appends its arguments to runs.txt, writes to stderr and exits with 3. It then checks the status,
 * how often the script ran, the PATH left behind, the debug log lines and that the error file is
 * gone. SavedPath restores PATH between cases, and CountLines counts the logged runs.
 */
#include "package/zip_package_scripts.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "install_worker_fixture.h"
#include "support/log_capture.h"
#include "package/install_worker.h"
#include "base/text_utils.h"
#include "support/test_process.h"

namespace orva {
namespace {

const wchar_t kProductId[] = L"Orva Worker Script Test";

// Gives the variable's text, or an empty string when it is unset or its length does not fit in the
// 32767-character buffer.
std::wstring Environment(const wchar_t* name) {
    wchar_t value[32767] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, 32767);
    return length > 0 && length < 32767 ? std::wstring(value, length) : std::wstring();
}

// PATH as the test found it, put back afterwards.
class SavedPath {
public:
    // Takes the snapshot on construction; the destructor writes it back at the end of each loop
    // pass, so every case starts from the PATH the test found.
    SavedPath() : path_(Environment(L"PATH")) {}
    ~SavedPath() { ::SetEnvironmentVariableW(L"PATH", path_.c_str()); }
    SavedPath(const SavedPath&) = delete;
    SavedPath& operator=(const SavedPath&) = delete;
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

// The buffer starts zeroed, so a failed SHGetFolderPathW gives an empty string.
std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_SYSTEM, nullptr, SHGFP_TYPE_CURRENT, folder);
    return folder;
}

// Counts occurrences, not lines. Each search resumes one character after the last hit, so
// overlapping hits count: "aa" in "aaa" gives 2.
size_t CountLines(const std::string& text, const std::string& content) {
    size_t count = 0;
    for (size_t at = text.find(content); at != std::string::npos; at = text.find(content, at + 1)) ++count;
    return count;
}

// A script with error output runs again with the system folder appended to PATH, unless PATH
// already ends with it; a non-zero exit code of the first run gives status 2.
TEST(InstallZipPackage, ScriptWithErrorOutputRetriesWithSystemFolder) {
    // The suffix the code under test appends to PATH and looks for at its end.
    const std::wstring tail = L";" + SystemFolder();
    const struct {
        const char* name;
        bool pathEndsWithSystemFolder;
        size_t runs;
    } cases[] = {
        {"system folder missing at the end of PATH", false, 2},
        {"PATH ends with the system folder", true, 1},
    };
    // Each run appends one line with its arguments to runs.txt beside the script, so the line
    // count is the number of runs.
    const std::string script =
        "@echo off\r\necho %*>>\"%~dp0runs.txt\"\r\necho broken tool 1>&2\r\nexit /b 3\r\n";
    for (const auto& c : cases) {
        SavedPath saved;
        std::wstring path = saved.path();
        // Strips a trailing system folder so that the first case really starts without it.
        if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) {
            path.resize(path.size() - tail.size());
        }
        if (c.pathEndsWithSystemFolder) {
            wchar_t windows[MAX_PATH] = {};
            ::GetWindowsDirectoryW(windows, MAX_PATH);
            // Windows folder plus tail ends PATH with the suffix and holds the system folder text
            // exactly once.
            path = windows + tail;  // the only place the text occurs
        }
        ::SetEnvironmentVariableW(L"PATH", path.c_str());

        test::WorkerSandbox sandbox({kProductId});
        Action action = test::ZipAction(sandbox.Package(L"scripts.zip", {{"Product/orvapack.bat", script}}),
                                        L"Worker Script", kProductId);
        action.install_data.CommandLineParameter = L"/extra";
        test::LogCapture log;
        const WorkerResult result = InstallZipPackage({action, sandbox.installFolder(), 0, {}});

        EXPECT_EQ(result.status, kScriptFailedStatus) << c.name;
        EXPECT_EQ(result.result, 0) << c.name;
        const std::string runs = test::ReadAllBytes(sandbox / L"Worker Script\\runs.txt");
        // One line for the first run, and a second only when the retry with the extended PATH
        // happened.
        EXPECT_EQ(CountLines(runs, "install ext /extra"), c.runs) << c.name << ": " << runs;
        // The appended system folder stays in this process's PATH after the call; SavedPath undoes
        // it.
        EXPECT_EQ(Environment(L"PATH"), path + (c.pathEndsWithSystemFolder ? L"" : tail)) << c.name;
        EXPECT_TRUE(log.Has(L"Debug", L"run orvapack error ")) << c.name;
        // This log line appears only in the case that retried.
        EXPECT_EQ(log.Has(L"Debug", L"after system32 path add, run orvapack error "), c.runs == 2) << c.name;
        EXPECT_FALSE(FileExists(ScriptErrorFilePath(L"Worker Script"))) << c.name;
    }
}

// The display name becomes part of a file name in the temporary folder and of the script's
// command line: nothing in it may lead elsewhere.
TEST(ScriptErrorFilePath, StaysInTheTemporaryFolder) {
    // Each expected name is the temporary folder, then "temporvapack-", the cleaned display name
    // and ".log".
    const std::wstring temp = test::TempFolder() + L"\\";
    const struct {
        const wchar_t* displayName;
        const wchar_t* fileName;
    } cases[] = {
        {L"Orva Video 2.0", L"temporvapack-Orva Video 2.0.log"},
        {L"..\\..\\Windows\\evil", L"temporvapack-.._.._Windows_evil.log"},
        {L"C:/x", L"temporvapack-C__x.log"},
        {L"a\" & calc & \"b", L"temporvapack-a_ _ calc _ _b.log"},
        {L"%PATH%!", L"temporvapack-_PATH__.log"},
        {L"\u0412\u0438\u0434\u0435\u043E", L"temporvapack-\u0412\u0438\u0434\u0435\u043E.log"},
    };
    // Backslash, slash, colon, quote, ampersand, percent and exclamation mark each become "_".
    // Spaces, dots and non-ASCII letters are kept, so ".." can no longer climb out of the folder.
    for (const auto& c : cases) {
        EXPECT_EQ(ScriptErrorFilePath(c.displayName), temp + c.fileName) << WideToUtf8(c.displayName);
    }
}

}  // namespace
}  // namespace orva

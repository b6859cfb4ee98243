#include "package/running_applications.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "package/suite_app_closing.h"
#include "support/test_process.h"

namespace orva {
namespace {

// The stop pass asks only certain programs, at certain versions, with their own switch.
TEST(StopSwitchFor, VersionThresholdsOfTheStopPassPrograms) {
    const struct {
        const wchar_t* path;
        const wchar_t* version;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Program Files\\Orva\\LibraryHost.exe", L"3.8.1.20", L" /stopMediaServer"},
        {L"C:\\Program Files\\Orva\\LibraryHost.exe", L"3.8.1.14", L""},
        {L"C:\\Program Files\\Orva\\LibraryHost.exe", L"3.8.1.10", L""},
        {L"C:\\Program Files\\Orva\\LibraryHost.exe", L"3.8.2.0", L" /stopMediaServer"},
        {L"C:\\Program Files\\Orva\\LibraryHost.exe", L"3.9.0.0", L" /stopMediaServer"},
        {L"C:\\Program Files\\Orva\\LibraryHost.exe", L"3.7.9.99", L""},
        {L"C:\\Program Files\\Orva\\LibraryBrowser.exe", L"4.0.0.0", L" /stop"},
        {L"C:\\Program Files\\Orva\\Safekeep.exe", L"19.2.3.9", L" /stop"},
        {L"C:\\Program Files\\Orva\\Safekeep.exe", L"19.2.3.8", L""},
        {L"C:\\Program Files\\Orva\\Safekeep.exe", L"19.2.4.0", L" /stop"},
        {L"C:\\Program Files\\Orva\\Safekeep.exe", L"20.0.0.0", L" /stop"},
        {L"C:\\Program Files\\Orva\\VolumeSplit.exe", L"1.0.0.0", L" /stop"},
        {L"C:\\Program Files\\Orva\\VolumeSplit.exe", L"", L""},
        {L"C:\\Program Files\\Orva\\SYNCPUSH.EXE", L"", L" /stop"},
        {L"", L"9.9.9.9", L""},  // the transfer application known by its base name only
        {L"C:\\Program Files\\Orva\\OrvaPlayer.exe", L"9.9.9.9", L""},
    };
    for (const auto& c : cases) {
        const std::wstring path = c.path;
        const std::wstring base = path.empty() ? L"SyncPush.exe" : SplitParentLeaf(path).second;
        EXPECT_EQ(StopSwitchFor(path, base, c.version), c.expected) << WideToUtf8(path) << " " << WideToUtf8(c.version);
    }
}

// Names and company texts can be forged by any process: the stop pass starts only files below the
// Program Files folders.
TEST(IsBelowProgramFiles, OnlyPlainPathsBelowTheProgramFilesFolders) {
    const std::wstring programFiles = ShellFolderPath(CSIDL_PROGRAM_FILES);
    ASSERT_FALSE(programFiles.empty());
    EXPECT_TRUE(IsBelowProgramFiles(programFiles + L"\\Orva\\LibraryHost.exe"));
    EXPECT_FALSE(IsBelowProgramFiles(programFiles));
    EXPECT_FALSE(IsBelowProgramFiles(programFiles + L"\\..\\Users\\x\\LibraryHost.exe"));
    EXPECT_FALSE(IsBelowProgramFiles(programFiles + L"Evil\\LibraryHost.exe"));
    EXPECT_FALSE(IsBelowProgramFiles(test::TempFolder() + L"\\LibraryHost.exe"));
}

// The company comes from the version resource through the API: the demo suite's programs are the
// maker's, their namesake from another company and a file without version resource are not.
TEST(HasOrvaCompany, ReadsTheCompanyOfTheVersionResource) {
    const char* build = std::getenv("ORVA_BINARY_DIR");
    ASSERT_NE(build, nullptr);
    const std::string programs = std::string(build) + "/tools/demo_suite/programs/";
    EXPECT_TRUE(HasOrvaCompany(test::FromUnixPath(programs + "OrvaPhotoTags.exe")));
    EXPECT_TRUE(HasOrvaCompany(test::FromUnixPath(programs + "OrvaMusicStudio.exe")));
    EXPECT_FALSE(HasOrvaCompany(test::FromUnixPath(programs + "foreign/OrvaPhotoTags.exe")));
    EXPECT_FALSE(HasOrvaCompany(test::FromUnixPath(std::string(build) + "/wine-run.sh")));
}

TEST(KnownSuiteExecutables, FortyNamesWithTheStopPassProgramsAndTheDemoSuite) {
    const std::vector<std::wstring> names = KnownSuiteExecutables();
    EXPECT_EQ(names.size(), 40u);
    for (const wchar_t* name : {L"LibraryHost.exe", L"LibraryBrowser.exe", L"Safekeep.exe", L"VolumeSplit.exe",
                                L"SyncPush.exe", L"OrvaPhotoTags.exe", L"OrvaLauncher.exe"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << WideToUtf8(name);
    }
}

}  // namespace
}  // namespace orva

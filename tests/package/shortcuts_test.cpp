/*
 * Tests the shortcut functions against the machine's common Desktop and Programs folders. It
 * covers desktop links, Start menu links with AppUserModel properties and internet shortcuts, and
 * reads each one back through the shell link reader or INI value reads. The fixture brings COM up
 * in a single-threaded apartment around each test, and CreatedPaths deletes what a test made there
 * even after a failed assertion. The ShortcutDescription tests check the table from names to
 * string ids and the resource texts, without COM.
 */
#include "package/shortcuts.h"

#include <windows.h>
#include <objbase.h>
#include <propidl.h>
#include <propsys.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>

#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "base/file_utils.h"
#include "package/shortcut_description.h"
#include "support/shell_link_reader.h"
#include "support/test_process.h"
#include "support/log_capture.h"
#include "base/ui_strings.h"

namespace orva {
namespace {

// Removes every file and folder a test made in the common folders, also when the test fails.
class CreatedPaths {
public:
    CreatedPaths() = default;
    CreatedPaths(const CreatedPaths&) = delete;
    CreatedPaths& operator=(const CreatedPaths&) = delete;
    // Deletes in the reverse order of Add, so anything added after its folder goes before the
    // folder.
    ~CreatedPaths() {
        for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) DeleteFileForce(*it);
    }
    // Callers keep a copy of the returned path, because a later Add can move the stored strings.
    const std::wstring& Add(const std::wstring& path) {
        paths_.push_back(path);
        return paths_.back();
    }

private:
    std::vector<std::wstring> paths_;
};

class Shortcuts : public ::testing::Test {
protected:
    // Shell link calls need COM, and TearDown pairs this call with CoUninitialize. Each link
    // targets this test executable and its folder, which both exist.
    void SetUp() override {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        target_ = GetExePath();
        workingFolder_ = GetExeFolder();
        // No shortcut test can run without both common folders, so a missing one stops the test
        // here.
        ASSERT_FALSE(CommonDesktopFolder().empty());
        ASSERT_FALSE(CommonProgramsFolder().empty());
    }
    void TearDown() override { ::CoUninitialize(); }

    std::wstring target_;
    std::wstring workingFolder_;
};

// Names map to ids through exact rows and prefix rows, matched case-sensitively. An earlier exact
// row beats a later prefix row, and 0 means no row matched.
TEST(ShortcutDescription, TableRowsExactAndPrefix) {
    const struct {
        const wchar_t* name;
        unsigned int id;
    } cases[] = {
        {L"Orva Hub", 338},
        {L"Orva Burn", 335},
        {L"Orva Score", 378},
        {L"Orva Cloud Sync", 379},
        {L"Orva Video", 331},              // prefix row, exact name
        {L"Orva Video 2025", 331},         // prefix row
        {L"Orva Video Editor", 329},       // the exact row before the prefix row wins
        {L"Orva Photo Tags", 339},         // prefix row, exact name
        {L"Orva Photo Tags Studio", 339},  // prefix row
        {L"Orva Hub 2", 0},                // exact rows do not match prefixes
        {L"orva hub", 0},                  // case-sensitive
        {L"Orva Vide", 0},
        {L"Orva", 0},
        {L"", 0},
    };
    for (const auto& c : cases) {
        // All names here are ASCII, so copying them char by char prints them readably in the
        // failure message.
        EXPECT_EQ(ShortcutDescriptionId(c.name), c.id) << std::string(c.name, c.name + wcslen(c.name));
        // GetShortcutDescription must return the resource text for the id that
        // ShortcutDescriptionId gives, or empty text for 0.
        const std::wstring expected = c.id == 0 ? std::wstring() : LoadResourceText(c.id);
        EXPECT_EQ(GetShortcutDescription(c.name), expected);
    }
}

TEST(ShortcutDescription, EveryRowHasAnEnglishText) {
    for (unsigned int id : {329u, 330u, 331u, 332u, 333u, 334u, 335u, 336u, 337u, 338u, 339u, 340u, 341u, 342u, 343u,
                            344u, 378u, 379u}) {
        // Each of these ids must load a non-empty text from the resources.
        EXPECT_FALSE(LoadResourceText(id).empty()) << id;
    }
}

TEST_F(Shortcuts, DesktopLinkReplacesAnOlderFileAndCarriesItsDescription) {
    const struct {
        const wchar_t* name;
        unsigned int descriptionId;
    } cases[] = {
        {L"Orva Hub", 338},
        {L"Orva Shortcut Test Without Row", 0},
    };
    for (const auto& c : cases) {
        CreatedPaths created;
        const std::wstring expectedPath = created.Add(PathJoin(CommonDesktopFolder(), std::wstring(c.name) + L".lnk"));
        // An older file of the same name that is not a link at all.
        UniqueFile older(::CreateFileW(expectedPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        // A plain empty file sits at the link's path. Creating the link must overwrite it, neither
        // failing nor choosing another name.
        ASSERT_TRUE(older.valid());
        // Closes the handle before the shortcut is written, since it was opened with no sharing.
        older.reset();

        // The returned path is the common Desktop folder joined with the name plus .lnk.
        EXPECT_EQ(CreateDesktopShortcut(workingFolder_, c.name, target_), expectedPath);
        const test::ShellLinkContents link = test::ReadShellLink(expectedPath);
        ASSERT_TRUE(link.loaded);
        EXPECT_EQ(_wcsicmp(link.target.c_str(), target_.c_str()), 0) << std::string(link.target.begin(), link.target.end());
        EXPECT_EQ(_wcsicmp(link.workingFolder.c_str(), workingFolder_.c_str()), 0);
        // A name with no table row gives a link with an empty description.
        EXPECT_EQ(link.description, c.descriptionId == 0 ? std::wstring() : LoadResourceText(c.descriptionId));
    }
}

TEST_F(Shortcuts, EmptyDestinationGivesNoLink) {
    // With the three middle arguments empty, CreateShortcut returns an empty path.
    EXPECT_TRUE(CreateShortcut(L"Orva Hub", target_, L"", L"", L"", workingFolder_).empty());
}

TEST_F(Shortcuts, StartMenuLinksWithAppUserModelProperties) {
    const wchar_t* const kActivator = L"{6A5B1C2D-3E4F-4A5B-8C9D-0E1F2A3B4C5D}";
    const struct {
        const char* label;
        const wchar_t* subFolder;
        const wchar_t* appUserModelId;
        const wchar_t* activatorId;
        bool logsSuccess;
    } cases[] = {
        {"sub-folder, id and activator", L"Orva Shortcut Test", L"Orva.Hub.Test", kActivator, true},
        {"no sub-folder, id only", L"", L"Orva.Hub.Test", L"", false},
        {"no properties", L"", L"", L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::LogCapture log;
        CreatedPaths created;
        std::wstring folder = CommonProgramsFolder();
        if (*c.subFolder != L'\0') {
            folder = PathJoin(folder, c.subFolder);
            // Deleted first, so a folder left by an earlier run cannot hide whether this call
            // creates it.
            DeleteTree(folder);
            created.Add(folder);  // removed last: the destructor goes in reverse
        }
        const std::wstring name = L"Orva Score";
        const std::wstring linkPath = created.Add(PathJoin(folder, name + L".lnk"));
        // After the call, no link of the same name may remain in the temp folder.
        const std::wstring tempLink = PathJoin(test::TempFolder(), name + L".lnk");

        ASSERT_TRUE(CreateStartMenuShortcut(workingFolder_, name, target_, c.subFolder, c.appUserModelId, c.activatorId));
        EXPECT_TRUE(FileExists(linkPath));
        EXPECT_FALSE(FileExists(tempLink));
        // Only the case with a sub-folder, an id and an activator logs the success line. The
        // id-only case must not log it.
        EXPECT_EQ(log.Has(L"Debug", L"Set AppUserModelID of StartMenu successfully!"), c.logsSuccess);

        const test::ShellLinkContents link = test::ReadShellLink(linkPath);
        ASSERT_TRUE(link.loaded);
        EXPECT_EQ(_wcsicmp(link.target.c_str(), target_.c_str()), 0);
        EXPECT_EQ(_wcsicmp(link.workingFolder.c_str(), workingFolder_.c_str()), 0);
        // Every Start menu link here is named for the row of id 378, so it carries that
        // description.
        EXPECT_EQ(link.description, LoadResourceText(378));
        // When the platform cannot read the id back from the link, the case prints a note instead
        // of failing.
        if (link.appUserModelIdReadable) {
            EXPECT_EQ(link.appUserModelId, c.appUserModelId);
        } else if (*c.appUserModelId != L'\0') {
            std::printf("[ note ] this Wine does not read AppUserModelID back from a link\n");
        }
        if (link.activatorReadable) {
            CLSID expected = {};
            ASSERT_TRUE(SUCCEEDED(::CLSIDFromString(kActivator, &expected)));
            EXPECT_TRUE(IsEqualGUID(link.activator, expected));
        }
    }
}

TEST_F(Shortcuts, InternetShortcutWithUrlAndIcon) {
    const struct {
        const char* label;
        const wchar_t* url;
        const wchar_t* iconFile;
        const wchar_t* expectedUrl;
        const wchar_t* expectedIconFile;
    } cases[] = {
        {"full URL and icon", L"https://orva.example/hub?from=installer", L"C:\\Orva\\Hub\\hub.ico",
         L"https://orva.example/hub?from=installer", L"C:\\Orva\\Hub\\hub.ico"},
        {"no icon file", L"https://orva.example/support", L"", L"https://orva.example/support", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CreatedPaths created;
        const std::wstring name = L"Orva Shortcut Test Link";
        const std::wstring path = created.Add(PathJoin(CommonDesktopFolder(), name + L".url"));
        {
            // An older .url file with an [Old] section. The new shortcut must replace the whole
            // file, so X must read back empty later on.
            UniqueFile older(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            ASSERT_TRUE(older.valid());
            DWORD written = 0;
            ::WriteFile(older.get(), "[Old]\r\nX=1\r\n", 12, &written, nullptr);
        }

        ASSERT_TRUE(CreateUrlShortcut(name, c.url, c.iconFile));
        ASSERT_TRUE(FileExists(path));
        EXPECT_EQ(test::InternetShortcutValue(path, L"URL"), c.expectedUrl);
        // Without an icon file, IconFile is not checked. IconIndex must be 0 in both cases.
        if (c.expectedIconFile) {
            EXPECT_EQ(test::InternetShortcutValue(path, L"IconFile"), c.expectedIconFile);
        }
        EXPECT_EQ(test::InternetShortcutValue(path, L"IconIndex"), L"0");
        wchar_t old[16] = {};
        ::GetPrivateProfileStringW(L"Old", L"X", L"", old, 16, path.c_str());
        // The default text is empty, so an empty result means the old section is gone from the
        // file.
        EXPECT_STREQ(old, L"");
    }
}

}  // namespace
}  // namespace orva

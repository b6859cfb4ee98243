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
#include "package/file_utils.h"
#include "package/shortcut_description.h"
#include "support/test_process.h"
#include "log_capture.h"
#include "ui/ui_strings.h"

namespace orva {
namespace {

constexpr GUID kFmtidAppUserModel = {0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}};
constexpr PROPERTYKEY kKeyAppUserModelId = {kFmtidAppUserModel, 5};
constexpr PROPERTYKEY kKeyToastActivatorClsid = {kFmtidAppUserModel, 26};
constexpr IID kIidPropertyStore = {0x886D8EEB, 0x8CF2, 0x4446, {0x8D, 0x02, 0xCD, 0xBA, 0x1D, 0xBD, 0xCF, 0x99}};

// What a saved link holds, read back through the shell link object.
struct LinkContents {
    bool loaded = false;
    std::wstring target;
    std::wstring workingFolder;
    std::wstring description;
    bool propertyStoreReadable = false;  // the AppUserModelID came back as text
    std::wstring appUserModelId;
    bool activatorReadable = false;
    CLSID activator = {};
};

LinkContents ReadLink(const std::wstring& path) {
    LinkContents contents;
    UniqueCom<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(link.put())))) {
        return contents;
    }
    UniqueCom<IPersistFile> file;
    if (FAILED(link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put())))) return contents;
    if (FAILED(file.get()->Load(path.c_str(), STGM_READ))) return contents;
    contents.loaded = true;
    wchar_t text[MAX_PATH * 2] = {};
    if (SUCCEEDED(link.get()->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) contents.target = text;
    text[0] = L'\0';
    if (SUCCEEDED(link.get()->GetWorkingDirectory(text, MAX_PATH))) contents.workingFolder = text;
    text[0] = L'\0';
    if (SUCCEEDED(link.get()->GetDescription(text, MAX_PATH * 2))) contents.description = text;

    UniqueCom<IPropertyStore> store;
    if (SUCCEEDED(link.get()->QueryInterface(kIidPropertyStore, reinterpret_cast<void**>(store.put())))) {
        PROPVARIANT value;
        PropVariantInit(&value);
        if (SUCCEEDED(store.get()->GetValue(kKeyAppUserModelId, &value)) && value.vt == VT_LPWSTR && value.pwszVal) {
            contents.propertyStoreReadable = true;
            contents.appUserModelId = value.pwszVal;
        }
        PropVariantClear(&value);
        PropVariantInit(&value);
        if (SUCCEEDED(store.get()->GetValue(kKeyToastActivatorClsid, &value)) && value.vt == VT_CLSID && value.puuid) {
            contents.activatorReadable = true;
            contents.activator = *value.puuid;
        }
        PropVariantClear(&value);
    }
    return contents;
}

std::wstring IniValue(const std::wstring& file, const wchar_t* key) {
    wchar_t value[1024] = {};
    ::GetPrivateProfileStringW(L"InternetShortcut", key, L"<missing>", value, 1024, file.c_str());
    return value;
}

// Removes every file and folder a test made in the common folders, also when the test fails.
class CreatedPaths {
public:
    CreatedPaths() = default;
    CreatedPaths(const CreatedPaths&) = delete;
    CreatedPaths& operator=(const CreatedPaths&) = delete;
    ~CreatedPaths() {
        for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) DeleteFileForce(*it);
    }
    const std::wstring& Add(const std::wstring& path) {
        paths_.push_back(path);
        return paths_.back();
    }

private:
    std::vector<std::wstring> paths_;
};

class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        target_ = GetExePath();
        workingFolder_ = GetExeFolder();
        ASSERT_FALSE(CommonDesktopFolder().empty());
        ASSERT_FALSE(CommonProgramsFolder().empty());
    }
    void TearDown() override { ::CoUninitialize(); }

    std::wstring target_;
    std::wstring workingFolder_;
};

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
        EXPECT_EQ(ShortcutDescriptionId(c.name), c.id) << std::string(c.name, c.name + wcslen(c.name));
        const std::wstring expected = c.id == 0 ? std::wstring() : LoadResourceText(c.id);
        EXPECT_EQ(GetShortcutDescription(c.name), expected);
    }
}

TEST(ShortcutDescription, EveryRowHasAnEnglishText) {
    for (unsigned int id : {329u, 330u, 331u, 332u, 333u, 334u, 335u, 336u, 337u, 338u, 339u, 340u, 341u, 342u, 343u,
                            344u, 378u, 379u}) {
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
        ASSERT_TRUE(older.valid());
        older.reset();

        EXPECT_EQ(CreateDesktopShortcut(workingFolder_, c.name, target_), expectedPath);
        const LinkContents link = ReadLink(expectedPath);
        ASSERT_TRUE(link.loaded);
        EXPECT_EQ(_wcsicmp(link.target.c_str(), target_.c_str()), 0) << std::string(link.target.begin(), link.target.end());
        EXPECT_EQ(_wcsicmp(link.workingFolder.c_str(), workingFolder_.c_str()), 0);
        EXPECT_EQ(link.description, c.descriptionId == 0 ? std::wstring() : LoadResourceText(c.descriptionId));
    }
}

TEST_F(Shortcuts, EmptyDestinationGivesNoLink) {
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
            DeleteTree(folder);
            created.Add(folder);  // removed last: the destructor goes in reverse
        }
        const std::wstring name = L"Orva Score";
        const std::wstring linkPath = created.Add(PathJoin(folder, name + L".lnk"));
        const std::wstring tempLink = PathJoin(test::TempFolder(), name + L".lnk");

        ASSERT_TRUE(CreateStartMenuShortcut(workingFolder_, name, target_, c.subFolder, c.appUserModelId, c.activatorId));
        EXPECT_TRUE(FileExists(linkPath));
        EXPECT_FALSE(FileExists(tempLink));
        EXPECT_EQ(log.Has(L"Debug", L"Set AppUserModelID of StartMenu successfully!"), c.logsSuccess);

        const LinkContents link = ReadLink(linkPath);
        ASSERT_TRUE(link.loaded);
        EXPECT_EQ(_wcsicmp(link.target.c_str(), target_.c_str()), 0);
        EXPECT_EQ(_wcsicmp(link.workingFolder.c_str(), workingFolder_.c_str()), 0);
        EXPECT_EQ(link.description, LoadResourceText(378));
        if (link.propertyStoreReadable) {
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
            UniqueFile older(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            ASSERT_TRUE(older.valid());
            DWORD written = 0;
            ::WriteFile(older.get(), "[Old]\r\nX=1\r\n", 12, &written, nullptr);
        }

        ASSERT_TRUE(CreateUrlShortcut(name, c.url, c.iconFile));
        ASSERT_TRUE(FileExists(path));
        EXPECT_EQ(IniValue(path, L"URL"), c.expectedUrl);
        if (c.expectedIconFile) {
            EXPECT_EQ(IniValue(path, L"IconFile"), c.expectedIconFile);
        }
        EXPECT_EQ(IniValue(path, L"IconIndex"), L"0");
        wchar_t old[16] = {};
        ::GetPrivateProfileStringW(L"Old", L"X", L"", old, 16, path.c_str());
        EXPECT_STREQ(old, L"");
    }
}

}  // namespace
}  // namespace orva

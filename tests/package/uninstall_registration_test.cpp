/*
 * Tests uninstall registration and removal in the 32-bit view of HKEY_LOCAL_MACHINE.
 * AddUninstallThreadProc writes an uninstall entry, a location-map value and the installer copy in
 * the installer's product folder. UninstallProduct later finds an entry the installer wrote, runs
 * the product's batch script with "uninstall", and deletes its folder and entry; the product
 * folder goes only with the last product. Each case builds its state inside scoped helpers:
 * UninstallEntries for the keys, InstallerProductFolder for the real product folder and
 * ScratchFolder for files. Further tests cover the worker's completion message, the pruning of
 * empty parent folders and the choice of path for a launch id.
 */
#include "package/uninstall_registration.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "flow/main_dlg_messages.h"
#include "package/install_worker.h"
#include "support/log_capture.h"
#include "base/file_utils.h"
#include "base/registry_utils.h"
#include "base/text_utils.h"
#include "config/uninstall_registry.h"
#include "base/version_utils.h"
#include "support/registry_fixture.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"

namespace orva {
namespace {

// Deletes a key of HKEY_LOCAL_MACHINE's 32-bit view with everything below it.
void DeleteMachineTree32(const std::wstring& parent, const std::wstring& name) {
    UniqueHKey key;
    // If the parent cannot be opened nothing happens, so clearing an absent entry is harmless.
    if (OpenMachineKey32(parent, KEY_ALL_ACCESS, key) == ERROR_SUCCESS) ::RegDeleteTreeW(key.get(), name.c_str());
}

// Creates the key in the 32-bit view if it is missing and writes a REG_SZ. The byte count includes
// the terminating NUL, so 6 characters give 14 bytes. Errors are ignored.
void SetMachineString32(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    UniqueHKey key;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                      key.put(), nullptr);
    ::RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// True when the key can be opened for reading in the 32-bit view.
bool KeyExists32(const std::wstring& path) {
    UniqueHKey key;
    return OpenMachineKey32(path, KEY_READ, key) == ERROR_SUCCESS;
}

// The values of an uninstall entry as texts (a DWORD as its decimal number).
std::map<std::wstring, std::wstring> EntryValues(const std::wstring& uninstallId) {
    std::map<std::wstring, std::wstring> result;
    UniqueHKey key;
    // A missing entry gives an empty map, so later lookups with [] read as empty texts.
    if (OpenMachineKey32(kUninstallKey + uninstallId, KEY_READ, key) != ERROR_SUCCESS) return result;
    // Enumerates by index until RegEnumValueW reports anything but success. The loop therefore
    // ends at ERROR_NO_MORE_ITEMS and also at any error.
    for (DWORD index = 0;; ++index) {
        wchar_t name[260];
        DWORD nameLength = 260;
        BYTE data[2048] = {};
        // Two bytes are held back from the zeroed buffer. Even a string that fills the rest
        // therefore ends in a wide NUL.
        DWORD bytes = sizeof(data) - 2;
        DWORD type = 0;
        if (::RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, data, &bytes) != ERROR_SUCCESS) break;
        if (type == REG_DWORD) {
            DWORD number = 0;
            std::memcpy(&number, data, sizeof(number));
            result[name] = std::to_wstring(number);
        } else {
            // Any other type is read as wide text up to its first NUL.
            result[name] = reinterpret_cast<const wchar_t*>(data);
        }
    }
    return result;
}

// Uninstall entries a test writes, deleted afterwards with their sub-keys.
class UninstallEntries {
public:
    // Clears the entries at construction too, so leftovers from an earlier failed run cannot
    // affect the test.
    explicit UninstallEntries(std::vector<std::wstring> ids) : ids_(std::move(ids)) { Clear(); }
    ~UninstallEntries() { Clear(); }
    UninstallEntries(const UninstallEntries&) = delete;
    UninstallEntries& operator=(const UninstallEntries&) = delete;

private:
    void Clear() {
        for (const std::wstring& id : ids_) DeleteMachineTree32(kUninstallKey, id);
    }
    std::vector<std::wstring> ids_;
};

// The real installer product folder of the prefix: emptied for the test, put back afterwards.
class InstallerProductFolder {
public:
    // Saves any existing installer copy and whether the folder's parent existed, then empties the
    // product folder for the test.
    InstallerProductFolder() : folder_(GetInstallerProductFolder()), copy_(PathJoin(folder_, kInstallerCopyName)) {
        hadCopy_ = ReadFileBytes(copy_, savedCopy_);
        hadParent_ = FolderExists(SplitParentLeaf(folder_).first);
        DeleteTree(folder_);
    }
    // Removes whatever the test left. It then writes the saved copy back into a freshly made
    // folder, or, when there was no copy and no parent before, tries to remove the parent.
    ~InstallerProductFolder() {
        DeleteTree(folder_);
        if (hadCopy_) {
            N_CreateFolder(folder_);
            UniqueFile file(::CreateFileW(copy_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            WriteAll(file.get(), savedCopy_.data(), static_cast<long>(savedCopy_.size()));
        } else if (!hadParent_) {
            ::RemoveDirectoryW(SplitParentLeaf(folder_).first.c_str());  // only when empty
        }
    }
    InstallerProductFolder(const InstallerProductFolder&) = delete;
    InstallerProductFolder& operator=(const InstallerProductFolder&) = delete;

    const std::wstring& folder() const { return folder_; }
    const std::wstring& copy() const { return copy_; }

private:
    std::wstring folder_;
    std::wstring copy_;
    bool hadCopy_ = false;
    bool hadParent_ = false;
    std::string savedCopy_;
};

std::string FileBytes(const std::wstring& path) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

// The installer's bytes with its fixed file version 3.0.2.25 raised to 4.0.2.25. The file holds
// other version resources too (embedded libraries): only the one of 3.0.2.25 is changed.
std::string NewerInstallerBytes() {
    std::string bytes = FileBytes(test::InstallerPath());
    // Signature, structure version 1.0, then the version 3.0 (MS) and 2.25 (LS).
    const char fixedInfo[] = {'\xBD', '\x04', '\xEF', '\xFE', '\x00', '\x00', '\x01', '\x00',
                              '\x00', '\x00', '\x03', '\x00', '\x19', '\x00', '\x02', '\x00'};
    // Finds the first place where the 16 bytes appear, and only that one is changed. A file
    // without them yields empty bytes, which the caller asserts against.
    const size_t at = bytes.find(std::string(fixedInfo, sizeof(fixedInfo)));
    if (at == std::string::npos) return std::string();
    // Only byte 10 of the match changes; the rest of the file stays as it was.
    bytes[at + 10] = '\x04';
    return bytes;
}

const wchar_t kProductId[] = L"Orva Uninstall Test Product";
const wchar_t kOtherId[] = L"Orva Uninstall Test Other";

// A main item gets display values, the location-map value and the installer copy. createUninstall
// false drops the display values, and a sub-action writes only the bare values.
TEST(AddUninstallThreadProc, ValuesFollowTheItemKind) {
    const struct {
        const char* name;
        bool mainItem;
        bool createUninstall;
        bool multiFolder;
        bool displayValues;
        bool inLocationMap;
    } cases[] = {
        {"main item", true, true, false, true, true},
        {"main item, multi-folder", true, true, true, true, true},
        {"main item with notuninstall", true, false, false, false, true},
        {"sub-action", false, true, false, false, false},
        {"sub-action, multi-folder", false, true, true, false, false},
    };
    for (const auto& c : cases) {
        test::RegisteredProducts registry;
        UninstallEntries entries({kProductId});
        InstallerProductFolder product;
        test::ScratchFolder scratch(L"uninstall-values");
        const std::wstring location = scratch / L"App";
        // The two files add up to 4100 bytes, one of them two folders deep, so the size count must
        // include nested files.
        scratch.Write(L"App\\readme.txt", std::string(1500, 'a'));
        scratch.Write(L"App\\data\\deep\\blob.bin", std::string(2600, 'b'));
        const std::wstring mainFile = location + L"\\App.exe";

        EXPECT_EQ(AddUninstallThreadProc(kProductId, L"Orva App", location, mainFile, c.mainItem, c.createUninstall,
                                         c.multiFolder),
                  0)
            << c.name;
        auto values = EntryValues(kProductId);
        EXPECT_EQ(values[L"InstallLocation"], location) << c.name;
        EXPECT_EQ(values[L"InstalledByOrvaInstaller"], L"1") << c.name << ": every entry says whose it is";
        // A missing MultiFolder reads as "-", so both an absent value that should be there and a
        // present value that should not fail.
        EXPECT_EQ(values.count(L"MultiFolder") ? values[L"MultiFolder"] : L"-", c.multiFolder ? L"1" : L"-")
            << c.name;
        EXPECT_EQ(values.count(L"DisplayName") == 1, c.displayValues) << c.name;
        if (c.displayValues) {
            const std::wstring uninstall = L"\"" + product.copy() + L"\" uninstall \"" + kProductId + L"\"";
            EXPECT_EQ(values[L"DisplayName"], L"Orva App") << c.name;
            EXPECT_EQ(values[L"DisplayIcon"], mainFile) << c.name;
            EXPECT_EQ(values[L"UninstallString"], uninstall) << c.name;
            EXPECT_EQ(values[L"QuietUninstallString"], uninstall + L" /silent") << c.name;
            EXPECT_EQ(values[L"DisplayVersion"], L"1.0") << c.name;  // the main file does not exist
            EXPECT_EQ(values[L"Publisher"], L"Orva AG") << c.name;
            EXPECT_EQ(values[L"NoModify"], L"1") << c.name;
            EXPECT_EQ(values[L"EstimatedSize"], L"4") << c.name;  // 4100 bytes / 1000
        } else {
            // Without display values, only InstallLocation and InstalledByOrvaInstaller remain,
            // plus MultiFolder for a multi-folder item.
            EXPECT_EQ(values.size(), c.multiFolder ? 3u : 2u) << c.name;
        }
        // The location map links the install folder to the id, and does so only for main items.
        RegistryValues map;
        ReadRegistryValues(kLocationMapKey, map);
        const RegistryValues expectedMap =
            c.inLocationMap ? RegistryValues{{location, kProductId}} : RegistryValues{};
        EXPECT_EQ(map, expectedMap) << c.name;
        // Only main items bring the installer copy.
        EXPECT_EQ(FileExists(product.copy()), c.mainItem) << c.name;
    }
}

// DisplayVersion is 1.0 for a missing main file, empty for a file without a version resource, and
// the file's version otherwise.
TEST(AddUninstallThreadProc, DisplayVersionOfTheMainFile) {
    const struct {
        const char* name;
        std::string mainFileBytes;  // empty: no main file
        std::wstring version;
    } cases[] = {
        {"missing main file", "", L"1.0"},
        {"no version resource", "not a program", L""},
        {"the installer", FileBytes(test::InstallerPath()), L"3.0.2.25"},
    };
    for (const auto& c : cases) {
        test::RegisteredProducts registry;
        UninstallEntries entries({kProductId});
        InstallerProductFolder product;
        test::ScratchFolder scratch(L"uninstall-version");
        const std::wstring mainFile = scratch / L"App\\App.exe";
        if (!c.mainFileBytes.empty()) scratch.Write(L"App\\App.exe", c.mainFileBytes);
        AddUninstallThreadProc(kProductId, L"Orva App", scratch / L"App", mainFile, true, true, false);
        EXPECT_EQ(EntryValues(kProductId)[L"DisplayVersion"], c.version) << c.name;
    }
}

TEST(AddUninstallThreadProc, InstallerCopyIsReplacedUnlessNewer) {
    // The test needs the installer's version block; empty bytes stop it here.
    const std::string newer = NewerInstallerBytes();
    ASSERT_FALSE(newer.empty());
    const struct {
        const char* name;
        std::string existing;  // empty: no copy yet
        bool replaced;
    } cases[] = {
        {"no copy yet", "", true},
        {"a copy without version", "old and broken", true},
        {"a copy of the same version", FileBytes(test::InstallerPath()), true},
        {"a newer copy", newer, false},
    };
    // A replaced copy holds the bytes of the running test executable, which is the file the
    // installer copies.
    const std::string running = FileBytes(GetExePath());
    for (const auto& c : cases) {
        test::RegisteredProducts registry;
        UninstallEntries entries({kProductId});
        InstallerProductFolder product;
        test::ScratchFolder scratch(L"uninstall-copy");
        if (!c.existing.empty()) {
            N_CreateFolder(product.folder());
            UniqueFile file(
                ::CreateFileW(product.copy().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            WriteAll(file.get(), c.existing.data(), static_cast<long>(c.existing.size()));
        }
        if (c.name == std::string("a newer copy")) {
            ASSERT_EQ(GetFileVersionString(product.copy()), L"4.0.2.25");
        }
        test::LogCapture log;
        AddUninstallThreadProc(kProductId, L"Orva App", scratch / L"App", scratch / L"App\\App.exe", true, true, false);
        // Exactly one of these two holds: the copy equals the running file when replaced, and the
        // old bytes otherwise.
        EXPECT_EQ(FileBytes(product.copy()) == running, c.replaced) << c.name;
        EXPECT_EQ(FileBytes(product.copy()) == c.existing, !c.replaced) << c.name;
        EXPECT_EQ(log.Has(L"Info", L"Copy OrvaInstall.exe succeusfully!"), c.replaced) << c.name;
        EXPECT_TRUE(log.Has(L"Debug", L"isMutiFolder: 0")) << c.name;
    }
}

TEST(UninstallProduct, WholeProductRunsItsScriptAndRemovesEverything) {
    const struct {
        const char* name;
        bool otherProduct;
    } cases[] = {
        {"the last product", false},
        {"another product stays", true},
    };
    for (const auto& c : cases) {
        test::RegisteredProducts registry;
        UninstallEntries entries({kProductId, kOtherId});
        InstallerProductFolder product;
        test::ScratchFolder scratch(L"uninstall-product");
        scratch.Write(L"keep.txt", "the scratch folder stays");
        const std::wstring location = scratch / L"Orva\\App";
        const std::wstring marker = scratch / L"script-ran.txt";
        // The batch script writes its first argument into the marker, so the marker shows the
        // script was called with "uninstall".
        scratch.Write(L"Orva\\App\\bin\\orvapack.bat", "@echo %1> \"" + WideToUtf8(marker) + "\"\r\n");
        scratch.Write(L"Orva\\App\\App.exe", "program");
        AddUninstallThreadProc(kProductId, L"Orva App", location, location + L"\\App.exe", true, true, false);
        if (c.otherProduct) {
            AddUninstallThreadProc(kOtherId, L"Orva Other", scratch / L"Other", scratch / L"Other\\o.exe", true, true,
                                   false);
        }
        ASSERT_TRUE(FileExists(product.copy())) << c.name;

        // An empty install folder asks for the whole product to be removed.
        EXPECT_EQ(UninstallProduct(kProductId, L""), 0u) << c.name;
        EXPECT_FALSE(KeyExists32(kUninstallKey + std::wstring(kProductId))) << c.name;
        EXPECT_EQ(FindUninstallIdByFolder(location), L"") << c.name;
        // echo writes a line ending after the argument, so only the first 9 characters are
        // compared.
        EXPECT_EQ(FileBytes(marker).substr(0, 9), "uninstall") << c.name;
        EXPECT_FALSE(FolderExists(location)) << c.name;
        EXPECT_FALSE(FolderExists(scratch / L"Orva")) << c.name;  // the empty parent went too
        EXPECT_TRUE(FileExists(scratch / L"keep.txt")) << c.name;
        // The installer's product folder goes only with the last product and remains while another
        // is registered.
        EXPECT_EQ(FolderExists(product.folder()), c.otherProduct) << c.name;
        EXPECT_EQ(GetInstallLocation(kOtherId), c.otherProduct ? scratch / L"Other" : L"") << c.name;
    }
}

TEST(UninstallProduct, SubItemRemovesOnlyItsFolder) {
    const struct {
        const char* name;
        std::vector<std::wstring> subFolders;  // relative to the scratch folder; none: no sub-item key
        const wchar_t* installFolder;          // relative; null: empty
        DWORD result;
        bool entryRemains;
        bool subFolderRemains;
    } cases[] = {
        {"the one sub-item", {L"Sub"}, L"Sub", 0, true, false},
        {"no sub-item key", {}, L"Sub", 1, true, true},
        {"two sub-items: whole product", {L"Sub", L"Sub2"}, L"Sub", 0, false, true},
        {"another folder: whole product", {L"Sub"}, L"Elsewhere", 0, false, true},
        {"no install folder: whole product", {L"Sub"}, nullptr, 0, false, true},
    };
    for (const auto& c : cases) {
        test::RegisteredProducts registry;
        UninstallEntries entries({kProductId});
        InstallerProductFolder product;
        test::ScratchFolder scratch(L"uninstall-subitem");
        scratch.Write(L"Main\\App.exe", "program");
        scratch.Write(L"Sub\\plugin.dll", "plugin");
        AddUninstallThreadProc(kProductId, L"Orva App", scratch / L"Main", scratch / L"Main\\App.exe", true, true,
                               false);
        for (const std::wstring& folder : c.subFolders) {
            // Each sub-item is a value under the entry's sub-item key, named by the folder's full
            // path, with empty data.
            SetMachineString32(kUninstallKey + std::wstring(kProductId) + kSubItemKeyName, scratch / folder, L"");
        }
        // Cases: only one sub-item matching the install folder removes just that folder. No
        // sub-item key fails. Two sub-items, another folder or no folder remove the whole product.
        const std::wstring installFolder = c.installFolder ? scratch / c.installFolder : std::wstring();

        const DWORD result = UninstallProduct(kProductId, installFolder);
        // Only zero against non-zero is compared.
        EXPECT_EQ(result != 0, c.result != 0) << c.name;
        EXPECT_EQ(KeyExists32(kUninstallKey + std::wstring(kProductId)), c.entryRemains) << c.name;
        EXPECT_EQ(FolderExists(scratch / L"Sub"), c.subFolderRemains) << c.name;
        EXPECT_EQ(FolderExists(scratch / L"Main"), c.entryRemains) << c.name;
        // After a sub-item is removed, its value is gone and the sub-item key holds no values.
        if (c.entryRemains && !c.subFolders.empty()) {
            RegistryValues left;
            ReadRegistryValues(kUninstallKey + std::wstring(kProductId) + kSubItemKeyName, left);
            EXPECT_TRUE(left.empty()) << c.name;
        }
    }
}

// A product registered by a sub-action has no location map value and no UninstallString of ours;
// its entry still says the installer wrote it, so the installer can remove it again.
TEST(UninstallProduct, AProductRegisteredAsASubActionIsRemoved) {
    test::RegisteredProducts registry;
    UninstallEntries entries({kProductId});
    InstallerProductFolder product;
    test::ScratchFolder scratch(L"uninstall-subaction");
    scratch.Write(L"Tool\\tool.exe", "tool");
    // mainItem false gives no location-map value and no installer copy. The entry's marker value
    // alone is enough for removal.
    AddUninstallThreadProc(kProductId, L"Orva Tool", scratch / L"Tool", scratch / L"Tool\\tool.exe", false, true, false);
    ASSERT_TRUE(KeyExists32(kUninstallKey + std::wstring(kProductId)));
    EXPECT_EQ(UninstallProduct(kProductId, L""), 0u);
    EXPECT_FALSE(KeyExists32(kUninstallKey + std::wstring(kProductId)));
    EXPECT_FALSE(FolderExists(scratch / L"Tool"));
}

TEST(UninstallProduct, UnknownOrEmptyIdFails) {
    test::RegisteredProducts registry;
    EXPECT_NE(UninstallProduct(L"Orva No Such Product", L""), 0u);
    EXPECT_NE(UninstallProduct(L"", L""), 0u);
    // Both ids fail with a non-zero code, and the empty id must leave the Uninstall key itself in
    // place.
    EXPECT_TRUE(KeyExists32(kUninstallKey));
}

// "/uninstall <id>" and the hub's uninstall command name any id. Only a product this installer
// registered is removed; for anything else the entry, its folder and the scripts in it are left
// alone and the removal reports "not found". Ids that a Win32 call would read as another key (a
// NUL, a "\\", a control character) are refused before any lookup.
TEST(UninstallProduct, RemovesOnlyWhatTheInstallerRegistered) {
    const std::wstring victimId = L"Orva Uninstall Test Victim";
    const struct {
        const char* name;
        std::wstring id;
        const wchar_t* uninstallString;  // of the victim's entry; %COPY% stands for the installer's copy
        DWORD result;
        bool victimRemoved;
    } cases[] = {
        {"another program's entry", victimId, L"\"C:\\Other\\uninst.exe\" /S", ERROR_FILE_NOT_FOUND, false},
        {"an entry without an uninstall string", victimId, nullptr, ERROR_FILE_NOT_FOUND, false},
        {"the installer's copy named elsewhere in the string", victimId,
         L"\"C:\\Other\\uninst.exe\" \"%COPY%\"", ERROR_FILE_NOT_FOUND, false},
        {"NUL: the Uninstall key itself", std::wstring(L"\0Orva", 5), nullptr, ERROR_INVALID_PARAMETER, false},
        {"NUL: the victim behind a registered-looking id", victimId + std::wstring(L"\0x", 2), nullptr,
         ERROR_INVALID_PARAMETER, false},
        {"a sub-key path", victimId + L"\\..", nullptr, ERROR_INVALID_PARAMETER, false},
        {"a trailing separator", L"\\", nullptr, ERROR_INVALID_PARAMETER, false},
        {"a control character", L"Orva\x01", nullptr, ERROR_INVALID_PARAMETER, false},
        {"an entry whose uninstall string starts the installer's copy", victimId, L"\"%COPY%\" uninstall \"x\"", 0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RegisteredProducts registry;
        UninstallEntries entries({victimId, kProductId});
        InstallerProductFolder product;
        test::ScratchFolder scratch(L"uninstall-victim");
        const std::wstring marker = scratch / L"script-ran.txt";
        scratch.Write(L"Victim\\orvapack.bat", "@echo %1> \"" + WideToUtf8(marker) + "\"\r\n");
        scratch.Write(L"Victim\\Victim.exe", "program");
        // The victim's entry is written directly, without InstalledByOrvaInstaller, the way
        // another program's entry would look.
        const std::wstring entry = kUninstallKey + victimId;
        SetMachineString32(entry, L"DisplayName", L"Victim");
        SetMachineString32(entry, L"InstallLocation", scratch / L"Victim");
        if (c.uninstallString != nullptr) {
            std::wstring text = c.uninstallString;
            const size_t at = text.find(L"%COPY%");
            // %COPY% is 6 characters long and is replaced by the installer copy's path.
            if (at != std::wstring::npos) text.replace(at, 6, product.copy());
            SetMachineString32(entry, L"UninstallString", text);
        }
        // A product of ours beside it must stay as well.
        scratch.Write(L"Ours\\App.exe", "program");
        AddUninstallThreadProc(kProductId, L"Orva App", scratch / L"Ours", scratch / L"Ours\\App.exe", true, true, false);

        test::LogCapture log;
        // Each case expects its exact code. ERROR_FILE_NOT_FOUND is for entries not the
        // installer's and ERROR_INVALID_PARAMETER for ids refused before any lookup. 0 comes only
        // when the string starts with the installer copy.
        EXPECT_EQ(UninstallProduct(c.id, L""), c.result);
        EXPECT_EQ(KeyExists32(entry), !c.victimRemoved);
        EXPECT_EQ(FolderExists(scratch / L"Victim"), !c.victimRemoved);
        EXPECT_EQ(FileExists(marker), c.victimRemoved) << "the victim's script ran";
        // No case may touch the Uninstall key or the product of ours registered beside the victim.
        EXPECT_TRUE(KeyExists32(kUninstallKey));
        EXPECT_EQ(GetInstallLocation(kProductId), scratch / L"Ours");
        EXPECT_TRUE(FolderExists(scratch / L"Ours"));
        if (c.result == ERROR_FILE_NOT_FOUND) {
            EXPECT_TRUE(log.Has(L"Error", L"uninstall id not registered by this installer, left alone: " + victimId));
        }
    }
}

TEST(UninstallThreadProc, PostsTheOutcome) {
    const struct {
        const char* name;
        bool registered;
        LPARAM lParam;
    } cases[] = {
        {"registered product", true, 0},
        {"unknown product", false, -1},
    };
    for (const auto& c : cases) {
        test::RegisteredProducts registry;
        UninstallEntries entries({kProductId});
        InstallerProductFolder product;
        test::ScratchFolder scratch(L"uninstall-thread");
        scratch.Write(L"App\\App.exe", "program");
        if (c.registered) {
            AddUninstallThreadProc(kProductId, L"Orva App", scratch / L"App", scratch / L"App\\App.exe", true, true,
                                   false);
        }
        // Allocated with new, as a thread start would pass it; the test does not delete it
        // afterwards.
        auto* start = new WorkerStart;  // no window: the message goes to this thread's queue
        start->doneMessage = WM_INSTALL_COMPLETE;
        start->input.action.install_data.uninstallId = kProductId;
        test::LogCapture log;
        UninstallThreadProc(start);
        MSG msg = {};
        // PM_REMOVE takes the completion message off this thread's queue. wParam is 0 in both
        // cases, and lParam is 0 for a registered product and -1 for an unknown one.
        ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_INSTALL_COMPLETE, WM_INSTALL_COMPLETE, PM_REMOVE)) << c.name;
        EXPECT_EQ(msg.wParam, 0u) << c.name;
        EXPECT_EQ(msg.lParam, c.lParam) << c.name;
        EXPECT_EQ(FolderExists(scratch / L"App"), !c.registered) << c.name;
        EXPECT_TRUE(log.Has(L"Debug", L"UninstallThreadProc Enter")) << c.name;
        EXPECT_TRUE(log.Has(L"Debug", L"UninstallThreadProc Leave")) << c.name;
    }
}

// Tracing the first case: c, b and a are empty and removed, which makes three, so Orva stays
// although it is empty too. For a missing file the count starts at its parent, so b, a and Orva
// go.
TEST(RemoveEmptyParentFolders, AtMostThreeEmptyOrvaFolders) {
    const struct {
        const char* name;
        const wchar_t* tree;   // folders made below the scratch folder
        const wchar_t* start;  // the path given
        const wchar_t* left;   // the deepest folder that remains
        const wchar_t* gone;   // the highest folder removed; null: none
    } cases[] = {
        {"three of four", L"Orva\\a\\b\\c", L"Orva\\a\\b\\c", L"Orva", L"Orva\\a"},
        {"a missing path starts at its parent", L"Orva\\a\\b", L"Orva\\a\\b\\gone.exe", L"", L"Orva"},
        {"not empty", L"Orva\\a\\b", L"Orva\\a", L"Orva\\a\\b", nullptr},
        {"no Orva in the path", L"X\\a", L"X\\a", L"X\\a", nullptr},
    };
    // The path test looks at the whole path, so the base folder's name must not hold "orva"
    // (test::ScratchFolder's does).
    struct Base {
        // The process id keeps the base folders of separate runs apart.
        std::wstring path = test::TempFolder() + L"\\parents-" + std::to_wstring(::GetCurrentProcessId());
        Base() { DeleteTree(path); }
        ~Base() { DeleteTree(path); }
        std::wstring operator/(const std::wstring& relative) const { return path + L"\\" + relative; }
    };
    for (const auto& c : cases) {
        Base base;
        // Either spelling in the base path would satisfy the name test on its own, so neither may
        // appear there.
        ASSERT_EQ(base.path.find(L"orva"), std::wstring::npos);
        ASSERT_EQ(base.path.find(L"Orva"), std::wstring::npos);
        N_CreateFolder(base / c.tree);
        RemoveEmptyParentFolders(base / c.start);
        // An empty left means the base folder itself.
        EXPECT_TRUE(FolderExists(*c.left ? base / c.left : base.path)) << c.name;
        if (c.gone != nullptr) {
            EXPECT_FALSE(FolderExists(base / c.gone)) << c.name;
        }
    }
}

// Among the key's values, each a file path with a time text, the newest existing file wins. Both
// date formats are parsed, unparsable times fall back to text order, and equal texts go to the
// later value.
TEST(GetApplicationPathByLaunchId, LatestRegistrationOfAnExistingFile) {
    const int launchId = 97531;
    const std::wstring key = kLaunchIdMapKey + std::to_wstring(launchId);
    struct Value {
        const wchar_t* file;
        bool exists;
        const wchar_t* time;
    };
    const struct {
        const char* name;
        std::vector<Value> values;
        const wchar_t* expected;  // null: empty text
    } cases[] = {
        {"two dates", {{L"a.exe", true, L"2024-01-05 10:00:00"}, {L"b.exe", true, L"2024-03-01 09:00:00"}}, L"b.exe"},
        {"earlier second", {{L"a.exe", true, L"2024-03-01 09:00:00"}, {L"b.exe", true, L"2024-01-05 10:00:00"}},
         L"a.exe"},
        // By time, where the text order says the opposite.
        {"month/day/year", {{L"a.exe", true, L"10/2/2024 0:00:00"}, {L"b.exe", true, L"9/1/2024 0:00:00"}}, L"a.exe"},
        {"mixed formats", {{L"a.exe", true, L"9/1/2023 9:00:00"}, {L"b.exe", true, L"2024-01-01 00:00:00"}},
         L"b.exe"},
        {"missing file ignored", {{L"a.exe", true, L"2024-01-05 10:00:00"}, {L"gone.exe", false, L"2025-01-01 00:00:00"}},
         L"a.exe"},
        {"unparsable: text order", {{L"a.exe", true, L"later"}, {L"b.exe", true, L"2024-01-05 10:00:00"}}, L"a.exe"},
        {"unparsable equal text: the later value", {{L"a.exe", true, L"x"}, {L"b.exe", true, L"x"}}, L"b.exe"},
        {"nothing exists", {{L"gone.exe", false, L"2024-01-05 10:00:00"}}, nullptr},
    };
    for (const auto& c : cases) {
        // Clears the launch id's sub-key before each case, so values from an earlier case cannot
        // win.
        DeleteMachineTree32(L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\orvapack",
                            std::to_wstring(launchId));
        test::ScratchFolder scratch(L"launch-id");
        for (const Value& v : c.values) {
            if (v.exists) scratch.Write(v.file, "program");
            // The value name is the full path and its data is the time text. Files marked as
            // missing are registered but never written.
            SetMachineString32(key, scratch / v.file, v.time);
        }
        EXPECT_EQ(GetApplicationPathByLaunchId(launchId), c.expected ? scratch / c.expected : L"") << c.name;
    }
    DeleteMachineTree32(L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\orvapack",
                        std::to_wstring(launchId));
    // With the key gone, the lookup gives empty text.
    EXPECT_EQ(GetApplicationPathByLaunchId(launchId), L"");
}

}  // namespace
}  // namespace orva

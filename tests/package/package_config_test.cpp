/*
 * Drives RunPackageConfig end to end. Each test writes a JSON document and encrypts it into
 * orvapack.bin with the packaging tool through EncryptedConfig. It then runs the document in
 * install or uninstall mode, with or without the register-type flag, and checks the real registry,
 * files, processes and the log lines collected by LogCapture. The PackageConfig fixture
 * initialises a single-threaded COM apartment and clears the test key in HKCU and in both HKLM
 * views before and after every test. Two tests call the action helpers CopyFrSdkFiles and
 * BrowserEmulationValue directly.
 */
#include "package/package_config.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "package/package_config_actions.h"
#include "base/version_utils.h"
#include "package_config_fixture.h"

namespace orva {
namespace {

// Every registry item these tests create lives under this sub-key, which CleanRegistry deletes in
// each view it touches.
constexpr wchar_t kTestKey[] = L"Software\\OrvaPackTests";

class PackageConfig : public ::testing::Test {
protected:
    // COM stays initialised for the whole test because the firewall items go through COM policy
    // objects; the CoUninitialize in TearDown balances this call.
    void SetUp() override {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CleanRegistry();
    }
    void TearDown() override {
        CleanRegistry();
        ::CoUninitialize();
    }

    static void CleanRegistry() {
        test::DeleteKeyTree(HKEY_CURRENT_USER, kTestKey);
        // Both WOW64 views of HKLM are cleared, since HKLM items land in the 32-bit view unless
        // they ask for the 64-bit one.
        test::DeleteKeyTree(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_32KEY);
        test::DeleteKeyTree(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_64KEY);
    }

    // The registry this test may touch, in every view it uses.
    static std::wstring Snapshot() {
        // The three dumps are joined with '|', so content that moves from one view to another
        // still changes the snapshot.
        return test::DumpKey(HKEY_CURRENT_USER, kTestKey, 0) + L"|" +
               test::DumpKey(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_32KEY) + L"|" +
               test::DumpKey(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_64KEY);
    }

    test::ScratchFolder folder_{L"package-config"};
};

TEST_F(PackageConfig, RegistryInstallThenUninstallLeavesTheRegistryAsItWas) {
    // The parents exist before, as the keys of an installed product's vendor would.
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, L"Keep", REG_SZ, L"k", 4);
    UniqueHKey created;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, created.put(),
                      nullptr);
    created.reset();
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY, nullptr, created.put(),
                      nullptr);
    created.reset();
    // The snapshot includes the pre-created parents. After uninstall they must still be there, and
    // everything the document added must be gone.
    const std::wstring before = Snapshot();

    // %app% expands the top-level variable, and %~dp0 expands to the configuration file's folder
    // with a trailing backslash. Root names are accepted long, short and in lower case. The last
    // two items have an empty path or no backslash and are logged as invalid.
    const std::wstring config = test::EncryptedConfig(folder_.path(), R"({
        "app": "OrvaPackTest",
        "registry": [
            {"path": "HKEY_CURRENT_USER\\Software\\OrvaPackTests\\%app%\\Sub", "data": "default value"},
            {"path": "HKCU\\Software\\OrvaPackTests\\%app%", "name": "Folder", "data": "%~dp0"},
            {"path": "hkcu\\Software\\OrvaPackTests\\%app%", "type": "REG_DWORD", "name": "Count", "data": 7.9},
            {"path": "HKLM\\Software\\OrvaPackTests\\View32", "name": "V", "data": "32"},
            {"path": "HKLM\\Software\\OrvaPackTests\\View64", "name": "V", "data": "64", "64key": true},
            {"path": "HKU\\Software\\OrvaPackTests\\Other", "name": "W", "data": "any other root is HKLM"},
            {"path": "HKCU\\Software\\OrvaPackTests\\Browser", "type": "REG_DWORD", "name": "orva.exe", "data": 1,
             "ieautomatic": true},
            {"path": "HKCU\\Software\\OrvaPackTests\\Binary", "type": "REG_BINARY", "name": "B", "data": "x"},
            {"path": "", "data": "no key path"},
            {"path": "NoBackslash", "data": "invalid key path"}
        ]
    })");
    test::LogCapture log;
    ASSERT_TRUE(RunPackageConfig(config, false, false));
    EXPECT_TRUE(log.Has(L"Info", L"Start to run config file: " + config + L", unInstall: false, registerType: false"));
    EXPECT_TRUE(log.Has(L"Info", L"Succeed to decrypt orvapack.bin, path: " + config));
    EXPECT_TRUE(log.Has(L"Info", L"start to work on handleRegistry"));
    EXPECT_TRUE(log.Has(L"Info", L"find one invalid registry item, no key path"));
    EXPECT_TRUE(log.Has(L"Info", L"find one invalid registry item, invalid key path"));
    EXPECT_TRUE(log.Has(L"Info", L"Run the config file successfully."));

    const std::wstring app = std::wstring(kTestKey) + L"\\OrvaPackTest";
    EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, app, L"Folder"), folder_.path() + L"\\");
    // The REG_DWORD data 7.9 is stored as 7; the fraction is dropped.
    EXPECT_EQ(test::ReadDword(HKEY_CURRENT_USER, app, L"Count"), 7u);
    EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, app + L"\\Sub", L""), L"default value");
    EXPECT_EQ(test::ReadString(HKEY_LOCAL_MACHINE, std::wstring(kTestKey) + L"\\View32", L"V", KEY_WOW64_32KEY), L"32");
    EXPECT_EQ(test::ReadString(HKEY_LOCAL_MACHINE, std::wstring(kTestKey) + L"\\View64", L"V", KEY_WOW64_64KEY), L"64");
    // With "64key" the value goes only to the 64-bit view; without it an HKLM item goes to the
    // 32-bit view.
    EXPECT_FALSE(test::KeyExists(HKEY_LOCAL_MACHINE, std::wstring(kTestKey) + L"\\View64", KEY_WOW64_32KEY));
    // The HKU item lands in HKLM's 32-bit view, which shows that an unrecognised root is treated
    // as HKLM.
    EXPECT_EQ(test::ReadString(HKEY_LOCAL_MACHINE, std::wstring(kTestKey) + L"\\Other", L"W", KEY_WOW64_32KEY),
              L"any other root is HKLM");
    // The expected emulation value is computed from the file version of the mshtml.dll found on
    // the search path, with the item's data 1 as the fallback.
    wchar_t mshtml[MAX_PATH] = {};
    ASSERT_NE(::SearchPathW(nullptr, L"mshtml.dll", nullptr, MAX_PATH, mshtml, nullptr), 0u);
    const std::wstring engine = GetFileVersionString(mshtml);
    EXPECT_EQ(test::ReadDword(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\Browser", L"orva.exe"),
              BrowserEmulationValue(engine, 1))
        << engine;
    // A REG_BINARY item is not written at all.
    EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\Binary", L"B"), L"<absent>");
    // config ends in "orvapack.bin", which is 12 characters, so the substring is the folder with
    // its trailing backslash; no plaintext document.json may remain there.
    EXPECT_FALSE(FileExists(config.substr(0, config.size() - 12) + L"document.json"));

    // Uninstalling the same document must restore exactly the snapshot taken before the install.
    ASSERT_TRUE(RunPackageConfig(config, true, false));
    EXPECT_TRUE(log.Has(L"Info", L"Start to run config file: " + config + L", unInstall: true, registerType: false"));
    EXPECT_EQ(Snapshot(), before);
    // Nothing of the decrypted copy is left beside the file.
    std::vector<std::wstring> copies;
    FindFiles(folder_.path(), L".json", 1, copies, false, false);
    EXPECT_TRUE(copies.empty());
}

// The remove field decides what uninstall deletes. 0 keeps the value, 1 deletes the key with its
// whole tree, and no field deletes only the named value. 2 deletes the value and here also the key
// it leaves empty.
TEST_F(PackageConfig, UninstallRemovesValuesKeysOrTreesAsAsked) {
    const std::wstring key = kTestKey;
    const auto set = [](const std::wstring& path, const wchar_t* name) {
        ::RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), name, REG_SZ, L"v", 4);
    };
    set(key + L"\\Keep", L"A");
    set(key + L"\\Tree", L"A");
    set(key + L"\\Tree\\Deep\\Deeper", L"B");
    set(key + L"\\Value", L"A");
    set(key + L"\\Value", L"Other");
    set(key + L"\\Emptied", L"A");
    set(key + L"\\HasChild", L"A");
    set(key + L"\\HasChild\\Child", L"C");

    const std::wstring config = test::EncryptedConfig(folder_.path(), R"({
        "registry": [
            {"path": "HKCU\\Software\\OrvaPackTests\\Keep", "name": "A", "remove": 0},
            {"path": "HKCU\\Software\\OrvaPackTests\\Tree", "name": "A", "remove": 1},
            {"path": "HKCU\\Software\\OrvaPackTests\\Value", "name": "A"},
            {"path": "HKCU\\Software\\OrvaPackTests\\Emptied", "name": "A", "remove": 2},
            {"path": "HKCU\\Software\\OrvaPackTests\\HasChild", "name": "A"},
            {"path": "HKCU\\Software\\OrvaPackTests\\Missing", "name": "A"}
        ]
    })");
    // The Missing key does not exist, and the run must still succeed.
    ASSERT_TRUE(RunPackageConfig(config, true, false));
    EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, key + L"\\Keep", L"A"), L"v");
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, key + L"\\Tree"));
    EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, key + L"\\Value", L"A"), L"<absent>");
    EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, key + L"\\Value", L"Other"), L"v");
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, key + L"\\Emptied"));
    // Without remove, HasChild keeps its sub-key and only loses value A.
    EXPECT_TRUE(test::KeyExists(HKEY_CURRENT_USER, key + L"\\HasChild\\Child"));
    EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, key + L"\\HasChild", L"A"), L"<absent>");
}

// Files that do not decrypt, or do not hold a JSON object, are refused with an Error line and
// nothing of them is applied; the decrypted copy is removed, a plain file is left alone.
TEST_F(PackageConfig, RefusesFilesThatAreNotAJsonObject) {
    // This item creates the Applied key, so the key's presence shows whether a case's document was
    // applied.
    const std::string registryItem = R"({"registry": [{"path": "HKCU\\Software\\OrvaPackTests\\Applied", "data": "x"}]})";
    // A null decryptLine means no decrypt line may be logged at all. ran is both the expected
    // return value and whether the Applied key appears.
    const struct {
        const char* name;
        const wchar_t* fileName;
        std::string content;
        bool encrypt;
        const wchar_t* decryptLine;  // null: the file is not decrypted
        bool ran;
    } cases[] = {
        {"random bytes", L"orvapack.bin", std::string("\x13\x37\x00\x42 not encrypted at all!!", 32), false,
         L"Failed to decrypt orvapack.bin", false},
        {"empty file", L"orvapack.bin", "", false, L"Failed to decrypt orvapack.bin", false},
        {"encrypted array", L"orvapack.bin", "[1, 2, 3]", true, L"Succeed to decrypt orvapack.bin", false},
        {"encrypted text that is no JSON", L"orvapack.bin", "registry = yes", true, L"Succeed to decrypt", false},
        {"name differs in case", L"OrvaPack.bin", registryItem, true, nullptr, false},
        {"plain JSON under another name", L"orvapack.json", registryItem, false, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a cleared registry and an empty case folder.
        CleanRegistry();
        const std::wstring sub = folder_ / L"case";
        DeleteTree(sub);
        N_CreateFolder(sub);
        std::wstring path = sub + L"\\" + c.fileName;
        if (c.encrypt) {
            // raw lets documents that are not JSON objects be encrypted anyway, so the runner
            // itself must refuse them.
            const std::wstring encrypted = test::EncryptedConfig(sub, c.content, true);
            // MoveFileW is tried first; when the case's name is already orvapack.bin, equal paths
            // also count as success.
            ASSERT_TRUE(::MoveFileW(encrypted.c_str(), path.c_str()) || encrypted == path);
        } else {
            test::WriteAllBytes(path, c.content);
        }
        test::LogCapture log;
        EXPECT_EQ(RunPackageConfig(path, false, true), c.ran);
        if (c.decryptLine != nullptr) {
            // Expected lines starting with "Failed" are looked up at level Error, all others at
            // Info.
            EXPECT_TRUE(log.Has(std::wstring(c.decryptLine).find(L"Failed") == 0 ? L"Error" : L"Info", c.decryptLine))
                << log.Text();
        } else {
            EXPECT_FALSE(log.Has(L"Info", L"decrypt orvapack.bin"));
        }
        // Every refused case, and only those, logs "Invalid config file" followed by its path.
        EXPECT_EQ(log.Has(L"Error", L"Invalid config file: " + path), !c.ran);
        EXPECT_EQ(test::KeyExists(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\Applied"), c.ran);
        EXPECT_TRUE(FileExists(path)) << "the configuration file itself stays";
        std::vector<std::wstring> copies;
        FindFiles(sub, L".json", 1, copies, false, false);
        // The only .json file left is the plain configuration itself in the orvapack.json case. A
        // decrypted copy of orvapack.bin never stays behind.
        EXPECT_EQ(copies.size(), std::wstring(c.fileName) == L"orvapack.json" ? 1u : 0u);
    }
    test::LogCapture log;
    // A path that does not exist returns false and logs an Info line.
    EXPECT_FALSE(RunPackageConfig(folder_ / L"missing\\orvapack.bin", false, false));
    EXPECT_TRUE(log.Has(L"Info", L"The config path is not exist."));
}

// An item whose path names a registry root would write at the root on install and delete a value
// (or the whole tree) of the root on uninstall; it is skipped with an Error line, and the other
// items still run. Only value writes and value removals are tried here: a regression must not be
// able to delete a root's tree in the test prefix.
TEST_F(PackageConfig, ItemsNamingARegistryRootAreSkipped) {
    // A value written directly at the root of HKCU; its survival proves no uninstall item reached
    // the root.
    const wchar_t kVictim[] = L"OrvaPackTestsRootVictim";
    ::RegSetKeyValueW(HKEY_CURRENT_USER, nullptr, kVictim, REG_SZ, L"v", 4);
    wchar_t publicFolder[MAX_PATH] = {};
    // hadPublic is zero when the variable was unset, and then it is not restored afterwards.
    const DWORD hadPublic = ::GetEnvironmentVariableW(L"public", publicFolder, MAX_PATH);
    ::SetEnvironmentVariableW(L"public", nullptr);  // "%public%" then expands to nothing

    // As JSON literals, these are: a trailing backslash, a doubled backslash,
    // backslash-space-backslash-space, the long root name, and two variables expanding to nothing
    // and to a backslash.
    const std::string spellings[] = {R"("HKCU\\")", R"("HKCU\\\\")", R"("HKCU\\ \\ ")", R"("HKEY_CURRENT_USER\\")",
                                     R"("HKCU\\%public%")", R"("HKCU\\%sep%")"};
    for (const std::string& spelling : spellings) {
        SCOPED_TRACE(spelling);
        // The literal is parsed as JSON only to get the decoded path for failure messages.
        const std::wstring path = Utf8ToWide(nlohmann::json::parse(spelling).get<std::string>());
        for (const bool uninstall : {false, true}) {
            // Uninstall tries remove 2 on the victim value, and install tries to write a new value
            // at the root. Each item is followed by a normal item under the test key.
            const std::string item = uninstall ? R"({"path": )" + spelling + R"(, "name": "OrvaPackTestsRootVictim", "remove": 2})"
                                               : R"({"path": )" + spelling + R"(, "name": "OrvaPackTestsRootWrite", "data": "x"})";
            const std::wstring config = test::EncryptedConfig(folder_.path(), R"({"sep": "\\", "registry": [)" + item +
                                                                                  R"(, {"path": "HKCU\\Software\\OrvaPackTests\\After", "data": "y"}]})");
            test::LogCapture log;
            // The run still succeeds, because a skipped item does not fail the document.
            ASSERT_TRUE(RunPackageConfig(config, uninstall, false));
            EXPECT_TRUE(log.Text().find(L"Error registry item names a registry root, skipped: ") != std::wstring::npos)
                << log.Text();
            EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, L"", kVictim), L"v");
            EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, L"", L"OrvaPackTestsRootWrite"), L"<absent>");
            // The other items still run: the value is written on install and removed on uninstall.
            EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\After", L""),
                      uninstall ? L"<absent>" : L"y")
                << WideToUtf8(path);
        }
    }
    // The environment variable and the root value are put back as they were before the test.
    if (hadPublic != 0) ::SetEnvironmentVariableW(L"public", publicFolder);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, nullptr, kVictim);
}

// A NUL in any text of the document (here one that would shorten a key path to HKCU\Software) makes
// the runner refuse the whole document.
TEST_F(PackageConfig, DocumentsWithANulTextAreRefused) {
    // Value A is the victim: any of these documents, cut short at its NUL, would delete it on
    // uninstall.
    const std::wstring key = std::wstring(kTestKey) + L"\\Victim";
    ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"A", REG_SZ, L"v", 4);
    // The NUL sits in a key path, a value name and a top-level variable name, in that order.
    const std::string documents[] = {
        R"({"registry": [{"path": "HKCU\\Software\\OrvaPackTests\\Victim\u0000\\Product", "remove": 1}]})",
        R"({"registry": [{"path": "HKCU\\Software\\OrvaPackTests\\Victim", "name": "A\u0000B", "remove": 2}]})",
        R"({"na\u0000me": "x", "registry": [{"path": "HKCU\\Software\\OrvaPackTests\\Victim", "remove": 1}]})",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        const std::wstring config = test::EncryptedConfig(folder_.path(), document);
        test::LogCapture log;
        // Uninstall mode is used so that any part of a document that ran would delete something.
        // Refusal returns false and leaves value A in place.
        EXPECT_FALSE(RunPackageConfig(config, true, false));
        EXPECT_TRUE(log.Has(L"Error", L"config file refused, a text holds a NUL character: " + config));
        EXPECT_EQ(test::ReadString(HKEY_CURRENT_USER, key, L"A"), L"v");
    }
}

// ftype and assoc run through the command processor without waiting: the test waits for HKCR.
TEST_F(PackageConfig, FileTypesFollowTheRegisterTypeFlagOnInstallAndAlwaysGoOnUninstall) {
    // The file type name is built from prekey, the extension without its dot, and postkey, joined
    // with dots. "OrvaPackTests" + "orvatest1" + "Document" gives the type checked below.
    const std::wstring program = folder_ / L"Orva Viewer.exe";
    nlohmann::json document = {
        {"registertype",
         {{{"extensions", {".orvatest1"}}, {"prekey", "OrvaPackTests"}, {"postkey", "Document"},
           {"path", WideToUtf8(program)}}}}};
    const std::wstring config = test::EncryptedConfig(folder_.path(), document.dump());
    const std::wstring type = L"OrvaPackTests.orvatest1.Document";

    test::LogCapture log;
    ASSERT_TRUE(RunPackageConfig(config, false, false));
    // With the register-type flag false, install skips the registertype section entirely.
    EXPECT_FALSE(log.Has(L"Info", L"start to work on handleRegisterType"));

    ASSERT_TRUE(RunPackageConfig(config, false, true));
    EXPECT_TRUE(log.Has(L"Info", L"start to work on handleRegisterType"));
    // The extension's default value must name the type, and the type's open command must hold the
    // program path and a quoted "%1".
    EXPECT_TRUE(test::WaitUntil([&] {
        return test::ReadString(HKEY_CLASSES_ROOT, L".orvatest1", L"").find(type) != std::wstring::npos;
    })) << test::ReadString(HKEY_CLASSES_ROOT, L".orvatest1", L"");
    EXPECT_TRUE(test::WaitUntil([&] {
        return test::ReadString(HKEY_CLASSES_ROOT, type + L"\\shell\\open\\command", L"").find(program) !=
               std::wstring::npos;
    })) << test::ReadString(HKEY_CLASSES_ROOT, type + L"\\shell\\open\\command", L"");
    EXPECT_NE(test::ReadString(HKEY_CLASSES_ROOT, type + L"\\shell\\open\\command", L"").find(L"\"%1\""),
              std::wstring::npos);

    // Uninstall runs "ftype <type>=" and "assoc <extension>=". Wine's command processor cannot
    // delete a file type ("No open command associated with file type"), so only the association
    // is checked here and the type is removed by the test.
    ASSERT_TRUE(RunPackageConfig(config, true, false));
    // Uninstall runs with the flag false and still removes the association.
    EXPECT_TRUE(test::WaitUntil([&] { return test::ReadString(HKEY_CLASSES_ROOT, L".orvatest1", L"") == L"<absent>"; }));
    test::DeleteKeyTree(HKEY_CLASSES_ROOT, type);
}

// The command phases run in install or uninstall mode: before and after, in array order.
TEST_F(PackageConfig, CommandPhasesRunTheirCommandsInTheirMode) {
    // doomed is a folder holding a nested file. fileremove must delete it and doomedFile, and must
    // tolerate the path that does not exist.
    const std::wstring doomed = folder_.path() + L"\\doomed";
    // One capture spans both runs, so later checks also see the lines logged during the install
    // run.
    test::LogCapture log;
    folder_.Write(L"doomed\\sub\\file.txt", "x");
    const std::wstring doomedFile = folder_.Write(L"doomed.txt", "x");
    // "CMD" runs even in upper case, while "unknown" runs nothing. The entries "" and 5, and the
    // empty data array, neither stop later commands nor fail the run.
    nlohmann::json document = {
        {"beforeinstall", {{{"name", "cmd"}, {"data", {"echo before>%~dp0beforeinstall.txt"}}}}},
        {"afterinstall",
         {{{"name", "CMD"}, {"data", {"echo after>%~dp0afterinstall.txt", "", 5}}},
          {{"name", "fileremove"}, {"data", {WideToUtf8(doomed), WideToUtf8(doomedFile), "%~dp0missing.txt"}}},
          {{"name", "unknown"}, {"data", {"echo no>%~dp0unknown.txt"}}},
          {{"name", "cmd"}, {"data", nlohmann::json::array()}}}},
        {"beforeuninstall", {{{"name", "cmd"}, {"data", {"echo before>%~dp0beforeuninstall.txt"}}}}},
        {"afteruninstall", {{{"name", "cmd"}, {"data", {"exit 3"}}}}},
    };
    const std::wstring config = test::EncryptedConfig(folder_.path(), document.dump());

    ASSERT_TRUE(RunPackageConfig(config, false, false));
    EXPECT_TRUE(log.Has(L"Info", L"start to work on handleBeforeOrAfterCmds, keyName: beforeinstall"));
    EXPECT_TRUE(log.Has(L"Info", L"start to work on handleBeforeOrAfterCmds, keyName: afterinstall"));
    EXPECT_FALSE(log.Has(L"Info", L"keyName: beforeuninstall"));
    EXPECT_TRUE(FileExists(folder_ / L"beforeinstall.txt"));
    EXPECT_TRUE(FileExists(folder_ / L"afterinstall.txt"));
    EXPECT_FALSE(FileExists(folder_ / L"beforeuninstall.txt"));
    EXPECT_FALSE(FileExists(folder_ / L"unknown.txt"));
    EXPECT_FALSE(FolderExists(doomed));
    EXPECT_FALSE(FileExists(doomedFile));
    // Each cmd entry runs as cmd /c with its text quoted and %~dp0 expanded, and the exit code is
    // logged.
    EXPECT_TRUE(log.Has(L"Info", L"run cmd: /c \"echo before>" + folder_.path() + L"\\beforeinstall.txt\", ret: 0"))
        << log.Text();

    // Uninstall runs beforeuninstall and afteruninstall. The exit code 3 is logged but does not
    // fail the run.
    ASSERT_TRUE(RunPackageConfig(config, true, false));
    EXPECT_TRUE(FileExists(folder_ / L"beforeuninstall.txt"));
    EXPECT_TRUE(log.Has(L"Info", L"run cmd: /c \"exit 3\", ret: 3"));
}

// A copy of a program of the prefix runs under a name of its own, and "taskkill" ends it.
TEST_F(PackageConfig, TaskkillEndsProcessesByTheirModuleName) {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring probe = folder_ / L"OrvaKillProbe.exe";
    // notepad.exe is copied under a name of its own so that taskkill can only match the probe.
    ASSERT_TRUE(::CopyFileW((std::wstring(system) + L"\\notepad.exe").c_str(), probe.c_str(), FALSE));
    test::TestProcess running = test::TestProcess::Start(probe, L"");
    ASSERT_TRUE(running.started());
    ::Sleep(500);
    // After half a second the probe must still be running before the configuration runs.
    ASSERT_FALSE(running.WaitForExit(0).has_value());

    test::LogCapture log;
    const std::wstring config = test::EncryptedConfig(folder_.path(), R"({
        "beforeinstall": [{"name": "taskkill", "data": ["orvakillprobe.exe"]}],
        "afterinstall": [{"name": "taskkill", "data": ["OrvaKillProbe.exe"]}]
    })");
    // beforeinstall names the probe in lower case and must not match it. afterinstall uses the
    // exact case and ends it, with exit code 0 expected.
    ASSERT_TRUE(RunPackageConfig(config, false, false));
    const std::optional<int> code = running.WaitForExit(5000);
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(log.Has(L"Debug", L"Terminal Orva Application = OrvaKillProbe.exe"));
    EXPECT_FALSE(log.Has(L"Debug", L"Terminal Orva Application = orvakillprobe.exe")) << "names are case-sensitive";
}

// uninstallmsi finds the uninstall string by display name (32-bit view) and runs msiexec with
// "/quiet"; the products here are not installed, so msiexec answers 1605 (unknown product).
TEST_F(PackageConfig, UninstallMsiRunsTheWindowsInstallerCommand) {
    const std::wstring uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    // The value sizes count the terminator: (length + 1) * 2 bytes.
    const auto entry = [&](const wchar_t* id, const wchar_t* name, const wchar_t* command) {
        UniqueHKey key;
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, (uninstall + id).c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY,
                          nullptr, key.put(), nullptr);
        ::RegSetValueExW(key.get(), L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                         static_cast<DWORD>((wcslen(name) + 1) * 2));
        ::RegSetValueExW(key.get(), L"UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(command),
                         static_cast<DWORD>((wcslen(command) + 1) * 2));
    };
    // Both entries go to the 32-bit view of the Uninstall key, where uninstallmsi looks them up by
    // DisplayName.
    entry(L"OrvaPackTestMsi", L"Orva Pack Test MSI", L"MsiExec.exe /X{0F5EE0B5-2D4A-4E5F-9C3B-1A2B3C4D5E6F}");
    entry(L"OrvaPackTestExe", L"Orva Pack Test EXE", L"C:\\Orva\\uninstall.exe /S");

    test::LogCapture log;
    const std::wstring config = test::EncryptedConfig(folder_.path(), R"({
        "beforeuninstall": [{"name": "uninstallmsi", "data": [
            "Orva Pack Test MSI", "Orva Pack Test EXE", "Not Installed At All",
            "{0F5EE0B5-2D4A-4E5F-9C3B-1A2B3C4D5E6F}"]}]
    })");
    ASSERT_TRUE(RunPackageConfig(config, true, false));
    // The entries are removed before the assertions, so a failed check leaves none of them behind.
    test::DeleteKeyTree(HKEY_LOCAL_MACHINE, uninstall + L"OrvaPackTestMsi", KEY_WOW64_32KEY);
    test::DeleteKeyTree(HKEY_LOCAL_MACHINE, uninstall + L"OrvaPackTestExe", KEY_WOW64_32KEY);
    // The entry whose uninstall string holds MsiExec is run, and 1605 is msiexec's answer for a
    // product that is not installed.
    EXPECT_TRUE(log.Has(L"Info", L"uninstallMSI Orva Pack Test MSI, exit code: 1605")) << log.Text();
    // An entry whose uninstall string lacks MsiExec.exe is logged and not run.
    EXPECT_TRUE(log.Has(L"Info", L"Cannot find uninstall string including MsiExec.exe, "));
    // A display name with no entry produces no uninstallMSI line.
    EXPECT_FALSE(log.Has(L"Info", L"uninstallMSI Not Installed At All"));
    // A product code in braces is run through msiexec as well.
    EXPECT_TRUE(log.Has(L"Info", L"uninstallMSI {0F5EE0B5-2D4A-4E5F-9C3B-1A2B3C4D5E6F}, exit code: 1605"));
}

// COM servers: registered through regsvr32 (our test DLL writes the key
// HKCU\Software\OrvaTests\TestServer when registered), unregistered and deleted on uninstall.
TEST_F(PackageConfig, Regsvr32RegistersOnInstallAndUnregistersAndDeletesOnUninstall) {
    constexpr wchar_t kServerKey[] = L"Software\\OrvaTests\\TestServer";
    test::DeleteKeyTree(HKEY_CURRENT_USER, kServerKey);
    const std::wstring server = folder_ / L"bin\\orva_test_dll.dll";
    N_CreateFolder(folder_ / L"bin");
    ASSERT_TRUE(::CopyFileW(test::BuildPathFromEnv("ORVA_TEST_DLL").c_str(), server.c_str(), FALSE));

    test::LogCapture log;
    // %bin% expands a variable itself built from %~dp0. "64bitosonly" does not prevent
    // registration here, and the item with an empty path is logged as invalid.
    const std::wstring config = test::EncryptedConfig(folder_.path(), R"({
        "bin": "%~dp0bin",
        "regsvr32": [
            {"path": "%bin%\\orva_test_dll.dll", "64bitosonly": true, "removefile": true},
            {"path": ""}
        ]
    })");
    ASSERT_TRUE(RunPackageConfig(config, false, false));
    EXPECT_TRUE(log.Has(L"Info", L"find one invalid regsvr32 item, no path"));
    EXPECT_TRUE(test::WaitUntil([&] { return test::ReadString(HKEY_CURRENT_USER, kServerKey, L"Path") == server; }))
        << test::ReadString(HKEY_CURRENT_USER, kServerKey, L"Path") << log.Text();
    EXPECT_TRUE(FileExists(server)) << "kept on install";

    // regsvr32 runs without being waited for: the test waits until the DLL is unloaded again
    // before the uninstall deletes it.
    ASSERT_TRUE(test::WaitUntil([&] {
        // Opening with DELETE access and no sharing succeeds only when no other handle to the file
        // is open, that is once regsvr32 has released the DLL.
        UniqueFile open(::CreateFileW(server.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        return open.valid();
    }));
    // Unregistered before the file is deleted.
    ASSERT_TRUE(RunPackageConfig(config, true, false));
    // The file is gone and the DLL's key has been removed, which shows it was unregistered before
    // deletion.
    EXPECT_FALSE(FileExists(server));
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, kServerKey));

    // The "regsvr32" phase command registers (never unregisters) existing files in any phase.
    ASSERT_TRUE(::CopyFileW(test::BuildPathFromEnv("ORVA_TEST_DLL").c_str(), server.c_str(), FALSE));
    const std::wstring phase = test::EncryptedConfig(folder_.path(), R"({
        "beforeuninstall": [{"name": "regsvr32", "data": ["%~dp0bin\\orva_test_dll.dll", "%~dp0bin\\missing.dll"]}]
    })");
    // The run is in uninstall mode, yet the phase command registers anyway, and the missing DLL is
    // passed over without failing the run.
    ASSERT_TRUE(RunPackageConfig(phase, true, false));
    EXPECT_TRUE(test::WaitUntil([&] { return test::ReadString(HKEY_CURRENT_USER, kServerKey, L"Path") == server; }));
    // Waiting again frees the file before cleanup; the result is not checked.
    test::WaitUntil([&] {
        UniqueFile open(::CreateFileW(server.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        return open.valid();
    });
    test::DeleteKeyTree(HKEY_CURRENT_USER, kServerKey);
}

// Wine's firewall objects exist, but its rule collection keeps nothing: the runner's calls and
// log lines are what can be checked here.
TEST_F(PackageConfig, FirewallRulesAreAddedAndRemovedThroughThePolicyObjects) {
    test::LogCapture log;
    const std::wstring config = test::EncryptedConfig(folder_.path(), R"({
        "firewall": [
            {"name": "Orva Pack Test", "path": "%~dp0Orva Pack Test.exe"},
            {"name": "", "path": "C:\\x.exe"},
            {"name": "No Path", "path": ""}
        ]
    })");
    // The COM policy and rule objects must be created. Items with an empty name or path are only
    // logged as invalid.
    ASSERT_TRUE(RunPackageConfig(config, false, false));
    EXPECT_TRUE(log.Has(L"Info", L"start to work on handleFireWall"));
    EXPECT_TRUE(log.Has(L"Info", L"AddApplicationToFirewallExceptionList Name:Orva Pack Test, Path:" + folder_.path() +
                                     L"\\Orva Pack Test.exe"));
    EXPECT_TRUE(log.Has(L"Info", L"find one invalid netsh item, no name"));
    EXPECT_TRUE(log.Has(L"Info", L"find one invalid netsh item, no path"));
    EXPECT_FALSE(log.Has(L"Info", L"Failed to create NetFwPolicy2")) << log.Text();
    EXPECT_FALSE(log.Has(L"Info", L"Failed to create NetFwRule")) << log.Text();

    ASSERT_TRUE(RunPackageConfig(config, true, false));
    EXPECT_TRUE(log.Has(L"Info", L"RemoveApplicationToFirewallExceptionList Orva Pack Test"));

    // The helpers refuse an empty name or path directly and return false.
    EXPECT_FALSE(AddApplicationToFirewallExceptionList(L"", L"C:\\x.exe"));
    EXPECT_FALSE(AddApplicationToFirewallExceptionList(L"x", L""));
    EXPECT_FALSE(RemoveApplicationToFirewallExceptionList(L""));
}

// Services through sc and net. Wine's sc knows "create", "description" and "delete" but not
// "config", and the service binary here is no service, so "net Start" fails: those show in the
// log as the commands' exit codes.
TEST_F(PackageConfig, ServicesAreCreatedAndDeletedThroughScAndNet) {
    // sc create writes the service under this HKLM key, so it shows what was created.
    constexpr wchar_t kServiceKey[] = L"System\\CurrentControlSet\\Services\\OrvaPackTestSvc";
    test::LogCapture log;
    const std::wstring config = test::EncryptedConfig(folder_.path(), R"({
        "service": [
            {"servicename": "OrvaPackTestSvc", "binpath": "%~dp0OrvaService.exe", "displayname": "Orva Pack Test",
             "starttype": "demand", "description": "Made by the package configuration tests"},
            {"servicename": "", "binpath": "C:\\x.exe"}
        ]
    })");
    ASSERT_TRUE(RunPackageConfig(config, false, false));
    EXPECT_TRUE(log.Has(L"Info", L"start to work on handleService"));
    EXPECT_TRUE(log.Has(L"Info", L"find one invalid service item, no name"));
    // ImagePath holds the expanded binpath without quotes.
    EXPECT_EQ(test::ReadString(HKEY_LOCAL_MACHINE, kServiceKey, L"ImagePath"), folder_.path() + L"\\OrvaService.exe");
    EXPECT_EQ(test::ReadString(HKEY_LOCAL_MACHINE, kServiceKey, L"Description"),
              L"Made by the package configuration tests");
    // binPath= carries the expanded path in quotes, nested inside the quotes cmd /c puts around
    // the whole command.
    EXPECT_TRUE(log.Has(L"Info", L"run cmd: /c \"sc create OrvaPackTestSvc binPath= \"" + folder_.path() +
                                     L"\\OrvaService.exe\"\", ret: 0"))
        << log.Text();
    // The sc config and net Start lines are checked for presence only, whatever their exit codes.
    EXPECT_TRUE(log.Has(L"Info", L"run cmd: /c \"sc config OrvaPackTestSvc DisplayName= \"Orva Pack Test\"\", ret: "));
    EXPECT_TRUE(log.Has(L"Info", L"run cmd: /c \"sc config OrvaPackTestSvc start= demand\", ret: "));
    EXPECT_TRUE(log.Has(L"Info", L"run cmd: /c \"net Start OrvaPackTestSvc\", ret: "));
    // The binary is not a real service, so starting it must not return 0.
    EXPECT_FALSE(log.Has(L"Info", L"net Start OrvaPackTestSvc\", ret: 0"));

    // Uninstall stops the service and then deletes it; the delete returns 0 and removes the key.
    ASSERT_TRUE(RunPackageConfig(config, true, false));
    EXPECT_TRUE(log.Has(L"Info", L"run cmd: /c \"net stop OrvaPackTestSvc\", ret: "));
    EXPECT_TRUE(log.Has(L"Info", L"run cmd: /c \"sc delete OrvaPackTestSvc\", ret: 0"));
    EXPECT_FALSE(test::KeyExists(HKEY_LOCAL_MACHINE, kServiceKey));
}

// CopyFrSdkFiles copies source i onto destination i only when both lists have the same length, and
// skips any pair whose source does not exist.
TEST(PackageConfigActions, CheckFrSdkCopiesOnlyWithMatchingListsAndExistingSources) {
    test::ScratchFolder folder(L"frsdk");
    const std::wstring a = folder.Write(L"fallback\\a.dll", "fallback a");
    const std::wstring target = folder.Write(L"app\\a.dll", "original a");
    {
        test::LogCapture log;
        // Two sources against one destination is logged as an invalid item, and nothing is copied.
        CopyFrSdkFiles({a, folder / L"fallback\\missing.dll"}, {target});
        EXPECT_TRUE(log.Has(L"Info", L"invalid checkfrsdk item"));
        EXPECT_EQ(test::ReadAllBytes(target), "original a");
    }
    // With equal lengths, a.dll overwrites the target, and the pair with a missing source leaves
    // app\b.dll uncreated.
    CopyFrSdkFiles({a, folder / L"fallback\\missing.dll"}, {target, folder / L"app\\b.dll"});
    EXPECT_EQ(test::ReadAllBytes(target), "fallback a");
    EXPECT_FALSE(FileExists(folder / L"app\\b.dll"));
}

// A major version from 7 to 11 gives major * 1000, so "10.0.9200.16384" gives 10000. Majors 6 and
// 12 give 11000, and an empty version gives the fallback argument, here 42.
TEST(PackageConfigActions, BrowserEmulationValueFollowsTheEngineMajorVersion) {
    const struct {
        const wchar_t* version;
        DWORD value;
    } cases[] = {
        {L"7.0.6000.16386", 7000}, {L"8.0.7600.16385", 8000}, {L"9.0.8112.16421", 9000},
        {L"10.0.9200.16384", 10000}, {L"11.0.9600.18817", 11000}, {L"6.0.2900.2180", 11000},
        {L"12.0.1.0", 11000}, {L"", 42},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowserEmulationValue(c.version, 42), c.value) << c.version;
}

}  // namespace
}  // namespace orva

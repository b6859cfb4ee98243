// The packaging tool, orvapack.exe, run as its users run it.
#include <windows.h>

#include <gtest/gtest.h>

#include "package/package_config_crypto.h"
#include "package_config_fixture.h"

namespace orva {
namespace {

TEST(Orvapack, EncryptAndDecryptRoundTripWithTheInstallersKey) {
    test::ScratchFolder folder(L"orvapack-crypt");
    const std::string document = "{\"name\": \"Orva \xC3\xA9\", \"registry\": []}";
    const std::wstring source = folder.Write(L"document.json", document);
    N_CreateFolder(folder / L"out");

    std::string output;
    ASSERT_EQ(test::RunOrvapack(L"encrypt \"" + source + L"\" \"" + (folder / L"out") + L"\"", &output), 0) << output;
    const std::string encrypted = test::ReadAllBytes(folder / L"out\\orvapack.bin");
    // The encrypted file's length must be a multiple of 16 bytes, and the plaintext key "registry"
    // must not appear anywhere in it.
    EXPECT_EQ(encrypted.size() % 16, 0u);
    EXPECT_EQ(encrypted.find("registry"), std::string::npos);
    std::string plain;
    // DecryptPackageConfig is the decryption the installer itself uses, so this check ties the
    // tool's output format to the runner's input format.
    ASSERT_TRUE(DecryptPackageConfig(encrypted, plain)) << "the installer reads what the tool writes";
    EXPECT_EQ(plain, document);

    // Decrypting to a named file must give back the original bytes exactly.
    ASSERT_EQ(test::RunOrvapack(L"decrypt \"" + (folder / L"out\\orvapack.bin") + L"\" \"" + (folder / L"back.json") + L"\""),
              0);
    EXPECT_EQ(test::ReadAllBytes(folder / L"back.json"), document);
    // With no destination argument the decrypted text goes to the tool's output, which RunOrvapack
    // captures together with standard error.
    EXPECT_EQ(test::RunOrvapack(L"decrypt \"" + (folder / L"out\\orvapack.bin") + L"\"", &output), 0);
    EXPECT_EQ(output, document);

    // Refused: a document that is no JSON object, a file that does not decrypt, wrong arguments.
    const std::wstring array = folder.Write(L"array.json", "[1, 2]");
    // Exit code 1 means the input was refused, and a rejected document must leave no output file
    // behind.
    EXPECT_EQ(test::RunOrvapack(L"encrypt \"" + array + L"\" \"" + (folder / L"array.bin") + L"\"", &output), 1);
    EXPECT_NE(output.find("is not a JSON object"), std::string::npos) << output;
    EXPECT_FALSE(FileExists(folder / L"array.bin"));
    EXPECT_EQ(test::RunOrvapack(L"decrypt \"" + source + L"\"", &output), 1);
    EXPECT_NE(output.find("does not decrypt"), std::string::npos) << output;
    // Exit code 2 means the arguments were wrong, either a missing path or an unknown verb, after
    // which the usage text naming "orvapack encrypt" is printed.
    EXPECT_EQ(test::RunOrvapack(L"encrypt", &output), 2);
    EXPECT_EQ(test::RunOrvapack(L"unknown", &output), 2);
    EXPECT_NE(output.find("orvapack encrypt"), std::string::npos) << "usage is shown";
}

// "check" validates a document against the known sections, keys and value types. It prints one
// line per problem, prefixed with its JSON Pointer path, and exits 1. With no problems it exits 0
// and prints ": ok".
TEST(Orvapack, CheckReportsUnknownKeysAndWrongTypesWithTheirPaths) {
    test::ScratchFolder folder(L"orvapack-check");
    const std::wstring clean = folder.Write(L"clean.json", R"({
        "version": 3, "top": "%ProgramData%\\Orva",
        "registry": [{"path": "HKCU\\Software\\Orva", "type": "REG_DWORD", "name": "n", "data": 1, "64key": true}],
        "regsvr32": [{"path": "%top%\\a.dll", "removefile": true}],
        "afterinstall": [{"name": "cmd", "data": ["echo ok"]}]
    })");
    std::string output;
    EXPECT_EQ(test::RunOrvapack(L"check \"" + clean + L"\"", &output), 0) << output;
    EXPECT_NE(output.find(": ok"), std::string::npos) << output;

    const std::wstring broken = folder.Write(L"broken.json", R"({
        "registry": [{"path": "HKCU\\X", "64key": "yes", "colour": "red", "type": "REG_QWORD"}, "not an item"],
        "firewall": {"name": "x"},
        "services": [],
        "regsvr32": [{"removefile": 1}],
        "beforeinstall": [{"name": "copy", "data": ["a", 2]}, {"name": "checkfrsdk", "data": ["a", "b"], "todata": ["c"]}],
        "a/b": null
    })");
    EXPECT_EQ(test::RunOrvapack(L"check \"" + broken + L"\"", &output), 1);
    // Each expected line pins one rule. For example, the top-level key "a/b" is reported as
    // "/a~1b" because JSON Pointer escapes '/' as "~1". Likewise, "checkfrsdk" with two data
    // entries but one todata entry is flagged on todata.
    for (const char* line : {
             "/registry/0/64key: expected a boolean, found a text",
             "/registry/0/colour: unknown key",
             "/registry/0/type: unknown type \"REG_QWORD\"",
             "/registry/1: expected an object, found a text",
             "/firewall: a section must be an array, found an object",
             "/services: unknown section",
             "/regsvr32/0/removefile: expected a boolean, found a number",
             "/regsvr32/0/path: missing",
             "/beforeinstall/0/name: unknown command \"copy\"",
             "/beforeinstall/0/data/1: expected a text, found a number",
             "/beforeinstall/1/todata: \"checkfrsdk\" needs as many destinations",
             "/a~1b: null defines no variable",
         }) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }

    // An encrypted file is checked after decryption.
    const std::wstring encrypted = test::EncryptedConfig(folder.path(), R"({"firewall": [{"name": "x"}]})");
    EXPECT_EQ(test::RunOrvapack(L"check \"" + encrypted + L"\"", &output), 1);
    EXPECT_NE(output.find("/firewall/0/path: missing"), std::string::npos) << output;
    // Text that is not JSON at all also gives exit code 1.
    EXPECT_EQ(test::RunOrvapack(L"check \"" + folder.Write(L"text.json", "no json") + L"\"", &output), 1);
}

// Items that would write at a registry root, or delete its tree on uninstall, are reported; so is
// a text with a NUL, for which the runner refuses the whole document.
TEST(Orvapack, CheckReportsRegistryRootsAndNulTexts) {
    test::ScratchFolder folder(L"orvapack-check-roots");
    const std::wstring roots = folder.Write(L"roots.json", R"({
        "sep": "\\", "sub": "Software\\Orva",
        "registry": [
            {"path": "HKCU\\", "remove": 1},
            {"path": "HKLM\\\\ ", "name": "n", "data": "x"},
            {"path": "HKCU\\%sep%", "remove": 1},
            {"path": "HKCU\\%runtimeonly%", "remove": 1},
            {"path": "HKCU\\%sub%", "remove": 1},
            {"path": "HKEY_CURRENT_USER\\Software\\Orva", "remove": 1}
        ]
    })");
    std::string output;
    // Items 0 to 3 all reduce to a bare root: a trailing backslash, a doubled backslash followed
    // by a space, a variable holding only a backslash, and a variable the document never defines.
    // Items 4 and 5 reach a sub-key, through a variable or the long root name, and must not be
    // reported.
    EXPECT_EQ(test::RunOrvapack(L"check \"" + roots + L"\"", &output), 1);
    for (const char* line : {"/registry/0/path: names a registry root", "/registry/1/path: names a registry root",
                             "/registry/2/path: names a registry root", "/registry/3/path: names a registry root"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
    for (const char* line : {"/registry/4/path", "/registry/5/path"}) {
        EXPECT_EQ(output.find(line), std::string::npos) << line << "\n" << output;
    }

    const std::wstring nul = folder.Write(L"text-with-nul.json", R"({"registry": [{"path": "HKCU\\Software\u0000\\X"}]})");
    EXPECT_EQ(test::RunOrvapack(L"check \"" + nul + L"\"", &output), 1);
    EXPECT_NE(output.find("a text holds a NUL character"), std::string::npos) << output;
}

// "plan" reads an installer .ini without running anything and prints the steps it would take. The
// options /os 10 and /64 set the Windows version and bitness the plan assumes, printed as
// "windows: 10, 64-bit".
TEST(Orvapack, PlanPrintsTheActionsOfAnInstallerConfiguration) {
    test::ScratchFolder folder(L"orvapack-plan");
    const std::wstring ini = folder.Write(L"OrvaInstaller.ini",
                                          "[setup]\r\n"
                                          "productionname=Orva Test Suite\r\n"
                                          "[action1]\r\n"
                                          "filename=OrvaApp.zip\r\n"
                                          "url=https://downloads.example.com/OrvaApp.zip\r\n"
                                          "uninstallid=OrvaApp\r\n"
                                          "displayname=Orva App\r\n"
                                          "mainfile=OrvaApp.exe\r\n");
    std::string output;
    EXPECT_EQ(test::RunOrvapack(L"plan \"" + ini + L"\" /os 10 /64", &output), 0) << output;
    for (const char* text : {"product: Orva Test Suite", "windows: 10, 64-bit", "download package",
                             "url: https://downloads.example.com/OrvaApp.zip", "install package", "uninstall id: OrvaApp",
                             "finish"}) {
        EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    }
    // A configuration path that does not exist gives exit code 1.
    EXPECT_EQ(test::RunOrvapack(L"plan \"" + (folder / L"missing.ini") + L"\"", &output), 1);
}

// The line of the output that starts with `label`, without it; empty text when there is none.
std::string LineAfter(const std::string& output, const std::string& label) {
    // The search includes the preceding newline, so a label on the very first line of output, or
    // one that only occurs in the middle of a line, is not found.
    const size_t at = output.find("\n" + label);
    if (at == std::string::npos) return std::string();
    // For output "x\nsignature: intact\r\n" and label "signature: ", at is 1 and start is 13. The
    // line runs up to the next '\n' and becomes "intact" once the '\r' is dropped. When no '\n'
    // follows, the count is huge and substr stops at the end.
    const size_t start = at + 1 + label.size();
    std::string line = output.substr(start, output.find('\n', start) - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The build signs the installer and the relaunch probe's forms (tests/CMakeLists.txt).
TEST(Orvapack, VerifyPrintsWhetherTheSignatureIsIntactAndWhoSigned) {
    std::string output;
    ASSERT_EQ(test::RunOrvapack(L"verify \"" + test::BuildPathFromEnv("ORVA_INSTALLER_EXE") + L"\"", &output), 0)
        << output;
    EXPECT_EQ(LineAfter(output, "signature: "), "intact") << output;
    const std::string installerKey = LineAfter(output, "publisher key SHA-256: ");
    // A SHA-256 digest is 32 bytes, printed as 64 hex digits. This key is the reference that each
    // probe below is compared against.
    ASSERT_EQ(installerKey.size(), 64u) << output;

    const std::wstring probes = test::BuildPathFromEnv("ORVA_SIGNATURE_FIXTURES");
    ASSERT_FALSE(probes.empty()) << "ORVA_SIGNATURE_FIXTURES names no folder";
    // Each case gives the expected exit code and "signature:" text. A null signer means no
    // "signer: " line may appear at all, an empty signer means the line's text is not compared,
    // and installersKey says whether the publisher key must equal the installer's.
    const struct {
        const wchar_t* file;
        int exitCode;
        const char* signature;
        const char* signer;    // null: no signer line
        bool installersKey;
    } cases[] = {
        {L"same-publisher.exe", 0, "intact", "", true},
        {L"other-publisher.exe", 0, "intact", "Orva Other Test Publisher", false},
        {L"unsigned.exe", 1, "not signed", nullptr, false},
        {L"changed-byte.exe", 1, "changed after signing (TRUST_E_BAD_DIGEST)", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.file));
        EXPECT_EQ(test::RunOrvapack(L"verify \"" + probes + L"\\" + c.file + L"\"", &output), c.exitCode) << output;
        EXPECT_EQ(LineAfter(output, "signature: "), c.signature) << output;
        if (c.signer == nullptr) {
            EXPECT_EQ(output.find("signer: "), std::string::npos) << output;
            continue;
        }
        if (*c.signer != '\0') EXPECT_EQ(LineAfter(output, "signer: "), c.signer) << output;
        // The publisher key must equal the installer's exactly for the cases marked true, so
        // "other-publisher.exe" must show a different key.
        EXPECT_EQ(LineAfter(output, "publisher key SHA-256: ") == installerKey, c.installersKey) << output;
    }
    // A missing file gives exit code 1, while verify with no path at all is a usage error and
    // gives exit code 2.
    EXPECT_EQ(test::RunOrvapack(L"verify \"" + probes + L"\\missing.exe\"", &output), 1);
    EXPECT_EQ(test::RunOrvapack(L"verify", &output), 2);
}

}  // namespace
}  // namespace orva

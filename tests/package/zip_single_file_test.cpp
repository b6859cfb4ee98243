/*
 * Tests the single-entry zip helpers. RunFileFromZip extracts a matching entry to a scratch folder
 * and runs it, and GetZipFileVersion reads the version resource of an extracted entry.
 * ReadFirstZipEntry unpacks the first entry of an archive held in memory, and CreateZip packs
 * files under their bare names. Archives are built with test::WriteZip, and ReadEntries reads them
 * back through minizip's wide-character Win32 file functions. The tests also check that each
 * helper's scratch folder is gone afterwards and that a very long installer id leaves other files
 * in the temporary folder untouched.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <minizip/iowin32.h>

#include "base/installer_options.h"
#include "archive_fixtures.h"
#include "base/file_utils.h"
#include "base/text_utils.h"
#include "package/zip_archive.h"
#include "support/scoped_environment.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"

namespace orva {
namespace {

// Joins the test process's temporary folder and a relative path with a backslash.
std::wstring TempPath(const std::wstring& relative) { return test::TempFolder() + L"\\" + relative; }

// The scratch folders of RunFileFromZip and GetZipFileVersion.
std::wstring RunScratch() { return TempPath(L"OrvaInstaller\\" + Options().installerId + L"\\temp"); }
// The order differs from RunScratch: here "temp" comes before the installer id, while RunScratch
// puts it after.
std::wstring VersionScratch() { return TempPath(L"OrvaInstaller\\temp\\" + Options().installerId); }

// orvapack.exe is a program of ours with known exit codes: 2 without arguments, 0 for "help".
TEST(RunFileFromZip, RunsTheLastMatchingEntryAndRemovesItsScratchFolder) {
    // The program's path comes from the environment variable ORVA_ORVAPACK_EXE; an unset variable
    // or unreadable file yields empty bytes and stops the test.
    const std::string program = test::ReadAllBytes(test::BuildPathFromEnv("ORVA_ORVAPACK_EXE"));
    ASSERT_FALSE(program.empty()) << "ORVA_ORVAPACK_EXE";
    test::ScratchFolder root(L"run-from-zip");
    const std::wstring archive = root / L"package.zip";
    // The entry lies under Product/bin and is named mysetup.exe, yet the calls below find it by
    // "setup.exe", so the match is not on the whole entry path.
    ASSERT_TRUE(test::WriteZip(archive, {{"Product/readme.txt", "r"}, {"Product/bin/mysetup.exe", program}}));

    EXPECT_EQ(RunFileFromZip(archive, L"setup.exe", L""), 2);
    // The upper-case name finds the same entry, so matching ignores case.
    EXPECT_EQ(RunFileFromZip(archive, L"SETUP.EXE", L"help"), 0);
    EXPECT_FALSE(FolderExists(RunScratch()));

    // Both a name that matches nothing and a missing archive give -1, and neither leaves a scratch
    // folder.
    EXPECT_EQ(RunFileFromZip(archive, L"other.exe", L"help"), -1);
    EXPECT_FALSE(FolderExists(RunScratch()));
    EXPECT_EQ(RunFileFromZip(root / L"missing.zip", L"setup.exe", L""), -1);
    EXPECT_FALSE(FolderExists(RunScratch()));

    // A program that could not be written completely is not started.
    std::string damaged;
    {
        const std::wstring stored = root / L"stored.zip";
        // The third field keeps the program's bytes readable in the archive, which the search
        // below needs.
        ASSERT_TRUE(test::WriteZip(stored, {{"setup.exe", program, true}}));
        damaged = test::ReadAllBytes(stored);
        const size_t code = damaged.find("This program");
        ASSERT_NE(code, std::string::npos);
        // Changing one letter of the program text makes its CRC fail, so extraction fails and
        // RunFileFromZip gives -1 without starting it.
        damaged[code] = 't';
        test::WriteAllBytes(stored, damaged);
        EXPECT_EQ(RunFileFromZip(stored, L"setup.exe", L"help"), -1);
    }
    EXPECT_FALSE(FolderExists(RunScratch()));
}

TEST(GetZipFileVersion, ReadsTheVersionOfAProgramInsideThePackage) {
    const std::string installer = test::ReadAllBytes(test::InstallerPath());
    ASSERT_FALSE(installer.empty());
    test::ScratchFolder root(L"zip-version");
    const std::wstring archive = root / L"package.zip";
    // The "App/" folder entry with no content must not disturb the lookup by file name.
    ASSERT_TRUE(test::WriteZip(archive, {{"App/", ""}, {"App/OrvaInstaller.exe", installer}, {"App/a.txt", "a"}}));

    EXPECT_EQ(GetZipFileVersion(archive, L"orvainstaller.exe"), L"3.0.2.25");
    EXPECT_FALSE(FolderExists(VersionScratch()));
    // The text file extracts but has no version resource, so the result is empty, as for an entry
    // that is missing.
    EXPECT_EQ(GetZipFileVersion(archive, L"a.txt"), L"") << "no version resource";
    EXPECT_EQ(GetZipFileVersion(archive, L"missing.exe"), L"");
    EXPECT_FALSE(FolderExists(VersionScratch()));
}

// An install id so long that the scratch folders lie beyond MAX_PATH: each is still a folder of
// the call's own, and the temporary folder keeps what other programs put there.
TEST(GetZipFileVersion, ALongInstallIdLeavesTheTemporaryFolderAlone) {
    // Both programs are needed: one to read a version from and one to run.
    const std::string installer = test::ReadAllBytes(test::InstallerPath());
    const std::string program = test::ReadAllBytes(test::BuildPathFromEnv("ORVA_ORVAPACK_EXE"));
    ASSERT_FALSE(installer.empty());
    ASSERT_FALSE(program.empty()) << "ORVA_ORVAPACK_EXE";
    test::ScratchFolder root(L"zip-long-id");
    const std::wstring archive = root / L"package.zip";
    ASSERT_TRUE(test::WriteZip(archive, {{"App/OrvaInstaller.exe", installer}, {"App/setup.exe", program}}));

    test::ScratchFolder temp(L"zip-long-id-temp");
    // Canary files include one inside OrvaInstaller\temp, the parent of the version scratch
    // folder, so a cleanup that deleted the parent instead of its own subfolder would show.
    const std::wstring others[] = {temp.Write(L"OtherApp\\autosave.docx", "keep"), temp.Write(L"canary.txt", "keep"),
                                   temp.Write(L"OrvaInstaller\\temp\\canary.txt", "keep")};
    // TMP and TEMP both point at the scratch folder, so every temporary path of the calls falls
    // inside it.
    const test::ScopedEnvironment tmp(L"TMP", temp.path());
    const test::ScopedEnvironment tempVariable(L"TEMP", temp.path());
    const std::wstring savedId = Options().installerId;
    // 230 characters push both scratch paths past MAX_PATH.
    MutableOptions().installerId = std::wstring(230, L'i');

    EXPECT_EQ(GetZipFileVersion(archive, L"orvainstaller.exe"), L"3.0.2.25");
    // Windows starts no program from a path longer than MAX_PATH: what counts is what stays.
    RunFileFromZip(archive, L"setup.exe", L"help");
    // The id is restored before the checks, which are non-fatal EXPECTs, so later tests see the
    // original id.
    MutableOptions().installerId = savedId;
    for (const std::wstring& other : others) EXPECT_TRUE(FileExists(other)) << WideToUtf8(other);
    // Nothing is extracted straight into the temporary folder.
    EXPECT_FALSE(FileExists(temp / L"App\\OrvaInstaller.exe")) << "nothing is unpacked into the folder itself";
}

TEST(ReadFirstZipEntry, ReturnsTheFirstEntryOfAnArchiveInMemory) {
    test::ScratchFolder root(L"zip-memory");
    const std::wstring path = root / L"memory.zip";

    // The same file path is rewritten for each variant, and its bytes are kept in memory after
    // each write.
    ASSERT_TRUE(test::WriteZip(path, {{"licence.rtf", "0123456789"}, {"second.rtf", "second"}}));
    const std::string archive = test::ReadAllBytes(path);
    ASSERT_TRUE(test::WriteZip(path, {{"empty.rtf", ""}, {"second.rtf", "second"}}));
    const std::string emptyFirst = test::ReadAllBytes(path);
    ASSERT_TRUE(test::WriteZip(path, {{"licence.rtf", "0123456789abcdef", true}}));
    std::string damaged = test::ReadAllBytes(path);
    // The third field keeps the content readable, so overwriting its first byte with 'X' breaks
    // only the CRC.
    damaged[damaged.find("0123456789")] = 'X';
    ASSERT_TRUE(test::WriteZip(path, {{"licence.rtf", test::Payload(100000, 'l')}}));
    std::string cut = test::ReadAllBytes(path);
    // Removing 1000 bytes from the middle of a 100000-byte entry leaves the archive truncated.
    cut.erase(cut.size() / 2, 1000);

    const struct {
        const char* name;
        std::string bytes;
        bool found;
        std::string content;
    } cases[] = {
        {"first entry of ten bytes", archive, true, "0123456789"},
        {"empty first entry", emptyFirst, true, ""},
        {"not an archive", "just some text that is no zip archive at all", false, ""},
        {"wrong CRC", damaged, false, ""},
        {"bytes missing", cut, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 12345 so that a failing call is seen to reset the length to 0.
        unsigned long length = 12345;
        const std::unique_ptr<unsigned char[]> block = ReadFirstZipEntry(c.bytes.data(), c.bytes.size(), length);
        EXPECT_EQ(block != nullptr, c.found);
        if (block) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.get()), length), c.content);
        } else {
            EXPECT_EQ(length, 0u);
        }
    }
    unsigned long length = 0;
    // Null data fails even with a non-zero size.
    EXPECT_EQ(ReadFirstZipEntry(nullptr, 10, length), nullptr);
}

// An entry as read back: its name decoded from UTF-8, its content, and the date from its zip
// header.
struct EntryInfo {
    std::wstring name;
    std::string content;
    tm_unz date;
};

// Returns an empty vector when the archive cannot be opened. For each entry, the content buffer is
// sized from the header's uncompressed size. unzCloseCurrentFile reports a CRC error if the bytes
// read do not match, so every entry's integrity is checked as it is read.
std::vector<EntryInfo> ReadEntries(const std::wstring& archive) {
    std::vector<EntryInfo> entries;
    zlib_filefunc64_def functions = {};
    fill_win32_filefunc64W(&functions);
    unzFile zip = unzOpen2_64(archive.c_str(), &functions);
    if (zip == nullptr) return entries;
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
        unz_file_info64 info = {};
        char name[256] = {};
        // The name buffer holds at most 255 bytes plus the terminator.
        unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
        // The name is converted from UTF-8, so the non-ASCII file name can only match if CreateZip
        // stores names as UTF-8.
        EntryInfo entry{Utf8ToWide(name), std::string(static_cast<size_t>(info.uncompressed_size), '\0'), info.tmu_date};
        unzOpenCurrentFile(zip);
        if (!entry.content.empty()) unzReadCurrentFile(zip, &entry.content[0], static_cast<unsigned>(entry.content.size()));
        EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << "CRC of " << name;
        entries.push_back(entry);
    }
    unzClose(zip);
    return entries;
}

TEST(CreateZip, PacksFilesUnderTheirNamesWithTheirDates) {
    test::ScratchFolder root(L"create-zip");
    const std::wstring a = root.Write(L"logs\\a.txt", "first log");
    const std::wstring b = root.Write(L"logs\\sub\\b.log", test::Payload(30000, 'b'));
    const std::wstring cyrillic = root.Write(L"\u0436\u0443\u0440\u043D\u0430\u043B.log", "utf-8 name");
    // Noon local time, so that the date cannot shift across a day boundary.
    {
        // 6 May 2024 at 12:00 local time; the third field is the day of the week, which is not
        // used when building a time.
        SYSTEMTIME local = {2024, 5, 0, 6, 12, 0, 0, 0};
        FILETIME localTime = {};
        FILETIME utc = {};
        ::SystemTimeToFileTime(&local, &localTime);
        ::LocalFileTimeToFileTime(&localTime, &utc);
        UniqueFile file(::CreateFileW(a.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        // Only the last-write time is set, and this is the time expected in the entry's header.
        ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &utc));
    }
    const std::wstring archive = root / L"report.zip";
    // A file already at the archive path must be replaced, not appended to.
    root.Write(L"report.zip", "an older file that is replaced");

    // The missing file still yields 0 and an empty entry; entries keep only the file name, so
    // logs\sub\b.log becomes b.log.
    EXPECT_EQ(CreateZip(archive, {a, b, root / L"missing.txt", cyrillic}), 0);
    const std::vector<EntryInfo> entries = ReadEntries(archive);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, L"a.txt");
    EXPECT_EQ(entries[0].content, "first log");
    EXPECT_EQ(entries[0].date.tm_year, 2024u);
    // tm_unz counts months from 0, so May is 4.
    EXPECT_EQ(entries[0].date.tm_mon, 4u);
    EXPECT_EQ(entries[0].date.tm_mday, 6u);
    EXPECT_EQ(entries[0].date.tm_hour, 12u);
    EXPECT_EQ(entries[1].name, L"b.log");
    EXPECT_EQ(entries[1].content, test::Payload(30000, 'b'));
    EXPECT_EQ(entries[2].name, L"missing.txt") << "a file that cannot be opened leaves an empty entry";
    EXPECT_EQ(entries[2].content, "");
    EXPECT_EQ(entries[3].name, L"\u0436\u0443\u0440\u043D\u0430\u043B.log");

    // A folder that does not exist gives -1.
    EXPECT_EQ(CreateZip(root / L"no\\such\\folder\\report.zip", {a}), -1);
}

}  // namespace
}  // namespace orva

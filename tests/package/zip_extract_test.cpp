/*
 * Tests ExtractZip, which lists an archive's items, writes them, or does both. An empty output
 * path only lists. A "*" filter lists every file path and writes nothing. Any other filter keeps
 * paths whose end matches it. A rename value replaces the top folder. Further tests cover writing
 * past MAX_PATH, refusing entry names that would escape the output folder or that Win32 would read
 * differently, refusing damaged data, and the error lines that LogCapture collects.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "package/archive_entry_path.h"
#include "base/text_utils.h"

#include <algorithm>
#include <vector>

#include "archive_fixtures.h"
#include "support/log_capture.h"
#include "base/file_utils.h"
#include "package/zip_archive.h"
#include "support/scratch_folder.h"
#include "test_archives.h"

namespace orva {
namespace {

using test::ZipEntry;

// One table row: the archive's entries, the top-level listing expected without a filter, the files
// that must exist with their exact bytes, and the folders that must exist even when empty.
struct ExtractCase {
    const char* name;
    std::vector<ZipEntry> entries;
    std::vector<std::wstring> listed;                              // without filter
    std::vector<std::pair<std::wstring, std::string>> files;       // written, with content
    std::vector<std::wstring> folders;                             // written, empty or not
};

// In the listing, folder items end with a backslash and file items do not. Names are turned into
// wide strings with backslash separators, including UTF-8 names and a name longer than 255 bytes.
std::vector<ExtractCase> Cases() {
    return {
        {"single top folder", test::SingleTopFolder(), {L"Product\\"},
         {{L"Product\\a.txt", "alpha"}, {L"Product\\bin\\b.dll", test::Payload(20000, 'b')}}, {L"Product\\bin"}},
        {"several top-level items", test::SeveralTopLevelItems(), {L"a.txt", L"Product\\", L"Tools\\"},
         {{L"a.txt", "top file"}, {L"Product\\x.txt", "x"}, {L"Tools\\y.txt", "y"}, {L"Product\\sub\\z.txt", "z"}},
         {}},
        {"top-level files only", test::TopLevelFilesOnly(), {L"one.txt", L"two.txt"},
         {{L"one.txt", "1"}, {L"two.txt", "22"}}, {}},
        {"UTF-8 names", test::Utf8Names(), {L"Prod\u00FCkt\\"},
         {{L"Prod\u00FCkt\\\u0434\u0430\u043D\u043D\u044B\u0435.txt", "utf-8"}}, {}},
        {"name longer than 255 bytes", test::LongName(), {L"Lx\\"}, {{test::LongNameFull(), "long"}}, {}},
        {"empty folders", test::EmptyFolders(), {L"Product\\", L"Other\\"}, {{L"Product\\a.txt", "a"}},
         {L"Product\\empty", L"Other"}},
    };
}

TEST(ExtractZip, ListsTopLevelItemsAndWritesEveryEntry) {
    test::ScratchFolder root(L"zip-extract");
    for (const ExtractCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::wstring archive = root / L"archive.zip";
        ASSERT_TRUE(test::WriteZip(archive, c.entries));

        std::vector<std::wstring> listed;
        // With an empty output path nothing is written; only the top-level listing is filled.
        EXPECT_EQ(ExtractZip(archive, L"", &listed, nullptr, nullptr), 0);
        EXPECT_EQ(listed, c.listed) << "listing only";

        const std::wstring out = root / L"out";
        // Every row reuses the same archive and output paths, so the output is deleted and made
        // again to keep one row's files from satisfying the next.
        DeleteTree(out);
        N_CreateFolder(out);
        listed.clear();
        EXPECT_EQ(ExtractZip(archive, out, &listed, nullptr, nullptr), 0);
        EXPECT_EQ(listed, c.listed);
        for (const auto& file : c.files) {
            // The streamed value is the length of the relative path, which helps locate the
            // long-name row when it fails.
            EXPECT_EQ(test::ReadAllBytes(out + L"\\" + file.first), file.second) << file.first.size();
        }
        for (const std::wstring& folder : c.folders) EXPECT_TRUE(FolderExists(out + L"\\" + folder)) << folder;
        DeleteTree(out);
    }
}

TEST(ExtractZip, FilterStarListsEveryPathAndWritesNothing) {
    test::ScratchFolder root(L"zip-star");
    const std::wstring archive = root / L"archive.zip";
    ASSERT_TRUE(test::WriteZip(archive, test::SeveralTopLevelItems()));
    const std::wstring out = root / L"out";
    N_CreateFolder(out);

    std::vector<std::wstring> listed;
    const std::wstring star = L"*";
    EXPECT_EQ(ExtractZip(archive, out, &listed, &star, nullptr), 0);
    // Every file path is listed, but folder entries are not. The expected order is not
    // alphabetical, so the comparison also checks the order.
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"a.txt", L"Product\\x.txt", L"Tools\\y.txt", L"Product\\sub\\z.txt"}));
    EXPECT_EQ(CountFiles(out), 0);
    EXPECT_FALSE(FolderExists(out + L"\\Product"));
}

TEST(ExtractZip, FilterMatchesPathEndsWithoutCaseAndWritesOnlyThose) {
    test::ScratchFolder root(L"zip-filter");
    const std::wstring archive = root / L"archive.zip";
    ASSERT_TRUE(test::WriteZip(archive, {{"Tools/Setup.EXE", "setup"},
                                         {"Tools/readme.txt", "r"},
                                         {"mysetup.exe", "my"},
                                         {"setup.exe.txt", "no"}}));
    const std::wstring out = root / L"out";
    N_CreateFolder(out);

    std::vector<std::wstring> listed;
    const std::wstring filter = L"setup.exe";
    EXPECT_EQ(ExtractZip(archive, out, &listed, &filter, nullptr), 0);
    // Matching is by string end and ignores case. "mysetup.exe" matches even though its leaf is
    // not exactly "setup.exe", while "setup.exe.txt" does not match.
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Tools\\Setup.EXE", L"mysetup.exe"}));
    EXPECT_EQ(test::ReadAllBytes(out + L"\\Tools\\Setup.EXE"), "setup");
    EXPECT_EQ(test::ReadAllBytes(out + L"\\mysetup.exe"), "my");
    EXPECT_FALSE(FileExists(out + L"\\Tools\\readme.txt"));
    EXPECT_FALSE(FileExists(out + L"\\setup.exe.txt"));

    // Without a list the filter does not apply: everything is written.
    const std::wstring all = root / L"all";
    N_CreateFolder(all);
    // Here the list pointer is null, so the filter is ignored and the whole archive is written.
    EXPECT_EQ(ExtractZip(archive, all, nullptr, &filter, nullptr), 0);
    EXPECT_TRUE(FileExists(all + L"\\Tools\\readme.txt"));
}

TEST(ExtractZip, RenameReplacesTheTopFolderAndKeepsTopLevelFiles) {
    test::ScratchFolder root(L"zip-rename");
    const std::wstring archive = root / L"archive.zip";
    ASSERT_TRUE(test::WriteZip(archive, {{"App/", ""}, {"App/x/y.txt", "y"}, {"readme.txt", "r"}}));
    const std::wstring out = root / L"out";
    N_CreateFolder(out);

    std::vector<std::wstring> listed;
    const std::wstring rename = L"App_ab12cd34";
    const std::wstring star = L"*";
    // When listing, the top folder and every path below it show the new name. The top-level file
    // readme.txt keeps its name.
    EXPECT_EQ(ExtractZip(archive, L"", &listed, &star, &rename), 0);
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"App_ab12cd34\\", L"App_ab12cd34\\x\\y.txt", L"readme.txt"}));

    EXPECT_EQ(ExtractZip(archive, out, nullptr, nullptr, &rename), 0);
    EXPECT_EQ(test::ReadAllBytes(out + L"\\App_ab12cd34\\x\\y.txt"), "y");
    EXPECT_EQ(test::ReadAllBytes(out + L"\\readme.txt"), "r");
    // The original top folder name must never appear on disk.
    EXPECT_FALSE(FolderExists(out + L"\\App"));
}

TEST(ExtractZip, OverwritesALongerFileWithExactlyTheNewContent) {
    test::ScratchFolder root(L"zip-overwrite");
    const std::wstring archive = root / L"archive.zip";
    ASSERT_TRUE(test::WriteZip(archive, {{"Product/a.txt", "new"}}));
    const std::wstring out = root / L"out";
    // A 5000-byte file already sits where the entry goes. Extraction must truncate it, not only
    // overwrite its first three bytes.
    root.Write(L"out\\Product\\a.txt", std::string(5000, 'o'));
    EXPECT_EQ(ExtractZip(archive, out, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(test::ReadAllBytes(out + L"\\Product\\a.txt"), "new");
}

// Archives that must fail; nothing may appear outside the output folder.
// The names as a Win32 call would see them: a NUL ends the path early, so a name holding one is
// refused whatever follows it; control characters, private-use characters (how the 7-Zip library
// spells bytes that are no UTF-8) and the replacement character (how the zip reader spells them).
// Entry names longer than 255 bytes, into paths longer than MAX_PATH: every file is written whole
// where its name says.
TEST(ExtractZip, WritesEntriesDeeperThanMaxPath) {
    test::ScratchFolder root(L"zip-deep");
    std::string deep = "P/";
    // Five folders of 60 letters plus a slash give 305 characters, so "deep" is 307 long. Paths
    // below the output folder therefore pass MAX_PATH (260).
    for (char letter : {'d', 'e', 'f', 'g', 'h'}) deep += std::string(60, letter) + "/";
    const char* const names[] = {"one.dll", "two.dll", "three.txt", "four.dll"};
    std::vector<test::ZipEntry> entries;
    for (const char* name : names) entries.push_back({deep + name, name});
    ASSERT_TRUE(test::WriteZip(root / L"deep.zip", entries));
    const std::wstring output = root / L"out";
    ASSERT_TRUE(N_CreateFolder(output));
    const std::wstring rename = L"Renamed";

    test::LogCapture log;
    EXPECT_EQ(ExtractZip(root / L"deep.zip", output, nullptr, nullptr, &rename), 0) << WideToUtf8(log.Text());
    // substr(2, size - 3) drops the leading "P/" and the trailing "/": 307 - 3 = 304 characters
    // starting at index 2. The rename then puts "Renamed" where "P" was.
    std::wstring folder = output + L"\\Renamed\\" + Utf8ToWide(deep.substr(2, deep.size() - 3));
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    for (const char* name : names) {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(folder + L"\\" + Utf8ToWide(name), bytes)) << name << WideToUtf8(log.Text());
        EXPECT_EQ(bytes, name);
    }
}

TEST(IsContainedEntryPath, RefusesNamesThatWin32WouldReadOtherwise) {
    // The explicit lengths 12 and 14 keep the embedded NUL, which a plain literal would end the
    // string at. The other names contain 0x01 and 0x7F, the first and last private-use characters,
    // and the replacement character.
    const std::wstring refused[] = {std::wstring(L"..\0\\evil.dll", 12), std::wstring(L"Product\\a\0.txt", 14),
                                    L"Product\\a\x01.txt", L"Product\\a\x7F.txt", L"Product\\\xE000.txt",
                                    L"Product\\\xF8FF.txt", L"Product\\\xFFFD.txt"};
    for (const std::wstring& name : refused) EXPECT_FALSE(IsContainedEntryPath(name)) << WideToUtf8(name);
    // Accepted names include non-ASCII letters and "a..b", where the dots sit inside a component
    // and do not refer to a parent.
    for (const std::wstring name : {L"Product\\a.txt", L"Product\\M\x00FCsik\\\x65E5\x672C.txt", L"a..b\\c"}) {
        EXPECT_TRUE(IsContainedEntryPath(name)) << WideToUtf8(name);
    }
}

TEST(ExtractZip, RefusesBrokenAndEscapingArchives) {
    test::ScratchFolder root(L"zip-refuse");
    const std::wstring out = root / L"box\\out";
    const std::wstring deflate64 = test::BuildPathFromEnv("ORVA_7Z_TEST_ARCHIVES") + L"\\deflate64.zip";
    // The Deflate64 archive is not made by this test; it must already be in the folder the
    // environment variable names.
    ASSERT_TRUE(FileExists(deflate64)) << "made by the build with the host's 7-Zip";

    // A stored entry whose bytes are changed decompresses fine; only its CRC tells.
    std::string stored;
    {
        const std::wstring path = root / L"stored.zip";
        test::WriteZip(path, {{"Product/a.txt", "0123456789abcdef", true}});
        stored = test::ReadAllBytes(path);
        // "0123456789" occurs only in the stored data, never in the entry name, so find changes a
        // data byte. That makes the CRC check fail when the entry is closed.
        stored[stored.find("0123456789")] = 'X';
    }
    std::string deflated;
    {
        const std::wstring path = root / L"deflated.zip";
        test::WriteZip(path, {{"Product/a.bin", test::Payload(50000, 'd')}});
        deflated = test::ReadAllBytes(path);
        // Sixty bytes at a fixed offset are XORed with 0x5A. The expected failure is in
        // unzReadCurrentFile, while the data is being read.
        for (size_t i = 200; i < 260; ++i) deflated[i] = static_cast<char>(deflated[i] ^ 0x5A);
    }
    std::string nulNamed;
    {
        const std::wstring path = root / L"name-with-nul.zip";
        ASSERT_TRUE(test::WriteZipWithNulInName(path));
        nulNamed = test::ReadAllBytes(path);
    }
    // This holds the drive root clean beforehand, so the check in the loop shows only what
    // ExtractZip wrote.
    ASSERT_FALSE(FileExists(L"C:\\evil.dll"));

    const struct {
        const char* name;
        std::vector<ZipEntry> entries;  // written as an archive unless bytes are given
        std::string bytes;
        const wchar_t* errorLine;
    } cases[] = {
        {"parent components", {{"Product/a.txt", "ok"}, {"..\\..\\evil.dll", "evil"}}, "",
         L"zip entry outside the output folder refused: ..\\..\\evil.dll"},
        {"parent inside a folder", {{"Product/../../evil.dll", "evil"}}, "", L"refused"},
        {"dots and spaces", {{"Product/.. /evil.dll", "evil"}}, "", L"refused"},
        {"drive letter", {{"C:\\evil.dll", "evil"}}, "", L"refused: C:\\evil.dll"},
        {"absolute path", {{"/abs/evil.dll", "evil"}}, "", L"refused: \\abs\\evil.dll"},
        {"stream name", {{"Product/a.txt:evil", "evil"}}, "", L"refused"},
        {"NUL in the name", {}, nulNamed, L"refused"},
        {"control character", {{"Product/a\x01.txt", "evil"}}, "", L"refused"},
        {"private-use character", {{"Product/\xEE\x80\x80.txt", "evil"}}, "", L"refused"},
        {"bytes that are no UTF-8", {{"Product/\xFF\xFE.txt", "evil"}}, "", L"refused"},
        {"stored entry with a wrong CRC", {}, stored, L"unzCloseCurrentFile"},
        {"damaged deflate data", {}, deflated, L"unzReadCurrentFile"},
        {"not an archive", {}, "this is a text file, not a zip archive", L"cannot open zip file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        const std::wstring archive = root / L"case.zip";
        // A row with no raw bytes is built from its entries; otherwise the bytes are written as
        // they are.
        if (c.bytes.empty()) {
            ASSERT_TRUE(test::WriteZip(archive, c.entries));
        } else {
            test::WriteAllBytes(archive, c.bytes);
        }
        // The output sits one level inside "box", so deleting "box" clears anything an earlier row
        // might have left. A one-level escape would land in box, and a two-level escape in root.
        DeleteTree(root / L"box");
        N_CreateFolder(out);
        // Any nonzero value counts as failure. Each row's error line also shows which stage
        // refused the archive, such as a name check, a CRC check, reading or opening.
        EXPECT_NE(ExtractZip(archive, out, nullptr, nullptr, nullptr), 0);
        EXPECT_TRUE(log.Has(L"Error", c.errorLine)) << log.Text();
        EXPECT_FALSE(FileExists(root / L"box\\evil.dll"));
        EXPECT_FALSE(FileExists(root / L"evil.dll"));
        EXPECT_FALSE(FileExists(L"C:\\evil.dll"));
        EXPECT_FALSE(FolderExists(out + L"\\abs"));
    }

    // Deflate64 is listed (the directory is readable) but cannot be decompressed.
    std::vector<std::wstring> listed;
    // Listing succeeds because it only reads the directory. Writing needs decompression and fails.
    EXPECT_EQ(ExtractZip(deflate64, L"", &listed, nullptr, nullptr), 0);
    EXPECT_EQ(listed, std::vector<std::wstring>{L"Product\\"});
    {
        test::LogCapture log;
        EXPECT_LT(ExtractZip(deflate64, out, nullptr, nullptr, nullptr), 0);
        EXPECT_TRUE(log.Has(L"Error", L"decompress folder entry failed"));
    }
    {
        test::LogCapture log;
        const std::wstring rename = L"Renamed";
        // A missing archive returns exactly -1, even with a rename given, and the log line carries
        // the full path.
        EXPECT_EQ(ExtractZip(root / L"missing.zip", out, nullptr, nullptr, &rename), -1);
        EXPECT_TRUE(log.Has(L"Error", L"cannot open zip file " + (root / L"missing.zip")));
    }
    {
        test::LogCapture log;
        const std::wstring rename = L"Renamed";
        // With a rename, the Deflate64 failure is reported under "changedTopfile: Renamed "
        // instead of the folder-entry message.
        EXPECT_LT(ExtractZip(deflate64, out, nullptr, nullptr, &rename), 0);
        EXPECT_TRUE(log.Has(L"Error", L"changedTopfile: Renamed "));
    }
}

}  // namespace
}  // namespace orva

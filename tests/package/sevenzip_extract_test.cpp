/*
 * Tests the 7-Zip based extractor by mapping the library from the build's 7z.dll and calling
 * ExtractWith7ZipUsing on archives written at run time or shipped with the build. Each test checks
 * the return code, the top-level folder list the call fills, the files and folders on disk and,
 * for failures, the error lines caught by LogCapture. The suite fixture holds the library bytes
 * for all tests, so SetUpTestSuite must run before any Image() call, and TearDownTestSuite frees
 * them after the last test. The last test also unpacks the copy the installer carries as a
 * resource and compares it with those bytes.
 */
#include "package/sevenzip_extract.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "archive_fixtures.h"
#include "support/log_capture.h"
#include "base/file_utils.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"
#include "test_archives.h"

namespace orva {
namespace {

using test::ZipEntry;

// The library as the third-party build made it; the tests map it from these bytes.
class SevenZip : public ::testing::Test {
protected:
    // Reads the library once for the whole suite. The heap string lives until TearDownTestSuite,
    // and Image() points into it for every test.
    static void SetUpTestSuite() {
        bytes_ = new std::string(test::ReadAllBytes(test::BuildPathFromEnv("ORVA_7Z_DLL")));
    }
    // Frees the bytes after the suite's last test and clears the pointer, so no dangling pointer
    // is left behind.
    static void TearDownTestSuite() {
        delete bytes_;
        bytes_ = nullptr;
    }
    // Guards against a wrong or empty ORVA_7Z_DLL path. A file of 100000 bytes or less stops the
    // test before any extraction is tried.
    void SetUp() override { ASSERT_GT(bytes_->size(), 100000u) << "ORVA_7Z_DLL names the 7z.dll of the build"; }

    // Hands the suite's library bytes, as pointer and size, to the extractor under test.
    static LibraryImage Image() { return LibraryImage{bytes_->data(), bytes_->size()}; }

    // Extracts with the build's library. top receives the archive's top-level folders, and
    // listOnly selects the list-only mode tested further down. The result is 0 on success and a
    // non-zero code on failure.
    static int Extract(const std::wstring& archive, const std::wstring& out, std::vector<std::wstring>& top,
                       bool listOnly) {
        return ExtractWith7ZipUsing(Image(), archive, out, top, listOnly);
    }

    // Owned by the suite: allocated in SetUpTestSuite and freed in TearDownTestSuite.
    static std::string* bytes_;
};

std::string* SevenZip::bytes_ = nullptr;

// One extraction scenario. It names either entries to write as a zip or, when those are empty, a
// build archive. It then lists the expected top folders, the files with their exact contents and
// the folders that must exist.
struct SevenZipCase {
    const char* name;
    std::vector<ZipEntry> entries;  // empty: the named archive of the build
    // When non-null, this names an archive in the folder given by ORVA_7Z_TEST_ARCHIVES, and no
    // zip is written for the case.
    const wchar_t* buildArchive;
    std::vector<std::wstring> topFolders;
    std::vector<std::pair<std::wstring, std::string>> files;
    std::vector<std::wstring> folders;
};

TEST_F(SevenZip, ExtractsEveryShapeTheZipReaderDoesAndTheMethodsItCannot) {
    // 400 copies of a 46-byte line give 18400 bytes. This must equal Product\bin\payload.txt of
    // both build archives.
    const std::string payload = [] {
        std::string line = "Orva test payload line for the 7-Zip methods.\n";
        std::string text;
        for (int i = 0; i < 400; ++i) text += line;
        return text;
    }();
    // The first six shapes are the shared entry lists, written as zips by the test. The last two
    // come from the build, because their compression methods are ones the zip reader cannot
    // handle.
    const SevenZipCase cases[] = {
        {"single top folder", test::SingleTopFolder(), nullptr, {L"Product"},
         {{L"Product\\a.txt", "alpha"}, {L"Product\\bin\\b.dll", test::Payload(20000, 'b')}}, {}},
        {"several top-level items", test::SeveralTopLevelItems(), nullptr, {L"Product", L"Tools"},
         {{L"a.txt", "top file"}, {L"Product\\sub\\z.txt", "z"}, {L"Tools\\y.txt", "y"}}, {}},
        {"top-level files only", test::TopLevelFilesOnly(), nullptr, {}, {{L"one.txt", "1"}, {L"two.txt", "22"}}, {}},
        {"UTF-8 names", test::Utf8Names(), nullptr, {L"Prod\u00FCkt"},
         {{L"Prod\u00FCkt\\\u0434\u0430\u043D\u043D\u044B\u0435.txt", "utf-8"}}, {}},
        // Top folders are taken from items lying directly inside them; this archive has none.
        {"name longer than 255 bytes", test::LongName(), nullptr, {}, {{test::LongNameFull(), "long"}}, {}},
        {"empty folders", test::EmptyFolders(), nullptr, {L"Product"}, {{L"Product\\a.txt", "a"}},
         {L"Product\\empty", L"Other"}},
        {"Deflate64 entries", {}, L"deflate64.zip", {L"Product"},
         {{L"Product\\readme.txt", "Product readme\n"}, {L"Product\\bin\\payload.txt", payload}}, {L"Product\\empty"}},
        {"BZip2 entries", {}, L"bzip2.zip", {L"Product"},
         {{L"Product\\readme.txt", "Product readme\n"}, {L"Product\\bin\\payload.txt", payload}}, {L"Product\\empty"}},
    };
    // One scratch root serves every case. archive.zip and out are reused and reset for each case.
    test::ScratchFolder root(L"7z-extract");
    for (const SevenZipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each written case overwrites the same archive.zip. A build archive replaces the path
        // instead.
        std::wstring archive = root / L"archive.zip";
        if (c.buildArchive != nullptr) {
            archive = test::BuildPathFromEnv("ORVA_7Z_TEST_ARCHIVES") + L"\\" + c.buildArchive;
        } else {
            ASSERT_TRUE(test::WriteZip(archive, c.entries));
        }
        const std::wstring out = root / L"out";
        // The out folder is deleted and made again, so files left by an earlier case cannot
        // satisfy this case's checks.
        DeleteTree(out);
        N_CreateFolder(out);
        // Seeded with a stale entry. The expected lists never contain it, so the extractor must
        // replace the vector's contents rather than append to them.
        std::vector<std::wstring> top = {L"stale"};
        EXPECT_EQ(Extract(archive, out, top, false), 0);
        EXPECT_EQ(top, c.topFolders);
        // Compares each whole file byte for byte, so a truncated or wrongly decoded entry fails
        // here.
        for (const auto& file : c.files) EXPECT_EQ(test::ReadAllBytes(out + L"\\" + file.first), file.second);
        // Some of these folders, such as Product\empty and Other, hold no files. Only their folder
        // entries can have made them.
        for (const std::wstring& folder : c.folders) EXPECT_TRUE(FolderExists(out + L"\\" + folder)) << folder;
    }
}

// List-only mode walks the items in archive order. It makes folder items and writes top-level
// files, and it stops at the first file inside a top folder, here Product/a.txt. So top holds only
// Product, and neither Second nor Product's files are written.
TEST_F(SevenZip, ListOnlyStopsAtTheFirstItemInsideATopFolder) {
    test::ScratchFolder root(L"7z-list");
    const std::wstring archive = root / L"archive.zip";
    ASSERT_TRUE(test::WriteZip(archive, {{"readme.txt", "r"},
                                         {"Product/", ""},
                                         {"Product/a.txt", "a"},
                                         {"Product/b.txt", "b"},
                                         {"Second/c.txt", "c"}}));
    const std::wstring out = root / L"out";
    N_CreateFolder(out);
    std::vector<std::wstring> top;
    EXPECT_EQ(Extract(archive, out, top, true), 0);
    EXPECT_EQ(top, std::vector<std::wstring>{L"Product"});
    EXPECT_TRUE(FolderExists(out + L"\\Product")) << "folder items are made in list-only mode too";
    EXPECT_FALSE(FileExists(out + L"\\Product\\a.txt"));
    EXPECT_FALSE(FileExists(out + L"\\Product\\b.txt"));
    EXPECT_FALSE(FolderExists(out + L"\\Second"));
    EXPECT_EQ(test::ReadAllBytes(out + L"\\readme.txt"), "r") << "a top-level file before it is written";
}

TEST_F(SevenZip, ReplacesReadOnlyFilesAndAppliesStoredTimesAndAttributes) {
    test::ScratchFolder root(L"7z-replace");
    const std::wstring archive = root / L"archive.zip";
    // 2020-03-04 05:06:08 local time in DOS format.
    const unsigned long dosDate = ((40ul << 9 | 3ul << 5 | 4ul) << 16) | (5ul << 11 | 6ul << 5 | 4ul);
    // a.txt carries the stored DOS time in its fourth field. ro.txt carries the read-only
    // attribute in its fifth field.
    ASSERT_TRUE(test::WriteZip(archive, {{"Product/a.txt", "new", false, dosDate},
                                         {"Product/ro.txt", "read-only", false, 0, FILE_ATTRIBUTE_READONLY}}));
    const std::wstring out = root / L"out";
    // A longer, read-only file already sits where a.txt goes. Its 4000 bytes against the 3 bytes
    // of "new" show the file was replaced whole, not patched in place.
    const std::wstring old = root.Write(L"out\\Product\\a.txt", std::string(4000, 'o'));
    ::SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY);
    std::vector<std::wstring> top;
    EXPECT_EQ(Extract(archive, out, top, false), 0);
    EXPECT_EQ(test::ReadAllBytes(old), "new");

    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(::GetFileAttributesExW(old.c_str(), GetFileExInfoStandard, &data));
    FILETIME local = {};
    SYSTEMTIME written = {};
    ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    ::FileTimeToSystemTime(&local, &written);
    EXPECT_EQ(written.wYear, 2020);
    EXPECT_EQ(written.wMonth, 3);
    EXPECT_EQ(written.wDay, 4);
    EXPECT_EQ(written.wHour, 5);
    EXPECT_EQ(written.wMinute, 6);
    EXPECT_EQ(written.wSecond, 8);
    // The replaced file takes the entry's attributes. These have no read-only flag, so the flag
    // set on the old file must be gone.
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
    // ro.txt must come out read-only. Its flag is cleared again right after, so the scratch folder
    // can delete it.
    EXPECT_NE(::GetFileAttributesW((out + L"\\Product\\ro.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    ::SetFileAttributesW((out + L"\\Product\\ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SevenZip, FailuresHaveTheirCodesAndLogLines) {
    test::ScratchFolder root(L"7z-fail");
    const std::wstring out = root / L"box\\out";
    const std::wstring notArchive = root.Write(L"plain.zip", "this is a text file, not a zip archive");

    // A stored entry whose bytes are changed: the CRC fails; a package with a damaged file has
    // not been extracted, although the extraction goes on with the other items.
    std::string damaged;
    {
        const std::wstring path = root / L"damaged.zip";
        // The third field true stores the entry uncompressed. That way its bytes appear unchanged
        // in the file and can be found and altered.
        test::WriteZip(path, {{"Product/a.txt", "0123456789abcdef", true}, {"Product/b.txt", "intact"}});
        damaged = test::ReadAllBytes(path);
        // Changes one byte of the stored data, while the CRC recorded in the archive still
        // describes the original content.
        damaged[damaged.find("0123456789")] = 'X';
    }
    const std::wstring damagedPath = root / L"damaged.zip";
    // Writes the damaged bytes back over the intact archive under the same name.
    test::WriteAllBytes(damagedPath, damaged);
    {
        test::LogCapture log;
        std::vector<std::wstring> top = {L"stale"};
        // out lies inside box, which the loop further down deletes before each of its cases.
        N_CreateFolder(out);
        const int result = Extract(damagedPath, out, top, false);
        // The expected code is E_FAIL added to 70004 as unsigned and compared as int. The failing
        // item does not stop b.txt from being written.
        EXPECT_EQ(result, static_cast<int>(70004u + static_cast<unsigned>(E_FAIL)));
        // The stale seed is cleared and nothing is added, so a failed extraction reports no top
        // folders.
        EXPECT_TRUE(top.empty());
        EXPECT_TRUE(log.Has(L"Error", L"7zip Error : CRC Failed"));
        EXPECT_TRUE(log.Has(L"Error", L"7zip Extract Error, ret:"));
        EXPECT_EQ(test::ReadAllBytes(out + L"\\Product\\b.txt"), "intact");
    }

    const std::wstring nulNamed = root / L"name-with-nul.zip";
    ASSERT_TRUE(test::WriteZipWithNulInName(nulNamed));

    // A case with entries writes case.zip; a case without entries uses archive. A result of 0
    // accepts any non-zero code, but the general extraction error line must then be logged as
    // well.
    const struct {
        const char* name;
        std::vector<ZipEntry> entries;
        std::wstring archive;  // used when entries is empty
        int result;            // 0: any failure but not 0
        const wchar_t* errorLine;
    } cases[] = {
        {"not an archive", {}, notArchive, kSevenZipNotAnArchive, L"7zip can not open file as archive : "},
        {"missing file", {}, root / L"missing.zip", kSevenZipCannotOpenFile, L"7zip can not open archive file : "},
        {"parent components", {{"Product/a.txt", "ok"}, {"..\\..\\evil.dll", "evil"}}, L"", 0,
         L"7zip item outside the output folder refused: ..\\..\\evil.dll"},
        {"parent inside a folder", {{"Product/../../evil.dll", "evil"}}, L"", 0, L"refused"},
        {"drive letter", {{"C:\\evil.dll", "evil"}}, L"", 0, L"refused"},
        {"absolute path", {{"/abs/evil.dll", "evil"}}, L"", 0, L"refused"},
        // The library refuses the whole archive before any name reaches the file system.
        {"NUL in the name", {}, nulNamed, kSevenZipNotAnArchive, L"7zip can not open file as archive : "},
        {"control character", {{"Product/a\x01.txt", "evil"}}, L"", 0, L"refused"},
        {"private-use character", {{"Product/\xEE\x80\x80.txt", "evil"}}, L"", 0, L"refused"},
        // The library spells each byte that is no UTF-8 as a private-use character.
        {"bytes that are no UTF-8", {{"Product/\xFF\xFE.txt", "evil"}}, L"", 0, L"refused"},
    };
    // An evil.dll already at the drive root would fail the checks in the loop for a reason that
    // has nothing to do with the extraction.
    ASSERT_FALSE(FileExists(L"C:\\evil.dll"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        std::wstring archive = c.archive;
        if (!c.entries.empty()) {
            archive = root / L"case.zip";
            ASSERT_TRUE(test::WriteZip(archive, c.entries));
        }
        // Deleting box takes out with it, so every case starts from an empty output folder. Any
        // file that escaped into box is then new to this case.
        DeleteTree(root / L"box");
        N_CreateFolder(out);
        std::vector<std::wstring> top;
        const int result = Extract(archive, out, top, false);
        if (c.result != 0) {
            EXPECT_EQ(result, c.result);
        } else {
            EXPECT_NE(result, 0);
            EXPECT_TRUE(log.Has(L"Error", L"7zip Extract Error, ret:"));
        }
        EXPECT_TRUE(log.Has(L"Error", c.errorLine)) << log.Text();
        // Checks every place an escaping name could land: beside out, in the scratch root, at the
        // drive root and under C:\abs.
        EXPECT_FALSE(FileExists(root / L"box\\evil.dll"));
        EXPECT_FALSE(FileExists(root / L"evil.dll"));
        EXPECT_FALSE(FileExists(L"C:\\evil.dll"));
        EXPECT_FALSE(FileExists(L"C:\\abs\\evil.dll"));
    }
}

// Both an empty image and bytes that start with MZ but are no DLL fail at the library stage. The
// archive path does not exist, yet the result is kSevenZipNoCreateObject rather than
// kSevenZipCannotOpenFile, so the library is checked first.
TEST_F(SevenZip, WithoutALibraryTheResultIs70001) {
    test::LogCapture log;
    std::vector<std::wstring> top;
    EXPECT_EQ(ExtractWith7ZipUsing(LibraryImage{}, L"C:\\any.zip", L"C:\\out", top, false), kSevenZipNoCreateObject);
    const std::string notADll = "MZ but nothing else";
    EXPECT_EQ(ExtractWith7ZipUsing(LibraryImage{notADll.data(), notADll.size()}, L"C:\\any.zip", L"C:\\out", top, false),
              kSevenZipNoCreateObject);
    EXPECT_TRUE(log.Has(L"Error", L"7zip can not get CreateObject"));
}

// The installer carries the library packed as resource "DLL" 163; read it from the executable as
// a data file, unpack it and extract with it.
TEST_F(SevenZip, TheInstallersEmbeddedLibraryIsTheBuiltOneAndExtracts) {
    // Loads the installer as a data file, so its resources can be read without running any of its
    // code.
    UniqueModule installer(::LoadLibraryExW(test::InstallerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(installer.valid()) << "ORVA_INSTALLER_EXE";
    // The resource is found in the loaded installer and must be present. Its bytes are still
    // packed at this point.
    const LibraryImage packed = FindSevenZipResource(installer.get());
    ASSERT_NE(packed.data, nullptr);
    // The packed size must be below three quarters of the library's size. For example, a
    // 1000000-byte library allows at most 749999 bytes, since 1000000 * 3 / 4 is 750000.
    EXPECT_LT(packed.size, bytes_->size() * 3 / 4) << "the resource is packed";
    std::string unpacked;
    ASSERT_TRUE(UnpackLibraryImage(packed, unpacked));
    // Unpacking must reproduce exactly the bytes of the build's library.
    ASSERT_TRUE(unpacked == *bytes_);
    const LibraryImage embedded{unpacked.data(), unpacked.size()};

    // A damaged resource gives no image: cut short, or claiming another size.
    std::string damaged(static_cast<const char*>(packed.data), packed.size);
    std::string none = "x";
    // Half of the packed bytes must make unpacking fail, and the output string, seeded with "x",
    // must be left empty.
    EXPECT_FALSE(UnpackLibraryImage(LibraryImage{damaged.data(), damaged.size() / 2}, none));
    EXPECT_TRUE(none.empty());
    // Only the first byte changes, and the full length is kept.
    damaged[0] = static_cast<char>(damaged[0] + 1);
    EXPECT_FALSE(UnpackLibraryImage(LibraryImage{damaged.data(), damaged.size()}, none));

    test::ScratchFolder root(L"7z-embedded");
    std::vector<std::wstring> top;
    const std::wstring archive = test::BuildPathFromEnv("ORVA_7Z_TEST_ARCHIVES") + L"\\bzip2.zip";
    // The unpacked image must extract a build archive just as the library file from the build
    // does.
    EXPECT_EQ(ExtractWith7ZipUsing(embedded, archive, root.path(), top, false), 0);
    EXPECT_EQ(test::ReadAllBytes(root / L"Product\\readme.txt"), "Product readme\n");

    // ExtractWith7Zip itself takes the running executable's resource.
    const bool ownResource = FindSevenZipResource(nullptr).data != nullptr;
    std::vector<std::wstring> ownTop;
    test::ScratchFolder own(L"7z-own");
    EXPECT_EQ(ExtractWith7Zip(archive, own.path(), ownTop, false), ownResource ? 0 : kSevenZipNoCreateObject);
}

}  // namespace
}  // namespace orva

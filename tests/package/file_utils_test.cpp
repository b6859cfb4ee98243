/*
 * Tests the file and path helpers on scratch folders: making and force-deleting folders, removing
 * a folder while a file in it is held open, splitting and joining paths, paths longer than
 * MAX_PATH, searching by suffix and depth, sizes and text reads, and the writability probe. The
 * local helpers build deep paths from 50-character names, count the entries of a folder and write
 * files through ExtendedLengthPath. This lets a test set up trees past MAX_PATH that the helpers
 * under test must then walk. Each test works in its own ScratchFolder.
 */
#include "base/file_utils.h"

#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "base/installer_log.h"
#include "base/text_utils.h"
#include "base/unique_handle.h"
#include "package/uninstall_registration.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"

namespace orva {
namespace {

// A folder below the root whose path is at least the given length, made of 50-character names.
std::wstring LongFolderBelow(const std::wstring& root, size_t length) {
    std::wstring path = root;
    // Each step adds a backslash and 50 copies of the next letter, 51 characters. From "C:\Orva"
    // (7 characters), reaching 300 takes six steps, 7 + 6 × 51 = 313, so the result may be longer
    // than asked.
    for (wchar_t letter = L'a'; path.size() < length; ++letter) path += L"\\" + std::wstring(50, letter);
    return path;
}

// Everything directly in the folder, folders included.
int EntryCount(const std::wstring& folder) {
    WIN32_FIND_DATAW found = {};
    // The pattern goes through ExtendedLengthPath so that folders deeper than MAX_PATH can be
    // listed too.
    UniqueFind search(::FindFirstFileW(ExtendedLengthPath(folder + L"\\*").c_str(), &found));
    int count = 0;
    // When FindFirstFileW fails, for example on a missing folder, the count stays 0.
    if (search) {
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) ++count;
        } while (::FindNextFileW(search.get(), &found));
    }
    return count;
}

// Writes the bytes to the file in one go, however long its path is.
void WriteLong(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file; the path length is printed so a failed open shows
    // how long the path was.
    UniqueFile file(::CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file.valid()) << path.size();
    // WriteAll returns false for a zero length, as SizesCountsTextAndNewest checks, so an empty
    // file is left to the open alone.
    ASSERT_TRUE(bytes.empty() || WriteAll(file.get(), bytes.data(), static_cast<long>(bytes.size())));
}

TEST(Folders, CreateMissingParentsAndDeleteReadOnlyTrees) {
    test::ScratchFolder root(L"folders");
    const std::wstring deep = root / L"A\\B\\C";
    // All three missing levels are made in one call; a second call on the existing folder still
    // succeeds, and FileExists is false for a folder.
    EXPECT_TRUE(N_CreateFolder(deep));
    EXPECT_TRUE(FolderExists(deep));
    EXPECT_TRUE(N_CreateFolder(deep)) << "an existing folder succeeds";
    EXPECT_FALSE(FileExists(deep));

    const std::wstring file = root.Write(L"A\\B\\C\\locked.txt", "x");
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(FileExists(file));
    // DeleteFileForce removes a file even with the read-only attribute set; an empty path fails.
    EXPECT_TRUE(DeleteFileForce(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(DeleteFileForce(L""));

    root.Write(L"A\\B\\x.bin", "12345");
    ::SetFileAttributesW((root / L"A\\B").c_str(), FILE_ATTRIBUTE_READONLY);
    // The tree holds a read-only folder, which does not stop DeleteTree from removing all of A.
    EXPECT_EQ(DeleteTree(root / L"A"), 1u);
    EXPECT_FALSE(FolderExists(root / L"A"));
}

TEST(Folders, RemoveFolderRetriesAndLeavesWhatIsHeldOpen) {
    test::ScratchFolder root(L"remove");
    root.Write(L"app\\sub\\a.dll", "a");
    const std::wstring held = root.Write(L"app\\held.dll", "b");
    {
        // Share mode 0 keeps every other open and delete off the file while this handle lives.
        UniqueFile open(::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(open.valid());
        const ULONGLONG start = ::GetTickCount64();
        RemoveFolder(root / L"app");
        const ULONGLONG elapsed = ::GetTickCount64() - start;
        EXPECT_TRUE(FileExists(held));
        EXPECT_FALSE(FolderExists(root / L"app\\sub"));
        // RemoveFolder does not give up at once on the held file; the lower bound on elapsed time
        // shows it waits between attempts. The sub folder, which nothing holds, is removed
        // meanwhile.
        EXPECT_GE(elapsed, 2500u) << "ten retries 300 ms apart";
    }
    // The handle closed at the end of the block, so this second call removes what was left.
    RemoveFolder(root / L"app");
    EXPECT_FALSE(FolderExists(root / L"app"));
}

// The parent keeps its trailing backslash, and a trailing backslash on the path itself is dropped
// first: "C:\Orva\App\" gives "C:\Orva\" and "App". A name with no backslash comes back as the
// parent with an empty leaf.
TEST(Paths, SplitAndJoin) {
    const struct {
        const wchar_t* path;
        const wchar_t* parent;
        const wchar_t* leaf;
    } cases[] = {
        {L"C:\\Orva\\App\\", L"C:\\Orva\\", L"App"},
        {L"C:\\Orva\\App\\main.exe", L"C:\\Orva\\App\\", L"main.exe"},
        {L"main.exe", L"main.exe", L""},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        const auto split = SplitParentLeaf(c.path);
        EXPECT_EQ(split.first, c.parent) << c.path;
        EXPECT_EQ(split.second, c.leaf) << c.path;
    }
}

// Below MAX_PATH the join gives what PathAppendW gives; beyond it, the same rule at full length.
TEST(Paths, JoinFollowsTheAppendRuleAtAnyLength) {
    const struct {
        const wchar_t* a;
        const wchar_t* b;
    } shortCases[] = {
        {L"C:\\Orva\\", L"App"},          {L"C:\\Orva", L"\\App"},
        {L"C:\\Orva", L"\\\\server\\x"},     {L"C:\\Orva", L"D:\\Other"},
        {L"C:\\Orva", L"..\\..\\..\\Windows"}, {L"C:\\Orva\\a", L".\\b\\.\\c"},
        {L"C:\\Orva", L""},                {L"", L"App"},
        {L"\\\\server\\share", L"..\\x"},  {L"C:\\Orva", L"App\\"},
        {L"C:", L"App"},                   {L"relative", L"x\\..\\y"},
    };
    for (const auto& c : shortCases) {
        wchar_t appended[MAX_PATH] = {};
        wcscpy(appended, c.a);
        // PathAppendW in a MAX_PATH buffer gives the expected value; the pairs cover rooted, UNC
        // and drive-qualified second parts, "." and "..", empty parts and a trailing backslash.
        ASSERT_TRUE(::PathAppendW(appended, c.b));
        EXPECT_EQ(PathJoin(c.a, c.b), appended) << WideToUtf8(c.a) << " + " << WideToUtf8(c.b);
    }

    // About 313 characters, past the MAX_PATH that PathAppendW allows, so the expected joins are
    // written out by hand.
    const std::wstring folder = LongFolderBelow(L"C:\\Orva", 300);
    EXPECT_EQ(PathJoin(folder, L"file.txt"), folder + L"\\file.txt");
    // The leading backslash of the second part and the "." segment are dropped, and the separator
    // is not doubled.
    EXPECT_EQ(PathJoin(folder + L"\\", L"\\sub\\.\\file.txt"), folder + L"\\sub\\file.txt");
    // "x\.." cancels out, and the second ".." removes the folder's last name, which leaves its
    // parent followed by "y".
    EXPECT_EQ(PathJoin(folder, L"x\\..\\..\\y"), SplitParentLeaf(folder).first + L"y");
    // More than 40000 characters is past the 32767-character limit of Windows paths, so the join
    // gives an empty string.
    EXPECT_EQ(PathJoin(L"C:\\" + std::wstring(40000, L'a'), L"b"), L"") << "no path can be that long";

    EXPECT_EQ(ExtendedLengthPath(L"C:\\Orva\\App"), L"C:\\Orva\\App");
    EXPECT_EQ(ExtendedLengthPath(folder), L"\\\\?\\" + folder);
    EXPECT_EQ(ExtendedLengthPath(L"\\\\?\\" + folder), L"\\\\?\\" + folder);
    EXPECT_EQ(ExtendedLengthPath(L"\\\\server\\share" + folder.substr(2)), L"\\\\?\\UNC\\server\\share" + folder.substr(2));
}

// Deeper than MAX_PATH, every helper works on the real path: nothing stands in for it.
TEST(Folders, LongPathsAreMadeWalkedAndRemoved) {
    test::ScratchFolder root(L"long-paths");
    // Root plus 50-character names, at least 341 characters, well past MAX_PATH.
    const std::wstring deep = LongFolderBelow(root.path(), 341);
    ASSERT_TRUE(N_CreateFolder(deep));
    EXPECT_TRUE(FolderExists(deep));
    // Four 5-byte files: three ending in ".dll" and one ".txt".
    for (const wchar_t* name : {L"one.dll", L"two.dll", L"three.txt", L"four.dll"}) WriteLong(deep + L"\\" + name, "12345");
    const std::wstring file = deep + L"\\one.dll";
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(GetFileSize64(file), 5u);
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(file, bytes));
    EXPECT_EQ(bytes, "12345");
    EXPECT_EQ(CountFiles(deep), 4);
    std::vector<std::wstring> found;
    // Searching from the parent with depth 2 reaches the files in deep; three names end in ".dll",
    // and 0 means success, since a missing folder gives non-zero further down.
    EXPECT_EQ(FindFiles(SplitParentLeaf(deep).first, L".dll", 2, found, false, false), 0u);
    EXPECT_EQ(found.size(), 3u);

    EXPECT_TRUE(IsFolderWritable(deep));
    // Exactly the four files remain, so the probe the check made is gone.
    EXPECT_EQ(EntryCount(deep), 4) << "the probe takes nothing with it and goes";
    const std::wstring top = root / std::wstring(50, L'a');
    // top is the first 50-character folder below root; its tree holds the four 5-byte files, 4 × 5
    // = 20.
    EXPECT_EQ(FolderSize64(top), 20u) << "the uninstall entry's size walk reaches every file";
    EXPECT_EQ(DeleteTree(top), 1u);
    EXPECT_FALSE(PathExists(top));
    EXPECT_TRUE(FolderExists(root.path()));
}

// Matching is a case-insensitive suffix test: "ORVAPACK.BAT" finds "myorvapack.bat", and
// "orvapack.bat.txt" is skipped. The file six levels below root is missed with depth 6 and found
// with depth 7.
TEST(FindFiles, DepthSuffixAndLogMode) {
    test::ScratchFolder root(L"find");
    root.Write(L"Product\\orvapack.bat", "");
    root.Write(L"Product\\bin\\myorvapack.bat", "");
    root.Write(L"Product\\a\\b\\c\\d\\e\\deep-orvapack.bat", "");   // six levels below root
    root.Write(L"Product\\orvapack.bat.txt", "");
    root.Write(L"vcredist_x86_setup.log", "");
    root.Write(L"vcredist.exe", "");

    std::vector<std::wstring> found;
    EXPECT_EQ(FindFiles(root.path(), L"ORVAPACK.BAT", 6, found, false, false), 0u);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::wstring>{root / L"Product\\bin\\myorvapack.bat", root / L"Product\\orvapack.bat"}));

    found.clear();
    FindFiles(root.path(), L"orvapack.bat", 7, found, false, false);
    EXPECT_EQ(found.size(), 3u) << "one more level reaches the deep file";

    found.clear();
    // With the fifth argument true, the start path may be a file, which is returned itself when
    // its name matches.
    FindFiles(root / L"Product\\orvapack.bat", L"pack.bat", 6, found, true, false);
    EXPECT_EQ(found, (std::vector<std::wstring>{root / L"Product\\orvapack.bat"})) << "a file given as folder";

    found.clear();
    // With the last argument true, of the two names starting "vcredist" only the setup log is
    // found.
    FindFiles(root.path(), L"vcredist", 1, found, false, true);
    EXPECT_EQ(found, (std::vector<std::wstring>{root / L"vcredist_x86_setup.log"})) << "fresh setup logs only";

    EXPECT_NE(FindFiles(root / L"missing", L"x", 2, found, false, false), 0u);
}

TEST(Files, SizesCountsTextAndNewest) {
    test::ScratchFolder root(L"files");
    // UTF-8 bytes for "é" and "€", which ReadTextFileUtf8 must decode into the two wide characters
    // below.
    const std::wstring a = root.Write(L"a.txt", "caf\xC3\xA9 \xE2\x82\xAC");
    ::Sleep(20);
    const std::wstring b = root.Write(L"b.txt", std::string(5000, 'b'));
    root.Write(L"sub\\c.txt", "c");
    EXPECT_EQ(GetFileSize64(b), 5000u);
    EXPECT_EQ(GetFileSize64(root / L"none"), 0u);
    // Only the two files directly in root count; sub\c.txt does not.
    EXPECT_EQ(CountFiles(root.path()), 2);
    EXPECT_EQ(ReadTextFileUtf8(a), L"caf\u00e9 \u20ac");
    EXPECT_EQ(ReadTextFileUtf8(root / L"none"), L"");
    // A path that does not exist is skipped, and an empty list gives an empty string.
    EXPECT_EQ(NewestByCreationTime({a, root / L"none", b}), b);
    EXPECT_EQ(NewestByCreationTime({}), L"");

    UniqueFile out(::CreateFileW((root / L"w.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_TRUE(WriteAll(out.get(), "abc", 3));
    // A zero length and an invalid handle both make WriteAll return false.
    EXPECT_FALSE(WriteAll(out.get(), "abc", 0));
    EXPECT_FALSE(WriteAll(INVALID_HANDLE_VALUE, "abc", 3));
}

// The probe is always a folder the check made itself: whatever the user keeps in the folder, in a
// folder of the probe's name or at a path longer than MAX_PATH stays where it is.
TEST(Files, WritableProbeRemovesOnlyWhatItMade) {
    test::ScratchFolder root(L"writable");
    EXPECT_TRUE(IsFolderWritable(root.path()));
    // The probe folder has this fixed name, and the check must not leave it behind.
    EXPECT_FALSE(FolderExists(root / L"7DD32994-E523-48FE-8364-8EC8F0A52356")) << "the probe is removed";
    // A path below a file can never hold a folder.
    const std::wstring file = root.Write(L"plain.txt", "x");
    EXPECT_FALSE(IsFolderWritable(file + L"\\inside"));

    // Exactly 230 characters: a short path itself, but the probe's 36-character name makes 230 + 1
    // + 36 = 267, past MAX_PATH, so the probe has to work at long paths.
    const std::wstring user = LongFolderBelow(root.path(), 230).substr(0, 230);
    ASSERT_TRUE(N_CreateFolder(user));
    const wchar_t* const kept[] = {L"keep1.txt", L"notes.doc", L"photo.jpg",
                                   L"7DD32994-E523-48FE-8364-8EC8F0A52356\\inside.txt"};
    for (const wchar_t* name : kept) {
        // The parent is user itself for the first three names, and a folder with the probe's name
        // for the last.
        N_CreateFolder(SplitParentLeaf(user + L"\\" + name).first);
        WriteLong(user + L"\\" + name, "mine");
    }
    EXPECT_TRUE(IsFolderWritable(user));
    // With the probe-named folder as the target, the user's inside.txt in it must stay.
    EXPECT_TRUE(IsFolderWritable(user + L"\\7DD32994-E523-48FE-8364-8EC8F0A52356"));
    for (const wchar_t* name : kept) EXPECT_TRUE(FileExists(user + L"\\" + name)) << WideToUtf8(name);
    // Three files and the probe-named folder, four entries in all.
    EXPECT_EQ(EntryCount(user), 4) << "no probe is left behind";

    // A file where the probe folder would go: no folder can be made there, and the file stays.
    const std::wstring blocker = root.Write(L"locked\\7DD32994-E523-48FE-8364-8EC8F0A52356", "x");
    // The file in the probe's place makes the check fail, and it is not deleted.
    EXPECT_FALSE(IsFolderWritable(root / L"locked"));
    EXPECT_TRUE(FileExists(blocker));
}

TEST(Files, InstallerProductFolderIsBelowProgramFiles) {
    EXPECT_NE(GetInstallerProductFolder().find(L"\\Orva\\OrvaInstaller"), std::wstring::npos);
    // GetExeFolder ends without a backslash, since joining it with one backslash and the exe's
    // leaf gives GetExePath back.
    EXPECT_EQ(GetExeFolder() + L"\\" + SplitParentLeaf(GetExePath()).second, GetExePath());
}

}  // namespace
}  // namespace orva

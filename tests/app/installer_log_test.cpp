/*
 * Checks InstallerLog: file names built from a timestamp, the exact line layout, writes dropped
 * outside Open and Close, long and concurrent messages, the how-to line, numbering of runs within
 * one minute, and the work folder path. Each LogFolder test writes into a folder below the test
 * temporary folder, named after the process id, and removes it afterwards.
 */
#include "base/installer_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include <regex>
#include <thread>
#include <vector>

#include "base/installer_options.h"
#include "base/file_utils.h"
#include "base/text_utils.h"
#include "support/installer_log_reader.h"
#include "support/test_process.h"

namespace orva {
namespace {

// Packs the variadic arguments into a va_list, the form Write takes.
void Line(InstallerLog& log, const wchar_t* level, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    log.Write(level, format, args);
    va_end(args);
}

// Only date, hour and minute are set; the seconds and every other field stay zero.
std::tm Time(int year, int month, int day, int hour, int minute) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

class LogFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = PathJoin(test::TempFolder(), L"orva-log-test-" + std::to_wstring(::GetCurrentProcessId()));
        N_CreateFolder(folder_);
    }
    void TearDown() override {
        // Clears one level only: files are deleted and subfolders other than . and .. are removed,
        // which covers the empty folder made in RunsInTheSameMinuteCount.
        WIN32_FIND_DATAW found;
        HANDLE search = ::FindFirstFileW((folder_ + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring path = folder_ + L"\\" + found.cFileName;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    if (found.cFileName[0] != L'.') ::RemoveDirectoryW(path.c_str());
                } else {
                    ::DeleteFileW(path.c_str());
                }
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        ::RemoveDirectoryW(folder_.c_str());
    }
    std::wstring folder_;
};

TEST_F(LogFolder, LineFormatByteForByte) {
    InstallerLog log;
    // Writes before Open and after Close go nowhere, as the two find checks below confirm.
    Line(log, L"Info", L"before the file is open");
    log.Open(folder_, Time(2026, 12, 9, 23, 43));
    Line(log, L"Info", L"Download Succ - %s", L"file");
    Line(log, L"Error", L"code %d of %lld\r\n", -5, 5000000000LL);
    log.Close();
    Line(log, L"Debug", L"after closing");

    // 23:43 on 2026-12-09 gives a two-digit year and the 12-hour form 11-43PM.
    EXPECT_EQ(log.path(), folder_ + L"\\26_12_09_11-43PM.Log");
    EXPECT_EQ(log.ismPath(), folder_ + L"\\26_12_09_11-43PM_ISM.Log");
    std::string bytes;
    ReadFileBytes(log.path(), bytes);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_NE(bytes.substr(0, 2), std::string("\xFF\xFE")) << "no byte-order mark";
    // The text is converted to UTF-8 so that std::regex on char can match the whole file.
    const std::string text = WideToUtf8(test::ReadUtf16File(log.path()));

    const std::string stamp = R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\])";
    const std::string thread = "\\[" + std::to_string(::GetCurrentThreadId()) + "\\]";
    // The first line is Debug and holds the command line. A message ending in \r\n keeps it and
    // still gets the log's own \n.
    const std::regex expected("Stub Installer " + thread + " " + stamp + " Debug [^\n]*\n" +
                              "Stub Installer " + thread + " " + stamp + " Info Download Succ - file\n" +
                              "Stub Installer " + thread + " " + stamp + " Error code -5 of 5000000000\r\n\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
    EXPECT_EQ(text.find("before the file"), std::string::npos);
    EXPECT_EQ(text.find("after closing"), std::string::npos);
    EXPECT_NE(text.find(WideToUtf8(::GetCommandLineW())), std::string::npos) << "first line is the command line";
}

TEST_F(LogFolder, LongMessageIsWrittenWhole) {
    InstallerLog log;
    log.Open(folder_, Time(2026, 1, 2, 0, 5));
    // 9000 characters, so the check finds the whole line, closing bracket and newline included.
    const std::wstring longText(9000, L'x');
    Line(log, L"Info", L"<%s>", longText.c_str());
    log.Close();
    EXPECT_NE(test::ReadUtf16File(log.path()).find(L"Info <" + longText + L">\n"), std::wstring::npos);
}

TEST_F(LogFolder, HowToLineFollowsTheCommandLine) {
    // The global options are reset before and after, so the how-to values reach only this log.
    MutableOptions() = InstallerOptions();
    MutableOptions().howToAppName = L"Orva Video";
    MutableOptions().howToUsecaseId = L"7";
    InstallerLog log;
    log.Open(folder_, Time(2026, 1, 2, 13, 0));
    log.Close();
    MutableOptions() = InstallerOptions();
    const std::wstring text = test::ReadUtf16File(log.path());
    // An unset startApp is written as nothing before the final full stop.
    EXPECT_NE(text.find(L"Info Get Start Info from how to web, appName: Orva Video, usecaseId: 7, startApp: .\n"),
              std::wstring::npos)
        << WideToUtf8(text);
}

TEST_F(LogFolder, RunsInTheSameMinuteCount) {
    std::vector<std::wstring> names;
    for (int run = 0; run < 3; ++run) {
        InstallerLog log;
        log.Open(folder_, Time(2026, 12, 9, 23, 43));
        log.Close();
        // Keeps only the file name after the folder and its backslash.
        names.push_back(log.path().substr(folder_.size() + 1));
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"26_12_09_11-43PM.Log", L"26_12_09_11-43PM-1.Log",
                                                L"26_12_09_11-43PM-2.Log"}));
    // Only files take a name; a folder of that name does not.
    ::CreateDirectoryW((folder_ + L"\\26_01_01_12-00AM.Log").c_str(), nullptr);
    // A directory already holds the plain name, yet the plain name is still returned.
    EXPECT_EQ(FreeLogFileName(folder_, L"26_01_01_12-00AM"), folder_ + L"\\26_01_01_12-00AM.Log");
}

TEST_F(LogFolder, ThreadsWriteWholeLines) {
    InstallerLog log;
    log.Open(folder_, Time(2026, 3, 3, 3, 3));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 300; ++i) Line(log, L"Debug", L"thread %d line %d %s", t, i, L"................");
        });
    }
    for (std::thread& th : threads) th.join();
    log.Close();

    const std::string text = WideToUtf8(test::ReadUtf16File(log.path()));
    const std::regex line(R"(Stub Installer \[\d+\] \[[-0-9 :.]+\] Debug thread \d line \d+ \.{16})");
    size_t lines = 0;
    // Counting starts after the first line, which holds the command line. Every later line must
    // match on its own, so no two threads' lines interleave, and 4 threads times 300 lines give
    // 1200.
    size_t start = text.find('\n') + 1;  // after the command line
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
        ASSERT_TRUE(std::regex_match(text.substr(start, end - start), line)) << text.substr(start, end - start);
    }
    EXPECT_EQ(lines, 1200u);
}

TEST(LogNames, TimestampPattern) {
    EXPECT_EQ(FormatFileTimestamp(Time(2026, 12, 9, 23, 43)), L"26_12_09_11-43PM");
    // Hour 0 gives 12 AM and, in the next case, hour 12 gives 12 PM.
    EXPECT_EQ(FormatFileTimestamp(Time(2027, 1, 2, 0, 5)), L"27_01_02_12-05AM");
    EXPECT_EQ(FormatFileTimestamp(Time(2026, 7, 31, 12, 0)), L"26_07_31_12-00PM");
}

TEST(LogNames, WorkFolderIsBelowTheTemporaryFolder) {
    EXPECT_EQ(WorkFolderPath(L"kestrelapp2026"), test::TempFolder() + L"\\OrvaInstaller\\kestrelapp2026");
}

}  // namespace
}  // namespace orva

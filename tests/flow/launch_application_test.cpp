// The hub's request travels on its command line: whatever the how-to values hold, the hub reads
// back one argument whose JSON object has exactly the six members, with the values unchanged.
#include "flow/launch_application.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "base/text_utils.h"

namespace orva {
namespace {

// Splits a line with the shell's own rules. UniqueLocal frees the array that CommandLineToArgvW
// allocates, after the strings are copied into the vector.
std::vector<std::wstring> ParseCommandLine(const std::wstring& commandLine) {
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(commandLine.c_str(), &count);
    UniqueLocal owner(argv);
    return std::vector<std::wstring>(argv, argv + count);
}

// Each inner quote is escaped as \" so the shell gives back plain quotes. The members come in a
// fixed order, with appid always empty. The request's fields are appName, usecaseId and startApp,
// in that order.
TEST(HubCommandLine, OrdinaryRequestKeepsItsFormat) {
    const std::wstring line =
        HubCommandLine(L"C:\\Program Files\\Orva\\Orva Hub\\OrvaLauncher.exe", {L"Video", L"42", L"1"});
    EXPECT_EQ(line,
              L"\"C:\\Program Files\\Orva\\Orva Hub\\OrvaLauncher.exe\" \"--ns-arguments={\\\"type\\\":\\\"open\\\","
              L"\\\"page\\\":\\\"open\\\",\\\"appid\\\":\\\"\\\",\\\"appName\\\":\\\"Video\\\",\\\"usecaseId\\\":"
              L"\\\"42\\\",\\\"startApp\\\":\\\"1\\\"}\"");
}

// Values with quotes, backslashes, braces, control characters, non-ASCII letters and percent signs
// must not split the argument (argv stays at two). They must also not add JSON members (still
// six), and each value reads back unchanged through UTF-8.
TEST(HubCommandLine, HostileValuesStayInsideTheirStrings) {
    const std::vector<HubRequest> table = {
        {L"Orva Video", L"a b c", L""},
        {L"Video\",\"type\":\"evil", L"1", L"0"},
        {L"C:\\Apps\\", L"\\\"", L"\\\\\\"},
        {L"x\" --install-everything \"y", L"}{", L"\n\t\x01"},
        {L"Видео", L"\"", L"%PATH%"},
    };
    const std::wstring hub = L"C:\\Program Files\\Orva\\Orva Hub\\OrvaLauncher.exe";
    for (const HubRequest& request : table) {
        const std::vector<std::wstring> argv = ParseCommandLine(HubCommandLine(hub, request));
        ASSERT_EQ(argv.size(), 2u) << WideToUtf8(HubCommandLine(hub, request));
        EXPECT_EQ(argv[0], hub);
        const std::wstring prefix = L"--ns-arguments=";
        ASSERT_EQ(argv[1].compare(0, prefix.size(), prefix), 0);
        const nlohmann::json json = nlohmann::json::parse(WideToUtf8(argv[1].substr(prefix.size())));
        EXPECT_EQ(json.size(), 6u);
        EXPECT_EQ(json.at("type"), "open");
        EXPECT_EQ(json.at("page"), "open");
        EXPECT_EQ(json.at("appid"), "");
        EXPECT_EQ(json.at("appName"), WideToUtf8(request.appName));
        EXPECT_EQ(json.at("usecaseId"), WideToUtf8(request.usecaseId));
        EXPECT_EQ(json.at("startApp"), WideToUtf8(request.startApp));
    }
}

// Trailing backslashes and backslashes before a quote are where the shell's rules count
// backslashes. The empty string must still yield an argument, so argv has two entries.
TEST(QuoteArgument, ReadsBackUnchanged) {
    for (const std::wstring text : {L"", L"plain", L"two words", L"ends with\\", L"\\\\server\\share\\",
                                    L"quote \" inside", L"\\\"", L"a\\\\\"b"}) {
        const std::vector<std::wstring> argv = ParseCommandLine(L"x.exe " + QuoteArgument(text));
        ASSERT_EQ(argv.size(), 2u) << WideToUtf8(text);
        EXPECT_EQ(argv[1], text);
    }
}

}  // namespace
}  // namespace orva

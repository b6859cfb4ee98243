#include "config/hotfix_query.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace orva {
namespace {

// Asks on a thread of its own with COM initialised there, and gives up after the bound.
std::optional<bool> AskWithin(const std::wstring& id, std::chrono::seconds bound) {
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> result = answer->get_future();
    std::thread([id, answer] {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        answer->set_value(IsHotfixInstalled(id));
        ::CoUninitialize();
    }).detach();
    if (result.wait_for(bound) != std::future_status::ready) return std::nullopt;
    return result.get();
}

TEST(IsHotfixInstalled, QueryRunsAndAnswersWithoutHanging) {
    const std::optional<bool> unknown = AskWithin(L"KB2919355", std::chrono::seconds(90));
    ASSERT_TRUE(unknown.has_value()) << "the WMI query did not come back";
    EXPECT_FALSE(*unknown);

    EXPECT_EQ(AskWithin(L"", std::chrono::seconds(90)), std::optional<bool>(false));
}

// Wine's WMI lists one hotfix, KB1234567; on a Windows machine that id does not exist.
TEST(IsHotfixInstalled, FindsAHotfixThatWindowsReports) {
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll"), "wine_get_version") == nullptr) {
        GTEST_SKIP() << "the known hotfix id is Wine's";
    }
    EXPECT_EQ(AskWithin(L"KB1234567", std::chrono::seconds(90)), std::optional<bool>(true));
    EXPECT_EQ(AskWithin(L"kb1234567", std::chrono::seconds(90)), std::optional<bool>(false));  // exact case
}

}  // namespace
}  // namespace orva

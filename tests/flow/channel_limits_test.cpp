/*
 * Tests the limits placed on actions and hub settings that come through a channel.
 * ChannelActionsRefusal returns an empty string when the actions are allowed and otherwise a
 * reason. ChannelSettingsRefusal does the same for the install folder and launch file. kLimits
 * gives the allowed hosts first and the allowed folder roots second.
 */
#include "flow/channel_limits.h"

#include <gtest/gtest.h>

#include "base/text_utils.h"

namespace orva {
namespace {

// One root ends in a backslash and one is on another drive, so root matching is exercised in both
// forms.
const ChannelLimits kLimits = {{L"api.orva-suite.com", L"cdn.orva-suite.com"},
                               {L"C:\\Program Files", L"C:\\Program Files (x86)\\", L"D:\\Suite"}};

Action Download(const std::wstring& url, const std::wstring& md5) {
    Action action = MakeAction(kActionDownloadPackage);
    action.download_data.URL = url;
    action.download_data.Md5 = md5;
    return action;
}

// The defaults give an allowed install: downloaded, with a non-empty digest and a file path.
Action Install(const std::wstring& folder, bool downloaded = true, const std::wstring& md5 = L"0123") {
    Action action = MakeAction(kActionInstallPackage);
    action.install_data.InstallFolder = folder;
    action.install_data.Downloaded = downloaded;
    action.install_data.Md5 = md5;
    action.install_data.FilePath = L"C:\\work\\p.zip";
    return action;
}

TEST(ChannelLimits, PackagesComeFromTheMakersHostsWithADigest) {
    const struct {
        Action action;
        // The cases expect host matching to ignore case and allow a port. They expect a host that
        // only begins with an allowed name, an allowed name in the path, or a local path to be
        // refused with the same reason. A drive root above an allowed root is also refused.
        const wchar_t* refusal;  // the start of the reason; empty: allowed
    } cases[] = {
        {Download(L"https://cdn.orva-suite.com/p.zip", L"0123"), L""},
        {Download(L"https://API.orva-suite.com:8443/p.zip", L"0123"), L""},
        {Download(L"http://cdn.orva-suite.com/p.zip", L"0123"), L"its package is not an https address"},
        {Download(L"https://cdn.orva-suite.com.evil.example/p.zip", L"0123"), L"its package is not an https address"},
        {Download(L"https://evil.example/cdn.orva-suite.com/p.zip", L"0123"), L"its package is not an https address"},
        {Download(L"C:\\Users\\me\\p.zip", L"0123"), L"its package is not an https address"},
        {Download(L"https://cdn.orva-suite.com/p.zip", L""), L"its package has no digest"},
        {Install(L"Orva Hub"), L""},
        {Install(L"Orva Hub", false), L"a file on this machine stands in for its package"},
        {Install(L"Orva Hub", true, L""), L"its package has no digest"},
        {Install(L"C:\\Windows"), L"its install folder is not below the Program Files folders"},
        {Install(L"..\\..\\Windows"), L"its install folder is not below the Program Files folders"},
        {Install(L"D:\\Suite\\Extra"), L""},
        {Install(L"D:\\"), L"its install folder is not below the Program Files folders"},
    };
    // Each action is checked alone, against the install folder given as the second argument.
    for (const auto& c : cases) {
        const std::wstring refusal = ChannelActionsRefusal({c.action}, L"C:\\Program Files\\Orva\\", kLimits);
        const std::wstring described = c.action.download_data.URL + c.action.install_data.InstallFolder;
        // Only the first wcslen(c.refusal) characters are compared, and an empty expectation
        // always matches, so the next check pins emptiness exactly.
        EXPECT_EQ(refusal.substr(0, wcslen(c.refusal)), c.refusal) << WideToUtf8(described);
        EXPECT_EQ(refusal.empty(), *c.refusal == L'\0') << WideToUtf8(described);
    }
    // A satisfied action is not refused, even with a refused folder and no download.
    Action satisfied = Install(L"C:\\Windows", false);
    satisfied.Satisfied = true;
    EXPECT_EQ(ChannelActionsRefusal({satisfied}, L"C:\\Program Files\\Orva", kLimits), L"") << "nothing is run";
}

TEST(ChannelLimits, SettingsNameAFolderBelowARootAndAPlainLaunchFile) {
    const struct {
        std::optional<std::wstring> folder;
        std::optional<std::wstring> launch;
        // The cases expect a root itself to be allowed and case to be ignored. They expect ".."
        // that escapes a root, a name that merely extends a root, and a launch file with a path or
        // a drive prefix to be refused. Absent values are allowed.
        bool allowed;
    } cases[] = {
        {L"C:\\Program Files\\Orva\\", L"OrvaLauncher.exe", true},
        {L"c:\\program files (x86)\\Orva", std::nullopt, true},
        {std::nullopt, std::nullopt, true},
        {L"C:\\Program Files", std::nullopt, true},
        {L"C:\\Program Files\\..\\Windows", std::nullopt, false},
        {L"C:\\Program FilesX", std::nullopt, false},
        {L"C:\\Windows\\System32", std::nullopt, false},
        {std::nullopt, L"..\\..\\Windows\\System32\\cmd.exe", false},
        {std::nullopt, L"C:evil.exe", false},
    };
    for (const auto& c : cases) {
        HubSettings settings;
        settings.installFolder = c.folder;
        settings.launchFile = c.launch;
        // Only whether a reason is given is checked, not its text.
        EXPECT_EQ(ChannelSettingsRefusal(settings, kLimits).empty(), c.allowed)
            << WideToUtf8(c.folder.value_or(L"-") + L" " + c.launch.value_or(L"-"));
    }
}

}  // namespace
}  // namespace orva

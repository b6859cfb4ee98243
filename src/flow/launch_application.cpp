/*
 * Starts a program after installation, preferring a process that runs with the desktop shell's
 * token rather than the installer's own. For the hub executable with an app name, the request
 * becomes JSON passed as one quoted "--ns-arguments=" argument; any other program gets only its
 * quoted path. When RunUnelevated fails, each path falls back to a plain start with the
 * installer's own rights.
 */
#include "flow/launch_application.h"

#include <windows.h>
#include <shellapi.h>

#include <nlohmann/json.hpp>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "base/file_utils.h"
#include "base/text_utils.h"

namespace orva {

namespace {

constexpr wchar_t kHubExecutable[] = L"OrvaLauncher.exe";

}  // namespace

std::wstring HubRequestJson(const HubRequest& request) {
    // Members in the order the hub has always received them. Broken UTF-16 arrives as U+FFFD,
    // and the dump replaces rather than throws on anything it cannot encode.
    nlohmann::ordered_json json;
    // The type, page and appid values are fixed; only the three request fields vary, each
    // converted to UTF-8, and the dump is converted back to UTF-16.
    json["type"] = "open";
    json["page"] = "open";
    json["appid"] = "";
    json["appName"] = WideToUtf8(request.appName);
    json["usecaseId"] = WideToUtf8(request.usecaseId);
    json["startApp"] = WideToUtf8(request.startApp);
    return Utf8ToWide(json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::wstring QuoteArgument(const std::wstring& text) {
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them: then each is doubled.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

std::wstring HubCommandLine(const std::wstring& hubPath, const HubRequest& request) {
    return QuoteArgument(hubPath) + L" " + QuoteArgument(L"--ns-arguments=" + HubRequestJson(request));
}

bool RunUnelevated(const std::wstring& commandLine) {
    DWORD shellProcessId = 0;
    HWND shell = ::GetShellWindow();
    if (shell != nullptr) ::GetWindowThreadProcessId(shell, &shellProcessId);
    // Without a shell window, or a process id for it, there is no desktop token to borrow, and the
    // caller falls back to its own start.
    if (shellProcessId == 0) {
        LogError(L"Failed to GetWindowThreadProcessId. Error: %d", static_cast<int>(::GetLastError()));
        return false;
    }

    // Each step runs only when the one before it succeeded; the shell's token is duplicated as a
    // primary token so that CreateProcessWithTokenW runs the command with the shell user's rights
    // instead of the installer's.
    UniqueHandle shellProcess(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, shellProcessId));
    UniqueHandle shellToken;
    UniqueHandle token;
    if (shellProcess) ::OpenProcessToken(shellProcess.get(), TOKEN_DUPLICATE, shellToken.put());
    constexpr DWORD kPrimaryTokenAccess = TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY |
                                          TOKEN_ADJUST_DEFAULT | TOKEN_ADJUST_SESSIONID;  // 0x18B
    if (shellToken) {
        ::DuplicateTokenEx(shellToken.get(), kPrimaryTokenAccess, nullptr, SecurityImpersonation, TokenPrimary,
                           token.put());
    }
    if (!token) {
        LogDebug(L"Failed to get token.");
        return false;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    std::wstring mutableLine = commandLine;
    if (!::CreateProcessWithTokenW(token.get(), 0, nullptr, &mutableLine[0], 0, nullptr, nullptr, &startup, &info)) {
        LogDebug(L"Failed to create process. Error: %d", static_cast<int>(::GetLastError()));
        return false;
    }
    // The started process is not waited for; its handles are held only so that they are released.
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    LogInfo(L"RunUnelevatedProcess successfully: %s", commandLine.c_str());
    return true;
}

void LaunchApplication(const std::wstring& path, const HubRequest& request) {
    // An empty or missing path does nothing. The hub gets the JSON request only when an app name
    // is given; the ShellExecuteExW fallback passes just the argument, since the file is named
    // separately.
    if (path.empty() || !FileExists(path)) return;
    if (!request.appName.empty() && path.find(kHubExecutable) != std::wstring::npos) {
        if (RunUnelevated(HubCommandLine(path, request))) return;
        const std::wstring parameters = QuoteArgument(L"--ns-arguments=" + HubRequestJson(request));
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpFile = path.c_str();
        info.lpParameters = parameters.c_str();
        info.nShow = SW_SHOW;
        if (::ShellExecuteExW(&info)) UniqueHandle process(info.hProcess);
        return;
    }
    std::wstring quoted = QuoteArgument(path);
    if (RunUnelevated(quoted)) return;
    // Started directly with the wide path: an ANSI start would garble folders outside the code page.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(path.c_str(), &quoted[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        UniqueHandle process(info.hProcess);
        UniqueHandle thread(info.hThread);
    }
}

}  // namespace orva

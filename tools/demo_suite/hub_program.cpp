// The demo suite's hub, "OrvaLauncher.exe". Like the suite's other programs it records each start
// (launch_record.h). Started with hub commands (tools/hub/hub_script.h), it also plays the hub's
// side of the installer's worker mode: it starts the installer with "/daemon <its window>", sends
// the commands, prints every reply and ends with the worker's exit code.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "hub_peer.h"
#include "hub_script.h"
#include "launch_record.h"

namespace {

// The installer starts the hub with no arguments or with "--ns-arguments=..."; anything else
// is a hub script.
bool IsHubScript(const std::vector<std::wstring>& args) {
    return !args.empty() && args[0].rfind(L"--", 0) != 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const bool recorded = orva::demo::RecordLaunch();
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    const orva::UniqueLocal owner(argv);
    std::vector<std::wstring> args;
    for (int i = 1; argv != nullptr && i < count; ++i) args.emplace_back(argv[i]);
    if (!IsHubScript(args)) return recorded ? 0 : 1;

    orva::hubtool::HubScript script;
    std::wstring problem;
    if (!orva::hubtool::ParseHubScript(args, script, problem)) {
        ::MessageBoxW(nullptr, problem.c_str(), L"Orva Hub", MB_OK | MB_ICONERROR);
        return orva::hubtool::kHubFailed;
    }
    return orva::hubtool::RunHub(script);
}

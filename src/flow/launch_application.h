// Starting the installed hub or application when the user presses the start button: as the
// ordinary user (with the desktop shell's token) even when the installer runs elevated.
#pragma once

#include <string>

namespace orva {

// What the hub is to open after the installation (the how-to values of the command line).
struct HubRequest {
    std::wstring appName;
    std::wstring usecaseId;
    std::wstring startApp;
};

// The hub's "open" request: {"type":"open","page":"open","appid":"","appName":…,"usecaseId":…,
// "startApp":…}, every value escaped as a JSON string.
std::wstring HubRequestJson(const HubRequest& request);

// The text as one command-line argument in double quotes, readable back with CommandLineToArgvW
// whatever quotes, backslashes or spaces it holds.
std::wstring QuoteArgument(const std::wstring& text);

// `"<hub>" "--ns-arguments=<json>"`: the command line that hands the request to the hub.
std::wstring HubCommandLine(const std::wstring& hubPath, const HubRequest& request);

// Starts the command line with the token of the desktop shell's process; false when there is no
// shell, no token or the process does not start (each logged).
bool RunUnelevated(const std::wstring& commandLine);

// Starts the application at the path (nothing when it is empty or no such file exists). The hub
// ("OrvaLauncher.exe") gets the request when an application name is given.
void LaunchApplication(const std::wstring& path, const HubRequest& request);

}  // namespace orva

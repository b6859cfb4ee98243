// Opening a link from the (elevated) installer. Only an http or https address, or a page of the
// installer's own that was registered (its log file), is opened; anything else (another scheme,
// a program path, a text with spaces, quotes or control characters that could change the
// command line) is refused and logged. An address is started without elevation, as the user,
// through the starter that the main window installs; when there is none or it fails, the shell
// opens it directly.
#pragma once

#include <windows.h>

#include <string>

namespace orva {

// A page of ours that may be opened besides web addresses (compared exactly).
void RegisterOwnPage(const std::wstring& target);

// http:// or https:// with a host, printable ASCII without spaces, quotes, "<", ">" or "\".
bool IsWebAddress(const std::wstring& target);
bool IsOpenableLink(const std::wstring& target);

// Starts a command line as the desktop user; true when the process started.
using UnelevatedStarter = bool (*)(const std::wstring& commandLine);
void SetUnelevatedStarter(UnelevatedStarter starter);

// Starts the command line through the starter as the desktop user; false when there is no
// starter or it fails. Nothing is started elevated in its place.
bool StartAsDesktopUser(const std::wstring& commandLine);

// The command line that opens the address in the user's browser.
std::wstring BrowserCommandLine(const std::wstring& address);

// Opens the link as above; false when it is refused or nothing could open it.
bool OpenLink(HWND owner, const std::wstring& target);

}  // namespace orva

// Values the installer is configured with: addresses of the maker's services and the key
// material of its encrypted files. One place, so that nothing else spells them out.
//
// Key material and credentials are settings, never logged or shown.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace orva {

// Administrators (and the tests and the demo) point the installer at another web service
// with this value under HKLM\SOFTWARE\Orva\Installer (32-bit view).
constexpr wchar_t kSettingsKey[] = L"SOFTWARE\\Orva\\Installer";
constexpr wchar_t kServiceOriginValue[] = L"ServiceOrigin";
// Beside it, the origin of the support ticket service that problem reports go to.
constexpr wchar_t kTicketOriginValue[] = L"TicketOrigin";
// Beside it, more hosts of the maker whose https packages the hub channel may name, separated by
// ";" (the service origin's host is always one of them).
constexpr wchar_t kPackageHostsValue[] = L"PackageHosts";
// A DWORD beside it: not 0 switches the language choice of the welcome page on.
constexpr wchar_t kSelectLanguageValue[] = L"SelectLanguage";
// A DWORD beside it: not 0 lets an installer that is not signed itself (a developer's build)
// take a self-update without the publisher check that a signed installer makes.
constexpr wchar_t kAllowUnsignedUpdatesValue[] = L"AllowUnsignedUpdates";

struct InstallerSettings {
    // The maker's web service: configuration, self-update, general settings, outcome report.
    std::wstring serviceOrigin = L"https://api.orva-suite.com";
    // Pages opened in the browser go through "<redirectOrigin>/link.php?to=<number>".
    std::wstring redirectOrigin = L"https://www.orva-suite.com";
    // The support ticket service of the problem report.
    std::wstring ticketOrigin = L"https://support.orva-suite.com";
    // The maker's knowledge base: help articles are "<knowledgeBase>?p=<article>".
    std::wstring knowledgeBase = L"https://support.orva-suite.com/kb/";
    // The default account server when the hub's settings file names none.
    std::wstring accountServer = L"https://account.orva-suite.com";

    // Package configuration files ("orvapack.bin"): AES-256-CBC with the first 32 characters of
    // the key GUID text as key and the first 16 of the IV GUID text as IV.
    std::wstring packageKeyGuid = L"{5E0C7A31-9B2D-4F68-8A14-C3D97E6B2F05}";
    std::wstring packageIvGuid = L"{A4D2618F-07C5-4B9E-9E3A-61F8B0C7D524}";

    // Outcome report: the key is the MD5 text of this 36-character secret.
    std::string reportSecret = "7c41e2b8-95d3-4a6f-b0e7-2f9d84c1a365";

    // Analytics property of the usage events.
    std::wstring analyticsTrackingId = L"UA-000000-1";

    // Credential of the ticket service; comes from the build configuration, empty by default.
    std::string ticketCredential;
};

// The process-wide settings: built-in values, with the administrator's service origin applied
// once on first use.
const InstallerSettings& Settings();

// Shorthands for the addresses of Settings().
inline std::wstring ServiceOrigin() { return Settings().serviceOrigin; }
inline std::wstring RedirectLinkOrigin() { return Settings().redirectOrigin; }
inline std::wstring TicketServiceOrigin() { return Settings().ticketOrigin; }

// Bounds of every transfer, on each of the three HTTP stacks. An attempt that breaks one fails
// like a network error and goes through the caller's retry rules.
struct TransferLimits {
    // Connecting (name lookup, TCP and TLS handshake).
    DWORD connectSeconds = 10;
    // From the start of the attempt until the final answer's headers (through every redirect),
    // beyond the connection bound.
    DWORD headerSeconds = 30;
    // The body must bring at least lowSpeedBytesPerSecond x lowSpeedWindowSeconds bytes in every
    // window of lowSpeedWindowSeconds: under 1 KiB/s for a whole minute is no honest line.
    DWORD lowSpeedBytesPerSecond = 1024;
    DWORD lowSpeedWindowSeconds = 60;
    // Redirects one attempt follows.
    DWORD redirectLimit = 10;

    // The stacks' own bound on every single wait for data, a last resort behind the bounds above
    // (which the stacks' drivers apply): all of them in a row.
    DWORD LastResortWaitMs() const { return (connectSeconds + headerSeconds + lowSpeedWindowSeconds) * 1000; }
};

// Administrator's DWORD values beside ServiceOrigin that replace the bounds above (the tests
// shorten them with these); 0 or absent keeps the built-in value.
constexpr wchar_t kConnectSecondsValue[] = L"TransferConnectSeconds";
constexpr wchar_t kHeaderSecondsValue[] = L"TransferHeaderSeconds";
constexpr wchar_t kLowSpeedBytesValue[] = L"TransferLowSpeedBytesPerSecond";
constexpr wchar_t kLowSpeedWindowValue[] = L"TransferLowSpeedWindowSeconds";
constexpr wchar_t kRedirectLimitValue[] = L"TransferRedirectLimit";

// The transfer bounds in force: built-in values with the administrator's values applied (read
// on each call, so every transfer takes the values of its start), or this process's own bounds
// while they are set.
TransferLimits CurrentTransferLimits();

// Bounds for this process alone, in place of the built-in and administrator's values, while
// set; nullopt returns to those. For a program that runs transfers in its own process and must
// not shorten those of every other program on the machine, as the administrator's values would.
void SetProcessTransferLimits(const std::optional<TransferLimits>& limits);

// The administrator's "PackageHosts", each host in lower case; empty when there is none.
std::vector<std::wstring> AdministratorPackageHosts();

// True when the administrator's value "SelectLanguage" is a DWORD other than 0 (read each call).
bool LanguageChoiceSwitchedOn();

// True when the administrator's value "AllowUnsignedUpdates" is a DWORD other than 0 (read each
// call).
bool UnsignedUpdatesAllowed();

// Reads the administrator's overrides into the settings (used once by Settings()).
void ApplyAdministratorOverrides(InstallerSettings& settings);

}  // namespace orva

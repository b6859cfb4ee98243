/*
 * Keeps the process-wide options and the hub window value as function-local statics, and tests the
 * installer id for marker substrings after lower-casing it.
 */
#include "base/installer_options.h"

#include "base/text_utils.h"

namespace orva {

namespace {

// Only the id is lower-cased, so each marker must be given in lower case.
bool ContainsLower(const std::wstring& installerId, const wchar_t* marker) {
    return LowerAscii(installerId).find(marker) != std::wstring::npos;
}

}  // namespace

InstallerOptions& MutableOptions() {
    static InstallerOptions options;
    return options;
}

const InstallerOptions& Options() { return MutableOptions(); }

int& HubWindow() {
    static int hubWindow = 0;
    return hubWindow;
}

bool HasSettingsMarker(const std::wstring& installerId) {
    return ContainsLower(installerId, L"orva365") || ContainsLower(installerId, L"orva20");
}

bool HasHubOnlyMarker(const std::wstring& installerId) { return ContainsLower(installerId, L"zadodozu"); }

bool HasScoreMarker(const std::wstring& installerId) { return ContainsLower(installerId, L"orvascore"); }

}  // namespace orva

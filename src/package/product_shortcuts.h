// The shortcuts the installer made for a zip product: recorded in the product's uninstall entry
// (REG_MULTI_SZ value "Shortcuts") when they are made, and removed with the product, so that no
// link is left pointing at removed files.
#pragma once

#include <string>
#include <vector>

namespace orva {

constexpr wchar_t kShortcutsValueName[] = L"Shortcuts";

// Adds the links to the ones already recorded for the product (each path once). Nothing is
// recorded without an uninstall entry to hold them.
void RecordProductShortcuts(const std::wstring& uninstallId, const std::vector<std::wstring>& links);

// The links recorded for the product, in the order they were recorded.
std::vector<std::wstring> RecordedShortcuts(const std::wstring& uninstallId);

// Deletes each link that is a ".lnk" or ".url" file below the common desktop or the common
// programs folder (any other path is logged and left alone), then every Start-menu folder below
// the programs folder that the removal left empty.
void RemoveProductShortcuts(const std::vector<std::wstring>& links);

}  // namespace orva

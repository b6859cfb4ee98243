// The one-sentence description that a product's shortcut carries.
#pragma once

#include <string>

namespace orva {

// The UI string id describing the product whose shortcut has this name; 0 when no row matches.
// Rows are tried in order; two of them match as prefixes of the name, the others only exactly
// (case-sensitive).
unsigned int ShortcutDescriptionId(const std::wstring& shortcutName);

// That UI string in the thread's UI language; empty when no row matches.
std::wstring GetShortcutDescription(const std::wstring& shortcutName);

}  // namespace orva

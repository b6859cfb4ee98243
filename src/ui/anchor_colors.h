// The link colours the user chose for web pages: the REG_SZ values "Anchor Color" and
// "Anchor Color Visited" under HKEY_CURRENT_USER\Software\Microsoft\Internet Explorer\Settings,
// each "r,g,b" in decimal.
#pragma once

#include <windows.h>

#include <string>

namespace orva {

// The colour of a value "r,g,b": true and RGB(r, g, b) (each number's low 8 bits) when it has
// two commas and text after the second; false otherwise.
bool ParseAnchorColor(const std::wstring& value, COLORREF* colour);

// Replaces the colours with the user's values where they are set and valid.
void ReadAnchorColors(COLORREF* link, COLORREF* visited);

}  // namespace orva

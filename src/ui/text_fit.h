// Whether a static text fits its control, measured as the control draws it: with its own font,
// word-wrapped at its width (DrawText with DT_CALCRECT | DT_WORDBREAK), mnemonic marks honoured
// unless the control says SS_NOPREFIX.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace orva {

// The size the control's text needs when wrapped at the control's client width; a word wider
// than that gives a width beyond it.
SIZE NeededTextSize(HWND control);

// Grows each of the dialog's texts (ids from top to bottom) to the height its text needs,
// moving every child below it down by as much; the dialog grows by the sum. Returns the sum in
// pixels (0 when everything fitted).
int GrowTextsToFit(HWND dialog, std::initializer_list<int> ids);

}  // namespace orva

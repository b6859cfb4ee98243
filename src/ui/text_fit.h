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

// The extent a control's text needs as the control draws it: the installer's own controls say
// it themselves (font, image, indent and margins included); a standard static wraps at its width
// unless it is single-line; a push button adds its border, a check box or radio button its mark.
// False for controls without a text of their own: edit fields, lists, images, an empty text, and
// a static that shortens its text with an ellipsis.
bool NeededControlExtent(HWND control, SIZE* size);

// Grows each of the dialog's texts (ids from top to bottom) to the height its text needs,
// moving every child below it down by as much; the dialog grows by the sum. Returns the sum in
// pixels (0 when everything fitted).
int GrowTextsToFit(HWND dialog, std::initializer_list<int> ids);
// The same for controls given by window (a static without an id of its own), measured as each
// draws its text (NeededControlExtent).
int GrowControlsToFit(HWND dialog, std::initializer_list<HWND> controls);

// Widens the buttons of a row (left to right) to what their captions need, each at least as wide
// as before and all as wide as the widest, keeping the gaps between them and the row's centre;
// the dialog widens when the row would come closer to its edge than the row's left margin was.
// Returns how many pixels the dialog widened.
int FitButtonRow(HWND dialog, std::initializer_list<int> ids);

}  // namespace orva

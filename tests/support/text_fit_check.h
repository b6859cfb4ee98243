// Whether every text of a window fits where it is shown: for each visible control with a text of
// its own, the extent the text needs as the control draws it (NeededControlExtent) against the
// part of the control its parents leave visible. One line per control that does not fit.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace orva::test {

// "<id> <where> needs WxH has WxH\n" for each visible text control of the window (at any depth)
// whose text does not fit; "" when all fit. The window itself may be hidden; a child counts as
// visible when it and its parents below the window have WS_VISIBLE.
std::string TextMisfits(HWND window, const std::string& where);

// "<id> <where> overlaps <id>\n" for each pair of the visible controls that lie over each other.
std::string Overlaps(HWND window, std::initializer_list<int> ids, const std::string& where);

// The screen's DPI (LOGPIXELSY).
int ScreenDpiNow();

}  // namespace orva::test

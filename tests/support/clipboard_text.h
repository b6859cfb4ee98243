// Puts Unicode text on the clipboard, as the hub does before it starts the installer.
#pragma once

#include <string>

namespace orva::test {

// Fails the running test when the clipboard cannot be opened or written.
void PutOnClipboard(const std::wstring& text);

}  // namespace orva::test

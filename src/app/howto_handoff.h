// The how-to hand-over: the maker's how-to pages leave a tagged JSON object on the clipboard,
// which the next interactive installation takes once.
#pragma once

#include <string>

namespace orva {

struct InstallerOptions;

constexpr char kHowToTag[] = "7A3EB4A6-2595-24E5-EFE1-37FD57459882";

// Parses a clipboard text; true when it is a JSON object carrying the exact "howtoTag".
// Fills the how-to fields present as strings.
bool ParseHowToHandOver(const std::wstring& clipboardText, InstallerOptions& options);

// Reads the clipboard and, when it holds the hand-over, fills the options and empties it.
void TakeHowToHandOver(InstallerOptions& options);

}  // namespace orva

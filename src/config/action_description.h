// Install and uninstall descriptions: the value of "/install" and "/uninstall" and the text of
// the hub's install and uninstall commands, turned into items.
#pragma once

#include <string>
#include <vector>

#include "config/action.h"

namespace orva {

enum class DescriptionMode { Install, Uninstall };

// Install: a JSON object (one item) or an array of objects (one item each); member values become
// texts: strings as they are, integers in decimal, other numbers as "%f", true/false as
// "yes"/"no", anything else as empty text. Text that does not begin with "{" or "[" gives no
// items; text that is no JSON object or array logs "cannot parse action: %s".
//
// Uninstall: "all" gives every registered uninstall id with "Orva Common" last; a JSON object
// gives its "uninstallid" (or the id registered for its "installfolder") with its "id"; any
// other text is one uninstall id.
std::vector<ItemMap> ParseActionDescription(const std::wstring& description, DescriptionMode mode);

}  // namespace orva

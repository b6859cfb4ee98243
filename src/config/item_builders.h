// The item builders: one item (a configuration section or a description element) becomes the
// actions that fetch and install it. They never fail; an item that a filter, the product
// selection or the exclusion list removes simply yields fewer actions. The callers check the
// required keys first.
#pragma once

#include <string>

#include "config/action.h"
#include "config/plan_context.h"

namespace orva {

// Where the item's file comes from. A "url" that begins with "http" or names no existing file is
// remote: a copy in the local configuration folder is used when there is one, else the file is
// downloaded into the work folder. A "url" naming an existing file is used in place.
struct ItemLocation {
    bool download = false;
    std::wstring filePath;
};
ItemLocation DecideItemLocation(const ItemMap& item, const PlanContext& context);

// A runtime prerequisite: [download (8),] install (12). Not subject to the product selection.
ActionList GetPreRequestActon(const ItemMap& item, const std::wstring& repairParameter, bool satisfied,
                              const PlanContext& context);

// A setup program (msi or exe): [download (9),] install (13), each unless deselected or excluded.
ActionList GetMSIAction(const ItemMap& item, const PlanContext& context);

// A zip package: [download (9),] install (13), after the architecture and Windows-version filters.
ActionList GetUnzipAction(const ItemMap& item, const PlanContext& context);

}  // namespace orva

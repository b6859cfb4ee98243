// The process-wide selection of products for a custom installation, with the exclusion list
// that "/excludeapp" fills.
#pragma once

#include <string>
#include <vector>

#include "config/action.h"

namespace orva {

class ProductSelection {
public:
    std::vector<std::wstring> deselectedNames;
    std::vector<std::wstring> offeredNames;
    // The actions of a full parse of the configuration, made for the settings dialog.
    ActionList products;
    std::vector<std::wstring> deselectedUninstallIds;
    std::vector<std::wstring> exclusionList;
    bool custom = false;
    bool ignoreSelection = false;

    // Stores the name lower-cased (A to Z only) and prefixed with "orva" when it lacks it.
    void AddExcludedApp(const std::wstring& name);

    // True when the normalised file name begins with an entry of the exclusion list;
    // logs "Exclude App: %s" with the entry that matched.
    bool IsExcludedApp(const std::wstring& fileName) const;

    // True when the product is not to be installed: its display name was unticked, or, for a
    // part of a product (mainProduct false), a product of the same display name was deselected
    // by its uninstall id.
    bool IsProductDeselected(const std::wstring& displayName, bool mainProduct) const;
};

// What the command line chose (its exclusion list): written by the parser through
// MutableSelection, read-only afterwards. Each run starts from a copy of it, which the
// installation settings then change.
const ProductSelection& Selection();
ProductSelection& MutableSelection();

// The products the installation settings offer, by display name in plan order: main products
// that are not prerequisites, without the shared components ("Orva Common") and the hidden
// product. The hub ("Orva Hub") is left out too: it is always installed, and the settings show
// it as their first row, ticked and locked.
std::vector<std::wstring> OfferedProductNames(const ActionList& products);

// Takes the choice of the installation settings into the selection: the custom flag, and for
// every unticked product its display name and the uninstall ids of every product of that name.
// Logs the choice and each unticked product.
void ApplyInstallationSettings(ProductSelection& selection, bool custom, const std::vector<std::wstring>& unticked);

}  // namespace orva

/*
 * Keeps the process-wide product selection and answers the builders' two questions: whether a file
 * is excluded and whether a display name is deselected. ApplyInstallationSettings fills the
 * deselected names and their uninstall ids from the products list, so products must be in place
 * before it runs. OfferedProductNames lists the products that can be offered for unticking.
 */
#include "config/product_selection.h"

#include <algorithm>

#include "base/installer_log.h"
#include "base/text_utils.h"

namespace orva {

namespace {

constexpr wchar_t kSharedComponentsId[] = L"Orva Common";
constexpr wchar_t kHiddenProductName[] = L"Deva Reved Irozozi Dide";
constexpr wchar_t kHubName[] = L"Orva Hub";

std::wstring NormaliseAppName(const std::wstring& name) {
    std::wstring lower = LowerAscii(name);
    // Names are lowercased and given the fixed prefix when they lack it, so an entry and a file
    // name match whether or not either carries the prefix or capital letters.
    if (lower.compare(0, 4, L"orva") != 0) lower.insert(0, L"orva");
    return lower;
}

}  // namespace

void ProductSelection::AddExcludedApp(const std::wstring& name) { exclusionList.push_back(NormaliseAppName(name)); }

bool ProductSelection::IsExcludedApp(const std::wstring& fileName) const {
    if (exclusionList.empty()) return false;
    const std::wstring normalised = NormaliseAppName(fileName);
    for (const std::wstring& entry : exclusionList) {
        // An entry matches any file name that starts with it, so a short entry excludes every
        // longer name that shares its start.
        if (normalised.compare(0, entry.size(), entry) == 0) {
            LogInfo(L"Exclude App: %s", entry.c_str());
            return true;
        }
    }
    return false;
}

bool ProductSelection::IsProductDeselected(const std::wstring& displayName, bool mainProduct) const {
    // An empty display name or ignoreSelection answers false before any list is checked. With no
    // deselected names nothing is deselected, even if uninstall ids remain.
    if (ignoreSelection || displayName.empty()) return false;
    if (deselectedNames.empty()) return false;
    if (std::find(deselectedNames.begin(), deselectedNames.end(), displayName) != deselectedNames.end()) return true;
    // Main products stop here, so only their exact display name counts. Other products are also
    // deselected when a product with the same display name has a deselected uninstall id.
    if (mainProduct || deselectedUninstallIds.empty()) return false;
    for (const Action& product : products) {
        if (product.install_data.DisplayName != displayName) continue;
        const std::wstring& id = product.install_data.uninstallId;
        if (std::find(deselectedUninstallIds.begin(), deselectedUninstallIds.end(), id) !=
            deselectedUninstallIds.end()) {
            return true;
        }
    }
    return false;
}

ProductSelection& MutableSelection() {
    // As a function-local static there is one selection per process, created on first use;
    // Selection hands out the same object read-only.
    static ProductSelection selection;
    return selection;
}

const ProductSelection& Selection() { return MutableSelection(); }

std::vector<std::wstring> OfferedProductNames(const ActionList& products) {
    std::vector<std::wstring> names;
    for (const Action& action : products) {
        const InstallData& data = action.install_data;
        // Sub-actions, prerequisites and the shared-components id are never offered, and neither
        // are products without a name or with either of two fixed names.
        if (!data.MainProduct || data.IsPrerequisite || data.uninstallId == kSharedComponentsId) continue;
        const std::wstring& name = data.DisplayName;
        if (name.empty() || name == kHiddenProductName || name == kHubName) continue;
        names.push_back(name);
    }
    return names;
}

void ApplyInstallationSettings(ProductSelection& selection, bool custom, const std::vector<std::wstring>& unticked) {
    LogInfo(L"Installation Settings : %s", custom ? L"Custom Installation" : L"Full Installation");
    selection.custom = custom;
    // Both lists are cleared first, so each call replaces the previous choice instead of adding to
    // it.
    selection.deselectedNames.clear();
    selection.deselectedUninstallIds.clear();
    for (const std::wstring& name : unticked) {
        selection.deselectedNames.push_back(name);
        for (const Action& product : selection.products) {
            // Every product with that display name adds its uninstall id, so two products sharing
            // a name give two ids.
            if (product.install_data.DisplayName == name) {
                selection.deselectedUninstallIds.push_back(product.install_data.uninstallId);
            }
        }
        LogInfo(L"Installation Settings : %s is unselected", name.c_str());
    }
}


}  // namespace orva

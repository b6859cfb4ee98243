#include "config/product_selection.h"

#include <gtest/gtest.h>

#include "base/text_utils.h"

namespace orva {
namespace {

Action Product(const wchar_t* displayName, const wchar_t* uninstallId) {
    Action action = MakeAction(kActionInstallPackage);
    action.install_data.DisplayName = displayName;
    action.install_data.uninstallId = uninstallId;
    return action;
}

TEST(IsProductDeselected, TheSixSteps) {
    ProductSelection base;
    base.deselectedNames = {L"Orva Editor"};
    base.deselectedUninstallIds = {L"Orva Video"};
    base.products = {Product(L"Orva Player", L"Orva Video"), Product(L"Orva Burn", L"Orva Burn")};

    const struct {
        const char* name;
        void (*change)(ProductSelection&);
        const wchar_t* displayName;
        bool mainProduct;
        bool deselected;
    } cases[] = {
        {"ignoreSelection wins", [](ProductSelection& s) { s.ignoreSelection = true; }, L"Orva Editor", false, false},
        {"empty display name", nullptr, L"", false, false},
        {"no deselected names", [](ProductSelection& s) { s.deselectedNames.clear(); }, L"Orva Player", false, false},
        {"deselected by name", nullptr, L"Orva Editor", true, true},
        {"names compare exactly", nullptr, L"orva editor", false, false},
        {"main product kept", nullptr, L"Orva Player", true, false},
        {"no deselected ids", [](ProductSelection& s) { s.deselectedUninstallIds.clear(); }, L"Orva Player", false,
         false},
        {"part of a product deselected by id", nullptr, L"Orva Player", false, true},
        {"product of another id", nullptr, L"Orva Burn", false, false},
        {"name not among the products", nullptr, L"Orva Other", false, false},
    };
    for (const auto& c : cases) {
        ProductSelection selection = base;
        if (c.change != nullptr) c.change(selection);
        EXPECT_EQ(selection.IsProductDeselected(c.displayName, c.mainProduct), c.deselected) << c.name;
    }
}

}  // namespace
}  // namespace orva

/*
 * Tests the product-selection rules: whether a display name counts as deselected, which product
 * names a plan offers, and how installation settings rewrite a selection. Product and MainProduct
 * build install-package actions that carry only a display name, an uninstall id and, for
 * MainProduct, the main-product flag. The deselection table starts every case from a copy of one
 * base selection and applies an optional change to it. The settings test applies a custom choice
 * and then a full installation to the same selection, and checks the resulting lists and log
 * lines.
 */
#include "config/product_selection.h"

#include <gtest/gtest.h>

#include "base/text_utils.h"
#include "support/log_capture.h"

namespace orva {
namespace {

// Leaves the main-product flag as MakeAction sets it, so these actions stand for parts of a
// product in the cases below.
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

    // Each case gives an optional change to the base (nullptr: none), the name and main-product
    // flag passed in, and the expected answer.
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
    // For "part of a product deselected by id", "Orva Player" is not a main product, and its
    // product in base has uninstall id "Orva Video", which is deselected, so the answer is true.
    // As a main product ("main product kept") the same name is kept, because it is not among
    // deselectedNames.
    for (const auto& c : cases) {
        // A fresh copy per case keeps one case's change out of the next.
        ProductSelection selection = base;
        if (c.change != nullptr) c.change(selection);
        EXPECT_EQ(selection.IsProductDeselected(c.displayName, c.mainProduct), c.deselected) << c.name;
    }
}

Action MainProduct(const wchar_t* displayName, const wchar_t* uninstallId) {
    Action action = Product(displayName, uninstallId);
    action.install_data.MainProduct = true;
    return action;
}

TEST(OfferedProductNames, MainProductsOnlyAndNeverTheHub) {
    Action prerequisite = MainProduct(L"Orva Runtime", L"Orva Runtime");
    prerequisite.install_data.IsPrerequisite = true;
    const ActionList plan = {
        prerequisite,
        MainProduct(L"Orva Hub", L"Orva Hub"),             // the locked first row of the list
        MainProduct(L"Orva Player", L"Orva Video"),
        Product(L"Orva Player Codecs", L"Orva Video"),     // a part of a product
        MainProduct(L"Orva Shared", L"Orva Common"),
        MainProduct(L"Deva Reved Irozozi Dide", L"Hidden"),
        MainProduct(L"", L"Nameless"),
        MainProduct(L"Orva Burn", L"Orva Burn"),
    };
    // Only "Orva Player" and "Orva Burn" are expected, in plan order. The prerequisite, the hub
    // row, the part of a product and the nameless entry are all dropped.
    EXPECT_EQ(OfferedProductNames(plan), (std::vector<std::wstring>{L"Orva Player", L"Orva Burn"}));
}

TEST(ApplyInstallationSettings, UntickedNamesTakeEveryUninstallIdOfTheirNameAndReplaceTheLastChoice) {
    test::LogCapture log;
    ProductSelection selection;
    // Two products share the name "Orva Player" under different uninstall ids, so unticking that
    // one name must deselect both ids.
    selection.products = {MainProduct(L"Orva Player", L"Orva Video"), MainProduct(L"Orva Player", L"Orva Player 2"),
                          MainProduct(L"Orva Burn", L"Orva Burn")};
    // These earlier choices must be replaced, not appended to.
    selection.deselectedNames = {L"Orva Old Choice"};
    selection.deselectedUninstallIds = {L"Orva Old"};

    ApplyInstallationSettings(selection, true, {L"Orva Player"});
    EXPECT_TRUE(selection.custom);
    EXPECT_EQ(selection.deselectedNames, std::vector<std::wstring>{L"Orva Player"});
    EXPECT_EQ(selection.deselectedUninstallIds, (std::vector<std::wstring>{L"Orva Video", L"Orva Player 2"}));
    EXPECT_TRUE(selection.IsProductDeselected(L"Orva Player", true));
    EXPECT_FALSE(selection.IsProductDeselected(L"Orva Burn", true));
    EXPECT_TRUE(log.Has(L"Info", L"Installation Settings : Custom Installation"));
    EXPECT_TRUE(log.Has(L"Info", L"Installation Settings : Orva Player is unselected"));

    // A full installation, with no unticked names, clears both lists and the custom flag.
    ApplyInstallationSettings(selection, false, {});
    EXPECT_FALSE(selection.custom);
    EXPECT_TRUE(selection.deselectedNames.empty());
    EXPECT_TRUE(selection.deselectedUninstallIds.empty());
    EXPECT_TRUE(log.Has(L"Info", L"Installation Settings : Full Installation"));
}

}  // namespace
}  // namespace orva

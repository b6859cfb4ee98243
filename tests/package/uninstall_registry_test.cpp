/*
 * Tests the uninstall-registry queries against products registered through
 * test::RegisteredProducts: whether the shared components may be removed, reading the values under
 * the location-map key, listing uninstall ids, and finding the id whose registered location holds
 * a folder. Each test creates the fixture first and calls Add on it before querying, so the
 * queries see exactly those registrations.
 */
#include "config/uninstall_registry.h"

#include <gtest/gtest.h>

#include "base/text_utils.h"
#include "support/registry_fixture.h"

namespace orva {
namespace {

// One registration as handed to RegisteredProducts::Add: the install location, the uninstall id
// recorded for it, and an optional display name.
struct Product {
    const wchar_t* location;
    const wchar_t* uninstallId;
    const wchar_t* displayName;  // null: no uninstall entry
};

// Per the table, a product without a display name never blocks the removal, and the cast receiver
// alone does not block it, but another named product beside it does.
TEST(SharedComponentsRemovable, AsksOnlyProductsWithADisplayName) {
    const struct {
        const char* name;
        std::vector<Product> products;
        bool removable;
    } cases[] = {
        {"nothing registered", {}, true},
        {"the shared components alone", {{L"C:\\Orva\\Common", L"Orva Common", L"Orva Common"}}, true},
        {"an id containing the asked one", {{L"C:\\Orva\\Common2", L"Orva Common (x86)", L"Common"}}, true},
        {"another product", {{L"C:\\Orva\\Video", L"Orva Video", L"Orva Video"}}, false},
        {"another product without display name", {{L"C:\\Orva\\Video", L"Orva Video", nullptr}}, true},
        {"the cast receiver", {{L"C:\\Orva\\Cast", L"Orva Quartz Cast (PC)", L"Cast"}}, true},
        {"cast and another",
         {{L"C:\\Orva\\Cast", L"Orva Quartz Cast (PC)", L"Cast"}, {L"C:\\Orva\\Burn", L"Orva Burn", L"Orva Burn"}},
         false},
    };
    for (const auto& c : cases) {
        // Created inside the loop so each case is checked against its own products only.
        test::RegisteredProducts registry;
        for (const Product& p : c.products) registry.Add(p.location, p.uninstallId, p.displayName);
        EXPECT_EQ(SharedComponentsRemovable(L"Orva Common"), c.removable) << c.name;
    }
}

TEST(ReadRegistryValues, EnumerationOrderAndMissingKey) {
    test::RegisteredProducts registry;
    registry.Add(L"C:\\A", L"Orva A", nullptr);
    registry.Add(L"C:\\B", L"Orva B", nullptr);
    RegistryValues values;
    // The expected values come back in registration order, each location paired with its uninstall
    // id.
    ASSERT_TRUE(ReadRegistryValues(kLocationMapKey, values));
    EXPECT_EQ(values, (RegistryValues{{L"C:\\A", L"Orva A"}, {L"C:\\B", L"Orva B"}}));

    RegistryValues none;
    // A key that does not exist reports false and leaves the output container empty.
    EXPECT_FALSE(ReadRegistryValues(L"SOFTWARE\\Orva\\NoSuchKey\\Anywhere", none));
    EXPECT_TRUE(none.empty());
}

TEST(GetRegisteredUninstallIds, OneIdPerRegisteredLocation) {
    test::RegisteredProducts registry;
    // Nothing is registered yet, so the list is empty; duplicates are kept below, "Orva A"
    // appearing once for each of its two locations, in registration order.
    EXPECT_TRUE(GetRegisteredUninstallIds().empty());
    registry.Add(L"C:\\A", L"Orva A", nullptr);
    registry.Add(L"C:\\B", L"Orva Common", L"Orva Common");
    registry.Add(L"C:\\C", L"Orva A", nullptr);
    EXPECT_EQ(GetRegisteredUninstallIds(), (std::vector<std::wstring>{L"Orva A", L"Orva Common", L"Orva A"}));
}

// The cases expect '/' and '\\' to compare equal, case to be ignored, and a match to end at a
// path-component boundary, so "App" claims neither "Apps" nor "Application\\bin", and the parent
// "Orva" matches nothing.
TEST(FindUninstallIdByFolder, RegisteredLocationHoldingTheFolder) {
    test::RegisteredProducts registry;
    registry.Add(L"C:\\Program Files\\Orva\\App", L"Orva App", nullptr);
    registry.Add(L"C:\\Program Files\\Orva\\Application", L"Orva Application", nullptr);
    registry.Add(L"D:\\Tools\\", L"Orva Tools", nullptr);
    registry.Add(L"E:\\\x00DC" L"ber", L"Orva Uber", nullptr);
    const struct {
        const wchar_t* folder;
        const wchar_t* uninstallId;
    } cases[] = {
        {L"C:/Program Files/Orva/App/sub", L"Orva App"},
        {L"C:\\Program Files\\Orva\\App", L"Orva App"},
        {L"c:\\program files\\orva\\APP\\x\\y", L"Orva App"},
        {L"C:\\Program Files\\Orva\\Application\\bin", L"Orva Application"},  // not App's
        {L"C:\\Program Files\\Orva\\Apps", L""},
        {L"C:\\Program Files\\Orva", L""},
        {L"D:\\Tools", L"Orva Tools"},  // a trailing "\\" of the registered location does not matter
        {L"D:\\Tools\\x", L"Orva Tools"},
        {L"e:\\\x00FC" L"ber\\x", L"Orva Uber"},  // letters beyond ASCII ignore case too
        {L"", L""},
    };
    for (const auto& c : cases) {
        // The folder is converted to UTF-8 so that gtest can print it on failure.
        EXPECT_EQ(FindUninstallIdByFolder(c.folder), c.uninstallId) << WideToUtf8(c.folder);
    }
}

// With an empty registry, even a folder that was registered in the previous test finds no id.
TEST(FindUninstallIdByFolder, NothingRegistered) {
    test::RegisteredProducts registry;
    EXPECT_EQ(FindUninstallIdByFolder(L"C:\\Program Files\\Orva\\App"), L"");
}

}  // namespace
}  // namespace orva

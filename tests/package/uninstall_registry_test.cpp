#include "package/uninstall_registry.h"

#include <gtest/gtest.h>

#include "support/registry_fixture.h"

namespace orva {
namespace {

struct Product {
    const wchar_t* location;
    const wchar_t* uninstallId;
    const wchar_t* displayName;  // null: no uninstall entry
};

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
    ASSERT_TRUE(ReadRegistryValues(kLocationMapKey, values));
    EXPECT_EQ(values, (RegistryValues{{L"C:\\A", L"Orva A"}, {L"C:\\B", L"Orva B"}}));

    RegistryValues none;
    EXPECT_FALSE(ReadRegistryValues(L"SOFTWARE\\Orva\\NoSuchKey\\Anywhere", none));
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace orva

// Registers products in the prefix's real registry for a test and puts everything back afterwards.
#pragma once

#include <string>
#include <vector>

#include "base/registry_utils.h"

namespace orva::test {

class RegisteredProducts {
public:
    // Moves the current location map aside so that the test sees only its own products.
    RegisteredProducts();
    ~RegisteredProducts();
    RegisteredProducts(const RegisteredProducts&) = delete;
    RegisteredProducts& operator=(const RegisteredProducts&) = delete;

    // A location-map value and, when displayName is given, an uninstall entry with "DisplayName".
    void Add(const std::wstring& location, const std::wstring& uninstallId, const wchar_t* displayName);

private:
    RegistryValues savedMap_;
    std::vector<std::wstring> addedEntries_;
};

}  // namespace orva::test

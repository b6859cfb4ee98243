// A function of a library looked up by name, as a typed pointer; null when the module is null
// or does not export it.
#pragma once

#include <windows.h>

namespace orva {

template <typename Function>
Function LibraryFunction(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace orva

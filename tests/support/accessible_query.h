// What a screen reader hears of a window: its client object through oleacc
// (AccessibleObjectFromWindow), asked for name, role, state and value. COM must be initialised
// on the calling thread.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <memory>
#include <string>

namespace orva::test {

struct AccessibleRelease {
    void operator()(IAccessible* object) const { object->Release(); }
};
using AccessiblePtr = std::unique_ptr<IAccessible, AccessibleRelease>;

struct Heard {
    HRESULT result = E_FAIL;  // of the name and state questions: the first failure
    std::wstring name;
    long role = 0;
    long state = 0;
    std::wstring value;
};

// The window's client object; null when oleacc gives none.
AccessiblePtr AccessibleObjectOf(HWND window);
Heard Ask(IAccessible* object);
inline Heard Ask(HWND window) { return Ask(AccessibleObjectOf(window).get()); }

}  // namespace orva::test

// COM on the current thread for as long as the scope lasts (apartment-threaded, as the shell
// objects and the firewall policy want it).
#pragma once

#include <objbase.h>

namespace orva {

class ComScope {
public:
    ComScope() : initialized_(SUCCEEDED(::CoInitialize(nullptr))) {}
    ~ComScope() {
        if (initialized_) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialized_;
};

}  // namespace orva

// An environment variable of this process, and so of the runs it starts, for one test.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace orva::test {

class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[MAX_PATH * 2] = {};
        if (::GetEnvironmentVariableW(name, old, MAX_PATH * 2) != 0) old_ = old;
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedEnvironment() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

}  // namespace orva::test

// The distinct short failure texts of the run, sent as tags with a problem report.
#pragma once

#include <string>
#include <vector>

#include "base/slim_lock.h"

namespace orva {

class ErrorSummary {
public:
    // Adds the text unless it is already there.
    void Add(const std::wstring& text);
    std::vector<std::wstring> Texts() const;
    void Clear();

private:
    mutable SlimLock mutex_;
    std::vector<std::wstring> texts_;
};

ErrorSummary& Errors();

}  // namespace orva

#include "base/error_summary.h"

#include <algorithm>

namespace orva {

void ErrorSummary::Add(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(texts_.begin(), texts_.end(), text) == texts_.end()) texts_.push_back(text);
}

std::vector<std::wstring> ErrorSummary::Texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

void ErrorSummary::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.clear();
}

ErrorSummary& Errors() {
    static ErrorSummary summary;
    return summary;
}

}  // namespace orva

/*
 * Collects distinct failure texts in one process-wide list behind a slim lock, in the order they
 * first appear.
 */
#include "base/error_summary.h"

#include <algorithm>

namespace orva {

void ErrorSummary::Add(const std::wstring& text) {
    SlimLockGuard lock(mutex_);
    // Duplicates are found by a linear search.
    if (std::find(texts_.begin(), texts_.end(), text) == texts_.end()) texts_.push_back(text);
}

std::vector<std::wstring> ErrorSummary::Texts() const {
    SlimLockGuard lock(mutex_);
    return texts_;
}

void ErrorSummary::Clear() {
    SlimLockGuard lock(mutex_);
    texts_.clear();
}

ErrorSummary& Errors() {
    static ErrorSummary summary;
    return summary;
}

}  // namespace orva

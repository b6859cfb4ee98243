// The label of a hyperlink split at its "<A>" and "</A>" tags (any letter case): the lead before
// the first "<A>", the link up to the next "</A>", and the tail after it. Tags that do not form
// that one pair (a second or nested "<A>", a stray "</A>") are dropped from the shown texts; an
// "<A>" without "</A>" gives a link of length 0 and the rest is shown as the tail.
#pragma once

#include <string>

namespace orva {

struct LinkLabelParts {
    std::wstring lead;
    std::wstring link;
    std::wstring tail;
    bool hasLink = false;  // an "<A>" was found
};

LinkLabelParts SplitLinkLabel(const std::wstring& label);

// The text with every "<A>" and "</A>" removed: what a label shows without its tags.
std::wstring StripLinkTags(const std::wstring& text);

}  // namespace orva

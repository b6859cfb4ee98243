/*
 * Puts the outside-text checks into code. Single-character tests feed the name checks. JSON is
 * parsed through a SAX builder that counts nesting and aborts past kOutsideJsonDepthLimit, so
 * ParseOutsideJson never builds a deeper tree. JsonHoldsNul walks a parsed document with its own
 * stack, looking for NUL in member names and text values and refusing anything deeper than the
 * same limit.
 */
#include "base/outside_text.h"

#include <utility>
#include <vector>

#include "base/number_text.h"

namespace orva {

namespace {

// Only C0 controls and DEL count; C1 controls (U+0080 to U+009F) and every other code point pass.
bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F; }

bool HasNulUtf8(const std::string& text) { return text.find('\0') != std::string::npos; }

// Builds the document like the library's own DOM builder and stops the parse at the first array
// or object that would nest deeper than the limit.
class DepthBoundedBuilder {
public:
    using json = nlohmann::json;

    // The false turns the library builder's exceptions off, so a syntax error ends the parse with
    // a false result rather than a throw.
    explicit DepthBoundedBuilder(json& result) : dom_(result, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) { return dom_.number_float(value, text); }
    bool string(json::string_t& value) { return dom_.string(value); }
    bool binary(json::binary_t& value) { return dom_.binary(value); }
    bool key(json::string_t& value) { return dom_.key(value); }
    bool start_object(std::size_t count) { return Enter() && dom_.start_object(count); }
    bool end_object() { --depth_; return dom_.end_object(); }
    bool start_array(std::size_t count) { return Enter() && dom_.start_array(count); }
    bool end_array() { --depth_; return dom_.end_array(); }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return dom_.parse_error(position, token, error);
    }

private:
    // Counts before it compares: the 65th open array or object makes depth_ 65, returns false, and
    // the parser stops before building it.
    bool Enter() { return ++depth_ <= kOutsideJsonDepthLimit; }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    size_t depth_ = 0;
};

}  // namespace

std::wstring LoggedText(const std::wstring& text) {
    if (text.size() <= kLoggedTextLimit) return text;
    // For a 3000-character text this gives its first 2048 characters followed by " ... (3000
    // characters)".
    return text.substr(0, kLoggedTextLimit) + L" ... (" + NumberText(text.size()) + L" characters)";
}

bool HasNul(const std::wstring& text) { return text.find(L'\0') != std::wstring::npos; }

bool HasControlCharacter(const std::wstring& text) {
    for (wchar_t c : text) {
        if (IsControl(c)) return true;
    }
    return false;
}

bool IsPlainName(const std::wstring& name) {
    if (name.empty() || HasControlCharacter(name)) return false;
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) return false;
    // Some character other than a dot or a space must remain, so "..", ". ." and "  " all fail
    // here.
    return name.find_first_not_of(L". ") != std::wstring::npos;
}

bool IsRegistryKeyName(const std::wstring& name) {
    return !name.empty() && !HasControlCharacter(name) && name.find(L'\\') == std::wstring::npos;
}

nlohmann::json ParseOutsideJson(const std::string& utf8) {
    nlohmann::json result;
    DepthBoundedBuilder builder(result);
    // A syntax error and a refusal by the builder both make sax_parse return false, and the partly
    // built result is dropped for a discarded value.
    if (!nlohmann::json::sax_parse(utf8, &builder)) return nlohmann::json(nlohmann::json::value_t::discarded);
    return result;
}

bool JsonHoldsNul(const nlohmann::json& document) {
    // Each entry is a value still to look at and how deep it lies (the document itself is 0).
    std::vector<std::pair<const nlohmann::json*, size_t>> pending{{&document, 0}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (value->is_string()) {
            if (HasNulUtf8(value->get_ref<const std::string&>())) return true;
            continue;
        }
        if (!value->is_structured()) continue;
        // The document counts as the first level, so a structured value found at depth 64 would be
        // the 65th; it is refused like a NUL.
        if (depth >= kOutsideJsonDepthLimit) return true;
        for (auto member = value->begin(); member != value->end(); ++member) {
            // Array iterators have no member name, so names are read only for objects.
            if (value->is_object() && HasNulUtf8(member.key())) return true;
            pending.emplace_back(&member.value(), depth + 1);
        }
    }
    return false;
}

}  // namespace orva

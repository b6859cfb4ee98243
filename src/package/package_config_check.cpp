/*
 * Checks a parsed package configuration against a fixed table of sections and per-key rules, and
 * collects each problem as a JSON pointer and a message. CheckPackageConfig first builds the
 * document's variables, then walks the top-level members in the json object's iteration order.
 * Known sections have each array element passed to Checker::CheckItem; other scalar members count
 * as variable definitions. CheckItem type-checks each member against its KeyRule, reports absent
 * required keys, and then applies the cross-key rules for command and registry items. Checking
 * never stops at the first problem: every member is visited and each finding is appended.
 */
#include "package/package_config_check.h"

#include <algorithm>
#include <utility>

#include "base/outside_text.h"
#include "package/package_config.h"
#include "base/text_utils.h"

namespace orva {

namespace {

using nlohmann::json;

// The value a key expects. For TextList, a non-array is one problem, while each non-text element
// is reported separately and marked as ignored.
enum class Kind { Text, Bool, Number, TextOrNumber, TextList };

// A required key that is absent is reported as "missing (the item is skipped)".
struct KeyRule {
    const char* key;
    Kind kind;
    bool required;
};

// Sections whose items have rules across keys besides the per-key types.
enum class Extra { None, Commands, Registry };

// The extra field picks the cross-key checks run after the per-key ones. Section names are
// compared exactly, so "Registry" is an unknown section.
struct SectionRule {
    const char* name;
    std::vector<KeyRule> keys;
    Extra extra = Extra::None;
};

// Shared by the four command phases.
const std::vector<KeyRule> kCommandKeys = {
    {"name", Kind::Text, true}, {"data", Kind::TextList, true}, {"todata", Kind::TextList, false}};

// A function-local static, built on the first call and reused by every check after it.
const std::vector<SectionRule>& Sections() {
    static const std::vector<SectionRule> sections = {
        {"beforeinstall", kCommandKeys, Extra::Commands},
        {"afterinstall", kCommandKeys, Extra::Commands},
        {"beforeuninstall", kCommandKeys, Extra::Commands},
        {"afteruninstall", kCommandKeys, Extra::Commands},
        {"registry",
         {{"path", Kind::Text, true},
          {"type", Kind::Text, false},
          {"name", Kind::Text, false},
          {"data", Kind::TextOrNumber, false},
          {"64key", Kind::Bool, false},
          {"remove", Kind::Number, false},
          {"ieautomatic", Kind::Bool, false}},
         Extra::Registry},
        {"registertype",
         {{"extensions", Kind::TextList, true},
          {"prekey", Kind::Text, false},
          {"postkey", Kind::Text, false},
          {"path", Kind::Text, true}}},
        {"regsvr32",
         {{"path", Kind::Text, true},
          {"64bitosonly", Kind::Bool, false},
          {"removefile", Kind::Bool, false},
          {"restartexplorer", Kind::Bool, false}}},
        {"firewall", {{"name", Kind::Text, true}, {"path", Kind::Text, true}}},
        {"service",
         {{"servicename", Kind::Text, true},
          {"binpath", Kind::Text, false},
          {"displayname", Kind::Text, false},
          {"starttype", Kind::Text, false},
          {"description", Kind::Text, false}}},
    };
    return sections;
}

// These are compared with the item's name after ASCII lowering, so "TaskKill" counts as known.
const char* const kCommandNames[] = {"taskkill", "fileremove", "regsvr32", "uninstallmsi", "cmd", "checkfrsdk"};

// JSON pointer escaping of one reference token.
std::string Token(const std::string& key) {
    // Each character is escaped on its own, so the order of the two replacements cannot interfere:
    // "a/b~c" becomes "a~1b~0c".
    std::string escaped;
    for (char c : key) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// The wording used in messages. All three numeric storage kinds read as "a number".
const char* TypeName(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a text";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        default: return "an unknown value";
    }
}

// The path as the runner may see it: the document's own variables expanded, every other
// "%name%" (known only on the user's machine) taken as expanding to nothing.
std::wstring ExpandForCheck(const std::wstring& text, const ConfigVariables& variables) {
    // After ExpandVariables, each remaining %name% pair is erased. A pair whose name is empty or
    // holds a space or backslash is not a variable, and the search resumes at its closing "%".
    // Example: "5% and %X%" gives " and " with a space, so the search restarts at index 7, finds
    // "X", and yields "5% and ".
    std::wstring expanded = ExpandVariables(text, variables);
    size_t open = 0;
    while ((open = expanded.find(L'%', open)) != std::wstring::npos) {
        const size_t close = expanded.find(L'%', open + 1);
        // A lone, unmatched "%" is left in the text.
        if (close == std::wstring::npos) break;
        const std::wstring name = expanded.substr(open + 1, close - open - 1);
        if (name.empty() || name.find_first_of(L" \\") != std::wstring::npos) {
            open = close;
            continue;
        }
        // open is not advanced after the erase, because the next '%' may now sit at that very
        // index.
        expanded.erase(open, close - open + 1);
    }
    return expanded;
}

// Holds the expansion variables and accumulates problems. The caller reads problems directly once
// all checks are done.
class Checker {
public:
    explicit Checker(ConfigVariables variables) : variables_(std::move(variables)) {}

    std::vector<ConfigProblem> problems;

    std::wstring WithoutUnknownVariables(const std::wstring& text) const { return ExpandForCheck(text, variables_); }

    void Report(const std::string& path, const std::string& message) { problems.push_back({path, message}); }

    // Only the value's JSON kind is checked, never its content. A TextList element's problem
    // carries its index, as in "/registertype/0/extensions/2".
    void CheckValue(const std::string& path, const json& value, Kind kind) {
        switch (kind) {
            case Kind::Text:
                if (!value.is_string()) Report(path, std::string("expected a text, found ") + TypeName(value));
                break;
            case Kind::Bool:
                if (!value.is_boolean()) Report(path, std::string("expected a boolean, found ") + TypeName(value));
                break;
            case Kind::Number:
                if (!value.is_number()) Report(path, std::string("expected a number, found ") + TypeName(value));
                break;
            case Kind::TextOrNumber:
                if (!value.is_string() && !value.is_number()) {
                    Report(path, std::string("expected a text or a number, found ") + TypeName(value));
                }
                break;
            case Kind::TextList:
                if (!value.is_array()) {
                    Report(path, std::string("expected an array of texts, found ") + TypeName(value));
                    break;
                }
                for (size_t i = 0; i < value.size(); ++i) {
                    if (!value[i].is_string()) {
                        Report(path + "/" + std::to_string(i),
                               std::string("expected a text, found ") + TypeName(value[i]) + " (ignored)");
                    }
                }
                break;
        }
    }

    // Acts only when name is a text; a missing or non-text name is already reported by the key
    // rules.
    void CheckCommand(const std::string& path, const json& item) {
        const auto name = item.find("name");
        if (name != item.end() && name->is_string()) {
            std::string lower = name->get<std::string>();
            // ASCII-only lowering, so bytes of multibyte UTF-8 characters are left unchanged.
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            const bool known = std::any_of(std::begin(kCommandNames), std::end(kCommandNames),
                                           [&](const char* command) { return lower == command; });
            if (!known) Report(path + "/name", "unknown command \"" + name->get<std::string>() + "\" (does nothing)");
            const auto data = item.find("data");
            const auto todata = item.find("todata");
            if (lower != "checkfrsdk" && todata != item.end()) {
                Report(path + "/todata", "used by \"checkfrsdk\" only");
            }
            // Applies only when data is an array. Example: data with 2 sources and todata with 1
            // destination is reported, and so is a missing or non-array todata.
            if (lower == "checkfrsdk" && data != item.end() && data->is_array() &&
                (todata == item.end() || !todata->is_array() || todata->size() != data->size())) {
                Report(path + "/todata", "\"checkfrsdk\" needs as many destinations as \"data\" has sources");
            }
        }
    }

    void CheckRegistry(const std::string& path, const json& item) {
        const auto key = item.find("path");
        if (key != item.end() && key->is_string()) {
            const std::wstring text = Utf8ToWide(key->get_ref<const std::string&>());
            // Only paths containing a backslash are tested here. "HKCU\%X%" with X unknown becomes
            // "HKCU\" and is reported.
            if (text.find(L'\\') != std::wstring::npos && NamesRegistryRoot(WithoutUnknownVariables(text))) {
                Report(path + "/path", "names a registry root (the item is skipped)");
            }
        }
        const auto type = item.find("type");
        // Type falls back to REG_SZ when it is absent or not a text, and the data and ieautomatic
        // checks below use that fallback.
        std::string typeText = "REG_SZ";
        if (type != item.end() && type->is_string()) {
            typeText = type->get<std::string>();
            if (typeText != "REG_SZ" && typeText != "REG_DWORD") {
                Report(path + "/type", "unknown type \"" + typeText + "\" (only REG_SZ and REG_DWORD are written)");
            }
        }
        const auto data = item.find("data");
        if (data != item.end()) {
            // Catches data whose kind contradicts the type, such as REG_DWORD with data "1". Data
            // of other kinds is already reported by CheckValue.
            if (typeText == "REG_SZ" && data->is_number()) Report(path + "/data", "REG_SZ needs a text");
            if (typeText == "REG_DWORD" && data->is_string()) Report(path + "/data", "REG_DWORD needs a number");
        }
        // Presence alone triggers this, whatever the ieautomatic value is.
        if (item.contains("ieautomatic") && typeText != "REG_DWORD") {
            Report(path + "/ieautomatic", "used with REG_DWORD only");
        }
    }

    // A non-object item gets a single problem and no further checks. Unknown keys are matched
    // exactly, are reported, and are not type-checked.
    void CheckItem(const SectionRule& section, const std::string& path, const json& item) {
        if (!item.is_object()) {
            Report(path, std::string("expected an object, found ") + TypeName(item));
            return;
        }
        for (auto member = item.begin(); member != item.end(); ++member) {
            const auto rule = std::find_if(section.keys.begin(), section.keys.end(),
                                           [&](const KeyRule& r) { return member.key() == r.key; });
            const std::string memberPath = path + "/" + Token(member.key());
            if (rule == section.keys.end()) {
                Report(memberPath, "unknown key");
                continue;
            }
            CheckValue(memberPath, member.value(), rule->kind);
        }
        // Runs after the member loop, so an item's problems come as member problems first, then
        // missing keys, then cross-key rules.
        for (const KeyRule& rule : section.keys) {
            if (rule.required && !item.contains(rule.key)) {
                Report(path + "/" + rule.key, "missing (the item is skipped)");
            }
        }
        if (section.extra == Extra::Commands) CheckCommand(path, item);
        if (section.extra == Extra::Registry) CheckRegistry(path, item);
    }

private:
    ConfigVariables variables_;
};

}  // namespace

std::vector<ConfigProblem> CheckPackageConfig(const json& document) {
    // Variables are built only for an object, with an empty configuration path; a non-object
    // document gets an empty map.
    Checker checker(document.is_object() ? BuildConfigVariables(std::wstring(), document) : ConfigVariables());
    if (!document.is_object()) {
        checker.Report("", std::string("the document must be an object, found ") + TypeName(document));
        return checker.problems;
    }
    // Reported at the root path "", and checking still continues through the sections.
    if (JsonHoldsNul(document)) checker.Report("", "a text holds a NUL character (the document is refused)");
    for (auto member = document.begin(); member != document.end(); ++member) {
        const std::string path = "/" + Token(member.key());
        const auto section = std::find_if(Sections().begin(), Sections().end(),
                                          [&](const SectionRule& s) { return member.key() == s.name; });
        if (section == Sections().end()) {
            const json& value = member.value();
            // Top-level texts, numbers and booleans are variable definitions and pass. Arrays and
            // objects under unknown names are unknown sections.
            if (value.is_array() || value.is_object()) {
                checker.Report(path, "unknown section");
            } else if (value.is_null()) {
                checker.Report(path, "null defines no variable");
            }
            continue;
        }
        // A non-array section is reported once, and its contents are not examined.
        if (!member.value().is_array()) {
            checker.Report(path, std::string("a section must be an array, found ") + TypeName(member.value()));
            continue;
        }
        for (size_t i = 0; i < member.value().size(); ++i) {
            checker.CheckItem(*section, path + "/" + std::to_string(i), member.value()[i]);
        }
    }
    return checker.problems;
}

}  // namespace orva

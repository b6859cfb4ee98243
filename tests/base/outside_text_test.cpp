#include "base/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orva {
namespace {

std::string Nested(size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// A document deeper than the bound is refused like text that is not JSON, however deep it goes:
// nothing of it is built, so no walk over it can run out of stack.
TEST(ParseOutsideJson, NestingIsBounded) {
    const struct {
        const char* name;
        std::string text;
        bool parsed;
    } cases[] = {
        {"flat object", R"({"id":"a"})", true},
        {"at the bound", Nested(kOutsideJsonDepthLimit, "1"), true},
        {"objects at the bound", Nested(kOutsideJsonDepthLimit - 1, R"({"a":{}})"), false},
        {"one level beyond", Nested(kOutsideJsonDepthLimit + 1, ""), false},
        {"far beyond", Nested(200000, ""), false},
        {"beyond, unclosed", std::string(200000, '{'), false},
        {"malformed", R"({"id":"a",})", false},
        {"trailing text", R"({"id":"a"} x)", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!ParseOutsideJson(c.text).is_discarded(), c.parsed) << c.name;
    }
}

// A document of objects that holds the leaf that many levels down (the document itself is level 1).
nlohmann::json NestedObjects(size_t depth, nlohmann::json leaf) {
    nlohmann::json document;
    nlohmann::json* cursor = &document;
    for (size_t level = 0; level < depth; ++level) cursor = &(*cursor)["k"];
    *cursor = std::move(leaf);
    return document;
}

TEST(JsonHoldsNul, FindsANulAtAnyDepthAndRefusesWhatIsTooDeep) {
    const struct {
        const char* name;
        nlohmann::json document;
        bool holds;
    } cases[] = {
        {"plain texts", ParseOutsideJson(R"({"a":["b",{"c":"d"}],"e":1})"), false},
        {"NUL in a value", ParseOutsideJson(R"({"a":["b",{"c":"d\u0000"}]})"), true},
        {"NUL in a member name", ParseOutsideJson(R"([{"c\u0000":1}])"), true},
        {"NUL in a text document", nlohmann::json(std::string("\0", 1)), true},
        {"plain text at the deepest level that parses", NestedObjects(kOutsideJsonDepthLimit, "ab"), false},
        {"NUL at the deepest level that parses", NestedObjects(kOutsideJsonDepthLimit, std::string("a\0b", 3)), true},
        {"built deeper than any parse allows", NestedObjects(100000, "x"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonHoldsNul(c.document), c.holds) << c.name;
    }
}

}  // namespace
}  // namespace orva

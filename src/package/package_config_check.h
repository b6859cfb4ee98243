// Validation of package configuration documents against what the runner understands: the
// sections, the keys of their items and the types of the values. For the people who write
// packages (the packaging tool's "check"); the runner itself skips what it does not understand.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orva {

struct ConfigProblem {
    std::string path;     // JSON pointer of the value, e.g. "/registry/0/64key"
    std::string message;  // what is wrong with it
};

// Every problem found, in document order; empty for a document the runner takes completely.
std::vector<ConfigProblem> CheckPackageConfig(const nlohmann::json& document);

}  // namespace orva

// Seeded mutations of real inputs for the parsers' fuzz driver: bit flips, truncations,
// insertions of the format's structure tokens, huge repeats, NULs, invalid UTF-8 and UTF-16,
// deep nesting, paths around MAX_PATH and the extended-length limit, and splices of two inputs.
// The same seed gives the same inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orva::fuzz {

class Mutator {
public:
    // `tokens`: the structure tokens of the input format ("[", "=", "{", "PK\x03\x04", ...).
    Mutator(uint64_t seed, std::vector<std::string> tokens);

    // One to four stacked mutations of `input`; `other` is a second input for splices. The
    // result is at most maxSize bytes.
    std::string Mutate(const std::string& input, const std::string& other, size_t maxSize = 4u << 20);

    uint64_t Next();
    size_t Below(size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(Next() % bound); }

private:
    void MutateOnce(std::string& data, const std::string& other);
    std::string Token();

    uint64_t state_;
    std::vector<std::string> tokens_;
};

}  // namespace orva::fuzz

// Runs a fuzz target over mutated inputs in this process: every input under a time bound, a crash
// or an uncaught exception caught on the way out, and each failing input saved as a file of the
// findings folder ("<target>\<kind>-<hash>.bin": the corpus the regression test replays).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace orva::fuzz {

struct RunStats {
    uint64_t inputs = 0;
    uint64_t findings = 0;  // broken invariants (crashes and hangs end the process)
    double seconds = 0;
};

// The seed inputs of a target: the files of seedsFolder\<name> and the target's made seeds.
std::vector<std::string> LoadSeeds(const Target& target, const std::wstring& seedsFolder, const Scratch& scratch);

// Runs `iterations` mutated inputs (seeded by `seed`); findings go to findingsFolder. A crash or
// a hang saves the input and ends the process with exit code 3 or 4.
RunStats FuzzTarget(const Target& target, const std::vector<std::string>& seeds, uint64_t iterations, uint64_t seed,
                    const std::wstring& findingsFolder);

// Runs one input under the same guards; empty or the broken invariant.
std::string RunGuarded(const Target& target, const std::string& input, const Scratch& scratch,
                       const std::wstring& findingsFolder);

// The files of a folder (not recursive), as bytes with their names.
std::vector<std::pair<std::wstring, std::string>> ReadFolderFiles(const std::wstring& folder);

}  // namespace orva::fuzz

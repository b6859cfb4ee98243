// The parsers of outside input, each wrapped as a fuzz target: one input in, and either nothing or
// the text of the invariant it broke. A crash or a hang is caught by the driver around it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orva::fuzz {

// The temporary folder, without a trailing backslash.
std::wstring FuzzTempFolder();

// A folder of the target's own in the temporary folder. Archives are extracted into out(); what
// appears anywhere else in the folder was written outside the output folder.
class Scratch {
public:
    explicit Scratch(const std::wstring& name);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::wstring& path() const { return path_; }
    std::wstring out() const { return path_ + L"\\out"; }
    std::wstring File(const wchar_t* name) const { return path_ + L"\\" + name; }
    // Empties out() again; the names of anything but out() and the target's own input files that
    // lies in the scratch folder (written beside the output folder) as a problem, else empty.
    std::string CheckAndClear(const std::vector<std::wstring>& ownFiles) const;

private:
    std::wstring path_;
};

struct Target {
    const char* name;
    // Structure tokens of the input format, for the mutator.
    std::vector<std::string> tokens;
    // The time one input may take before it counts as a hang.
    DWORD timeLimitMs;
    // Runs one input; empty, or the broken invariant.
    std::string (*run)(const std::string& input, const Scratch& scratch);
    // Seeds besides the files of tools/fuzz/seeds/<name> (made at run time, e.g. archives).
    std::vector<std::string> (*madeSeeds)(const Scratch& scratch);
};

const std::vector<Target>& Targets();
const Target* FindTarget(const std::string& name);

}  // namespace orva::fuzz

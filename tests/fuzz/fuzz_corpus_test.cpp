// The parsers' fuzz targets (tools/fuzz) in the test suite: every seed and every input that a
// fuzz run ever found failing (tests/fuzz/corpus/<target>) is replayed, and each target gets a
// short run of fresh mutations. scripts/fuzz.sh runs the long campaigns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "fuzz_driver.h"
#include "fuzz_targets.h"

namespace orva::fuzz {
namespace {

// A folder of the source tree, seen through Wine's drive Z:.
std::wstring SourceFolder(const char* relative) {
    const char* root = std::getenv("ORVA_SOURCE_DIR");
    std::wstring path = L"Z:" + Utf8ToWide(std::string(root != nullptr ? root : "") + "/" + relative);
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

std::wstring FindingsFolder() { return PathJoin(FuzzTempFolder(), L"orva-fuzz-test-findings"); }

TEST(FuzzCorpus, EverySeedAndEveryPastFindingPassesItsParser) {
    ASSERT_NE(nullptr, std::getenv("ORVA_SOURCE_DIR"));
    size_t replayed = 0;
    for (const Target& target : Targets()) {
        SCOPED_TRACE(target.name);
        Scratch scratch(L"corpus");
        std::vector<std::pair<std::wstring, std::string>> inputs =
            ReadFolderFiles(PathJoin(SourceFolder("tests/fuzz/corpus"), Utf8ToWide(target.name)));
        for (auto& seed : ReadFolderFiles(PathJoin(SourceFolder("tools/fuzz/seeds"), Utf8ToWide(target.name)))) {
            inputs.push_back(std::move(seed));
        }
        if (target.madeSeeds != nullptr) {
            for (std::string& made : target.madeSeeds(scratch)) inputs.emplace_back(L"made seed", std::move(made));
        }
        EXPECT_FALSE(inputs.empty()) << "every target has seeds";
        for (const auto& [name, bytes] : inputs) {
            EXPECT_EQ("", RunGuarded(target, bytes, scratch, FindingsFolder())) << WideToUtf8(name);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 20u);
}

TEST(FuzzSmoke, AShortRunOfEachParserFindsNothing) {
    for (const Target& target : Targets()) {
        SCOPED_TRACE(target.name);
        Scratch scratch(L"smoke");
        const std::vector<std::string> seeds = LoadSeeds(target, SourceFolder("tools/fuzz/seeds"), scratch);
        // The archive targets write files for every input; the others run in microseconds.
        const bool archive = std::string(target.name) == "zip" || std::string(target.name) == "7zip";
        const RunStats stats = FuzzTarget(target, seeds, archive ? 40 : 300, 20261213, FindingsFolder());
        EXPECT_EQ(0u, stats.findings);
    }
}

}  // namespace
}  // namespace orva::fuzz

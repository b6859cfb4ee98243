// SHA-256 of files: the FIPS 180-2 vectors and a missing file.
#include "base/sha256.h"

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace orva {
namespace {

// Each content is written to its own file and hashed, and the result is compared as a lowercase
// hex wide string.
TEST(Sha256OfFile, GivesTheKnownDigests) {
    test::ScratchFolder scratch(L"sha256");
    struct Case {
        std::string content;
        const wchar_t* digest;
    };
    const Case cases[] = {
        {"", L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000000, 'a'), L"cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // index++ names the files f0, f1 and f2, so no case reads another's file.
        const std::wstring path = scratch.Write(L"f" + std::to_wstring(index++), c.content);
        EXPECT_EQ(Sha256OfFile(path), c.digest) << c.content.size() << " bytes";
    }
    // A file that does not exist gives the empty string rather than a digest.
    EXPECT_EQ(Sha256OfFile(scratch / L"missing"), L"");
}

}  // namespace
}  // namespace orva

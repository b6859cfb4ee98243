// What a finished transfer came to, from what the engine saw of it.
#include <gtest/gtest.h>

#include "net/transfer_client.h"

namespace orva {
namespace {

// The table expects that, with a named length, a transfer is complete when received equals length,
// whatever readOk says; with length 0, it needs a clean read of a 200 or 206 reply; a failed write
// is never complete; after the fallback, only status 200 counts.
TEST(TransferResult, JudgedFromWhatTheEngineSaw) {
    struct Case {
        const char* name;
        TransferFacts facts;  // status, length, received, readOk, writeFailed, usedFallback
        bool complete;
    };
    // For example, status 200 with length 1000 is incomplete at 999 received and at 1001: only an
    // exact match passes.
    const Case cases[] = {
        {"all of a named length", {200, 1000, 1000, true, false, false}, true},
        {"all of a named length, read broke off at the end", {200, 1000, 1000, false, false, false}, true},
        {"short of a named length", {200, 1000, 999, false, false, false}, false},
        {"more than a named length", {200, 1000, 1001, true, false, false}, false},
        {"the rest of a resumed file", {206, 500, 500, true, false, false}, true},
        {"no length, read to the end", {200, 0, 1234, true, false, false}, true},
        {"no length, read to the end of a 206", {206, 0, 1234, true, false, false}, true},
        {"no length, read broke off", {200, 0, 1234, false, false, false}, false},
        {"no length, a 201 read to the end", {201, 0, 10, true, false, false}, false},
        {"network failure before any answer", {0, 0, 0, false, false, false}, false},
        {"the file could not be written", {200, 1000, 1000, true, true, false}, false},
        {"no length, the file could not be written", {200, 0, 1000, true, true, false}, false},
        {"the fallback answered 200", {200, 0, 0, false, false, true}, true},
        {"the fallback failed", {0, 0, 0, false, false, true}, false},
        {"the fallback answered 404", {404, 0, 0, false, false, true}, false},
    };
    for (const Case& c : cases) {
        // Tags any failing expectation with the case's name, so the report points at its row.
        SCOPED_TRACE(c.name);
        const TransferResult result = JudgeTransfer(c.facts);
        EXPECT_EQ(c.complete, result.complete);
        // Apart from complete, the result carries status, received (as bytes), usedFallback and
        // writeFailed through unchanged.
        EXPECT_EQ(c.facts.status, result.status);
        EXPECT_EQ(c.facts.received, result.bytes);
        EXPECT_EQ(c.facts.usedFallback, result.usedFallback);
        EXPECT_EQ(c.facts.writeFailed, result.writeFailed);
    }
}

}  // namespace
}  // namespace orva

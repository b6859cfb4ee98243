/*
 * Decides completeness in a fixed order: the fallback's status wins over a failed write, which
 * wins over the length check. For example, 1000 bytes received of a named 1000 is complete
 * whatever readOk or the status say.
 */
#include "net/transfer_client.h"

namespace orva {

TransferResult JudgeTransfer(const TransferFacts& facts) {
    TransferResult result;
    result.status = facts.status;
    result.bytes = facts.received;
    result.usedFallback = facts.usedFallback;
    result.writeFailed = facts.writeFailed;
    if (facts.usedFallback) {
        result.complete = facts.status == 200;
    } else if (facts.writeFailed) {
        result.complete = false;
    } else if (facts.contentLength > 0) {
        result.complete = facts.received == facts.contentLength;
    } else {
        result.complete = facts.readOk && (facts.status == 200 || facts.status == 206);
    }
    return result;
}

}  // namespace orva

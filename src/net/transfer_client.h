// Who hears of a transfer: each request of the transfer engine names the client that started it,
// and the engine calls that client, on the owner's thread, with what it saw.
#pragma once

#include <cstdint>

namespace orva {

class FCHttpRequest;

// What the engine saw of a finished transfer.
struct TransferFacts {
    int status = 0;
    int64_t contentLength = 0;  // 0 when the reply named none
    int64_t received = 0;
    bool readOk = false;        // the read loop reached the end of the data
    bool writeFailed = false;   // the target file is short of what was received
    bool usedFallback = false;  // the second transfer path wrote the file by its path
};

// What a finished transfer came to.
struct TransferResult {
    int status = 0;
    // The whole reply arrived (and was written, for a target file).
    bool complete = false;
    int64_t bytes = 0;
    bool usedFallback = false;
    bool writeFailed = false;
};

// A reply that names its length is complete when that many bytes arrived; one without is
// complete when the read loop reached the end of a 200 or 206 reply. A failed write never is.
// The fallback's transfer is complete when it was answered 200.
TransferResult JudgeTransfer(const TransferFacts& facts);

class TransferClient {
public:
    // The response headers are in and `request.response` is filled.
    virtual void OnTransferHeaders(FCHttpRequest& request) = 0;
    // The transfer has ended: it is removed right after this call.
    virtual void OnTransferFinished(FCHttpRequest& request, const TransferResult& result) = 0;
    // The request's timeout passed; it is removed right after this call.
    virtual void OnTransferTimeout(FCHttpRequest& request) = 0;
    // Progress of the fallback's transfer: its percent divided by 2.
    virtual void OnFallbackProgress(FCHttpRequest& request, int value) = 0;

protected:
    ~TransferClient() = default;
};

}  // namespace orva

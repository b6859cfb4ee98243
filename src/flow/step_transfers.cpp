/*
 * Starts the flow's HTTP transfers through the request engine and turns the engine's callbacks
 * into window messages. Start and PostTicket both go through Add, which registers the request with
 * this object as its client and keeps its purpose and optional digest in started_ under the
 * engine's id. A callback that ends a transfer looks that record up, erases it, closes the file
 * and posts the done or failed message that MessagesOf picks for the purpose. current_ is the
 * transfer added last; CurrentProgress reports on it for the timer that OnTransferHeaders starts.
 */
#include "flow/step_transfers.h"

#include "base/error_summary.h"
#include "base/file_utils.h"
#include "base/installer_log.h"
#include "flow/main_dlg_messages.h"
#include "flow/hub_messages.h"
#include "net/http_request.h"
#include "telemetry/usage_statistics.h"

namespace orva {

namespace {

// The pair of messages posted for one purpose. failed is 0 for SettingsConfiguration, so a failure
// of that transfer posts nothing.
struct PurposeMessages {
    UINT done;
    UINT failed;  // 0: a failure is not told
};

PurposeMessages MessagesOf(TransferPurpose purpose) {
    switch (purpose) {
        case TransferPurpose::Configuration: return {WM_DOWNLOAD_SUCCEEDED, WM_INI_DOWNLOAD_FAILED};
        case TransferPurpose::SettingsConfiguration: return {WM_SETTINGS_INI_READY, 0};
        case TransferPurpose::Package: return {WM_DOWNLOAD_SUCCEEDED, WM_DOWNLOAD_FAILED};
        case TransferPurpose::SelfUpdate: return {WM_SELFUPDATE_DOWNLOADED, WM_SELFUPDATE_DOWNLOAD_FAILED};
        case TransferPurpose::ReportPost: return {WM_REPORT_SENT, WM_REPORT_FAILED};
    }
    // Reached only for a value outside the enum, and both messages are then 0.
    return {0, 0};
}

// Only these two purposes may take the statistic id from the response headers.
bool IsConfiguration(TransferPurpose purpose) {
    return purpose == TransferPurpose::Configuration || purpose == TransferPurpose::SettingsConfiguration;
}

}  // namespace

int StepTransfers::Start(TransferPurpose purpose, DownloadTarget target, const std::wstring& url, DWORD share,
                         std::shared_ptr<StreamedDigest> digest) {
    UniqueFile file;
    // A resume opens the existing file and moves to its end. A digest given here must cover the
    // bytes already in the file, so the end has to equal resumeOffset. Example: resumeOffset 4096
    // with a 4000-byte file drops the digest, and the transfer goes on without one.
    if (target.resumeOffset > 0) {
        file.reset(::CreateFileW(ExtendedLengthPath(target.path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER end = {};
        ::SetFilePointerEx(file.get(), LARGE_INTEGER{}, &end, FILE_END);
        if (static_cast<uint64_t>(end.QuadPart) != target.resumeOffset) {
            LogDebug(L"Move the file handler position to the end, but found the end position not equal the file "
                     L"size! \r\n");
            digest.reset();  // its digest of the existing part is not the file's
        }
    } else {
        file.reset(::CreateFileW(ExtendedLengthPath(target.path).c_str(), GENERIC_WRITE, share, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    target.fileHandle = file.release();  // the transfer owns the file from here on
    // Set after the possible reset above, so a dropped digest is neither fed bytes nor kept in the
    // transfer's record.
    target.sink = digest;
    return Add(purpose, MakeRequestHeader(target, url), std::move(digest));
}

int StepTransfers::PostTicket(const RequestHeader& header) { return Add(TransferPurpose::ReportPost, header, nullptr); }

int StepTransfers::Add(TransferPurpose purpose, const RequestHeader& header, std::shared_ptr<StreamedDigest> digest) {
    // The engine calls back into this object. The record is keyed by the id it returns, and the
    // newest transfer becomes the one CurrentProgress shows.
    const int id = engine_.AddRequest(header, *this);
    Started& started = started_[id];
    started.purpose = purpose;
    started.digest = std::move(digest);
    current_ = id;
    return id;
}

TransferProgress StepTransfers::CurrentProgress() const {
    TransferProgress progress;
    const FCHttpRequest* request = engine_.FindRequest(current_);
    const auto found = started_.find(current_);
    // The current transfer has ended or has no record, so running stays false.
    if (request == nullptr || found == started_.end()) return progress;
    progress.running = true;
    const TransferPurpose purpose = found->second.purpose;
    const int64_t length = request->response.contentLength;
    // Only packages and the self-update archive show a percentage, and only with a nonzero content
    // length. Other transfers report running but not known.
    if ((purpose != TransferPurpose::Package && purpose != TransferPurpose::SelfUpdate) || length == 0) return progress;
    progress.known = true;
    progress.selfUpdate = purpose == TransferPurpose::SelfUpdate;
    progress.percent = DownloadPercent(static_cast<int64_t>(request->header.target.resumeOffset),
                                       static_cast<int64_t>(request->received), length);
    return progress;
}

void StepTransfers::PostFailed(TransferPurpose purpose, int status) const {
    const UINT failed = MessagesOf(purpose).failed;
    if (failed != 0) ::PostMessageW(window_, failed, static_cast<WPARAM>(status), 0);
}

void StepTransfers::OnTransferHeaders(FCHttpRequest& request) {
    const ResponseInfo& response = request.response;
    const int status = response.statusCode;
    LogDebug(L"File content length: %lld, Http response Code %d:\r\n", static_cast<long long>(response.contentLength),
             status);
    // operator[] makes a default record, with purpose Package, when the id has none.
    Started& started = started_[request.id];
    // Only the ticket post decides whether the report was sent.
    if (started.purpose == TransferPurpose::ReportPost) started.ticketCreated = status == 201;
    // 200, 201 and 206 (partial content on a resume) count as success. The timer then ticks every
    // 100 ms, or every 500 ms once the content length reaches 10,000,000 bytes.
    if (status == 200 || status == 201 || status == 206) {
        // The statistic id is taken only once, from the first configuration response whose raw
        // headers contain x-statistic-id, up to the end of that header line.
        if (IsConfiguration(started.purpose) && Statistics().statisticId.empty()) {
            const size_t at = response.rawHeaders.find(L"x-statistic-id");
            if (at != std::wstring::npos) {
                Statistics().statisticId = response.rawHeaders.substr(at, response.rawHeaders.find(L"\r\n", at) - at);
            }
        }
        ::SetTimer(window_, kTransferTimer, response.contentLength < 10000000 ? 100 : 500, nullptr);
        return;
    }

    LogDebug(L"Ticket send status:%d.", status);
    Errors().Add(L"HttpCode-" + std::to_wstring(status));
    LogDebug(L"HTTP Response Code: %d.\r\n", status);
    ::KillTimer(window_, kTransferTimer);
    // Purpose and path are copied before the record is erased and the request is deleted, because
    // both are used afterwards.
    const TransferPurpose purpose = started.purpose;
    const std::wstring path = request.header.target.path;
    LogDebug(L"Header url: %s\r\n", request.header.url.c_str());
    request.CloseFile();
    started_.erase(request.id);
    engine_.DeleteRequest(request.id);
    // 416 (range not satisfiable) answers a ranged request the server cannot serve, and the
    // partial file is deleted.
    if (status == 416) {
        const BOOL deleted = ::DeleteFileW(ExtendedLengthPath(path).c_str());
        LogDebug(L"Delete the temp file: %s, ret : %d\r\n", path.c_str(), deleted);
    }
    PostFailed(purpose, status);
}

void StepTransfers::OnTransferFinished(FCHttpRequest& request, const TransferResult& result) {
    const auto found = started_.find(request.id);
    if (found == started_.end()) return;
    // Copied because the record is erased before its fields are read below.
    const Started started = found->second;
    started_.erase(found);
    // The engine has written the reply and closed the file by now.
    request.CloseFile();
    if (!result.usedFallback) {
        LogDebug(L"File %s, Http response Code %d:\r\n", request.header.target.path.c_str(), result.status);
    }
    // The ticket is created when the service answered 201, whatever its reply's length.
    const bool done = started.purpose == TransferPurpose::ReportPost ? started.ticketCreated : result.complete;
    // A failure passes the transfer's final status as wParam.
    if (!done) {
        PostFailed(started.purpose, result.status);
        return;
    }
    // The fallback wrote the file by its path: the digest did not see those bytes.
    if (started.digest && !result.usedFallback) started.digest->whole = true;
    ::PostMessageW(window_, MessagesOf(started.purpose).done, 0, 0);
}

void StepTransfers::OnTransferTimeout(FCHttpRequest& request) {
    const auto found = started_.find(request.id);
    if (found == started_.end()) return;
    const TransferPurpose purpose = found->second.purpose;
    started_.erase(found);
    request.CloseFile();
    // Only the ticket post reports a timeout, with status 0. Other purposes just drop their record
    // and close the file, and post nothing.
    if (purpose != TransferPurpose::ReportPost) return;
    LogDebug(L"Ticket send timed out after %lu ms.", static_cast<unsigned long>(request.header.timeoutMs));
    PostFailed(purpose, 0);
}

// Forwarded with SendMessageW, which returns only after the window has handled the value.
void StepTransfers::OnFallbackProgress(FCHttpRequest&, int value) {
    ::SendMessageW(window_, WM_SET_PROGRESS, static_cast<WPARAM>(value), 0);
}

}  // namespace orva

// The flow's transfers. A step starts its transfer here for a purpose; the end of it reaches the
// main window as that purpose's done or failed message (main_dlg_messages.h), the failed ones
// with the HTTP status in wParam. While a transfer runs, kTransferTimer ticks on the window.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "flow/streamed_digest.h"
#include "net/http_request_manager.h"
#include "net/transfer_client.h"

namespace orva {

constexpr UINT_PTR kTransferTimer = 3;

enum class TransferPurpose {
    Configuration,          // the installer configuration of the run's plan
    SettingsConfiguration,  // the configuration the installation settings dialog reads
    Package,
    SelfUpdate,             // the new installer's archive
    ReportPost,             // the problem report's ticket
};

// How far the current package or self-update archive has come, for the transfer timer.
struct TransferProgress {
    bool running = false;  // the current transfer still runs
    bool known = false;    // it is a package or archive whose length is known
    bool selfUpdate = false;
    int percent = 0;
};

class StepTransfers : public TransferClient {
public:
    StepTransfers() = default;
    StepTransfers(const StepTransfers&) = delete;
    StepTransfers& operator=(const StepTransfers&) = delete;

    // The window that hears of the transfers.
    void Attach(HWND window) { window_ = window; }

    // Opens the target file (created afresh with `share`, or opened at its end to resume from
    // target.resumeOffset) and starts the transfer of `url` into it; returns its id. `digest`,
    // when given, sees the bytes as they are written and is marked whole when the transfer wrote
    // the complete file through the engine.
    int Start(TransferPurpose purpose, DownloadTarget target, const std::wstring& url, DWORD share,
              std::shared_ptr<StreamedDigest> digest = nullptr);
    // Posts the problem report's ticket: done when the service answered 201 (ticket created).
    int PostTicket(const RequestHeader& header);

    TransferProgress CurrentProgress() const;

    void OnTransferHeaders(FCHttpRequest& request) override;
    void OnTransferFinished(FCHttpRequest& request, const TransferResult& result) override;
    void OnTransferTimeout(FCHttpRequest& request) override;
    void OnFallbackProgress(FCHttpRequest& request, int value) override;

private:
    struct Started {
        TransferPurpose purpose = TransferPurpose::Package;
        std::shared_ptr<StreamedDigest> digest;
        bool ticketCreated = false;
    };
    int Add(TransferPurpose purpose, const RequestHeader& header, std::shared_ptr<StreamedDigest> digest);
    void PostFailed(TransferPurpose purpose, int status) const;

    HWND window_ = nullptr;
    std::map<int, Started> started_;
    // The transfer the timer shows.
    int current_ = 0;
    // Last: its destruction waits for the transfers' threads, which may still call the sinks.
    FCHttpRequestManager engine_;
};

}  // namespace orva

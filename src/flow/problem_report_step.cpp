// The problem report: the form opened by the error page's button, the report step that packs the
// logs and posts the ticket, and the report result page.
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "base/error_summary.h"
#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/settings.h"
#include "base/text_utils.h"
#include "base/ui_strings.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "res/resource.h"
#include "telemetry/problem_report.h"
#include "telemetry/usage_statistics.h"
#include "ui/report_dlg.h"

namespace orva {

namespace {

// A ticket that has not been answered by then counts as not sent.
constexpr DWORD kTicketTimeoutMs = 120000;

struct ReportPackStart {
    HWND window = nullptr;
    TicketInput input;
};

// Packs the logs and builds the ticket request off the window's thread, then hands the request
// to the window (WM_REPORT_PACKED); a window that is gone by then gets nothing.
DWORD WINAPI ReportPackThreadProc(LPVOID parameter) {
    std::unique_ptr<ReportPackStart> start(static_cast<ReportPackStart*>(parameter));
    auto request = std::make_unique<TicketRequest>(PrepareTicket(start->input));
    if (::PostMessageW(start->window, WM_REPORT_PACKED, 0, reinterpret_cast<LPARAM>(request.get()))) {
        request.release();  // the window owns it now
    }
    return 0;
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(temp);
}

}  // namespace

// The button of the error page opens the report form; the one of the report result page closes.
bool CMainDlg::OnReportPageButton() {
    if (!view_.pages.IsErrorOrReport()) return false;
    if (view_.pages.state().layout == LayoutState::ReportResult) {
        // The run ends here as it does by the close button: its outcome is reported first.
        Statistics().Send();
        CloseAndQuit(0);
        return true;
    }
    if (run_.stepBusy && run_.currentAction.type == kActionSendReport) return true;  // a report is on its way

    CReportDlg form;
    if (!form.DoModal(hwnd_)) return true;  // cancelled: the error page stays as it is

    ::EnableWindow(::GetDlgItem(hwnd_, IDC_INSTALL_BUTTON), FALSE);
    Action report = MakeAction(kActionSendReport);
    report.report_data = MakeReportData(form.email, form.subject, form.message, form.name);
    // The report takes the error page's place: it is sent once, and the error page does not come
    // back after the result page.
    run_.actionList.clear();
    run_.actionList.push_back(report);
    Continue();
    return true;
}

void CMainDlg::OnReportStep() {
    TakeCurrentAction();
    // The worker's copy of what it needs, made here on the window's thread.
    auto start = std::make_unique<ReportPackStart>();
    start->window = hwnd_;
    TicketInput& input = start->input;
    input.report = run_.currentAction.report_data;
    input.installId = Options().installerId;
    input.tags = Errors().Texts();
    Errors().Clear();
    input.files = ReportLogFiles(run_.prerequisiteFailed, TempFolder(), LogFilePath(), IsmLogPath());
    input.archiveFolder = LogFilePath().empty() ? run_.workFolder : SplitParentLeaf(LogFilePath()).first;
    input.address = TicketAddress(Settings().ticketOrigin);
    input.credential = Settings().ticketCredential;
    if (input.credential.empty() || !StartsWithNoCase(input.address, L"https://")) {
        LogDebug(L"Ticket sent without the service credential (none configured, or the address is not https)");
    }
    LogDebug(L"Send report to %s, %u files to pack", input.address.c_str(), static_cast<unsigned>(input.files.size()));
    run_.reportSent = false;

    workerThread_.reset(::CreateThread(nullptr, 0, ReportPackThreadProc, start.get(), 0, nullptr));
    if (workerThread_) {
        start.release();  // the thread owns the record now
        return;
    }
    LogError(L"CreateThread failed (%d), the report is packed here.", static_cast<int>(::GetLastError()));
    PostTicket(PrepareTicket(start->input));
}

void CMainDlg::OnReportPacked(LPARAM lParam) {
    std::unique_ptr<TicketRequest> request(reinterpret_cast<TicketRequest*>(lParam));
    workerThread_.reset();
    if (request == nullptr || run_.currentAction.type != kActionSendReport) return;
    PostTicket(std::move(*request));
}

void CMainDlg::PostTicket(TicketRequest request) {
    RequestHeader header = MakeRequestHeader(DownloadTarget(), request.address);
    header.verb = 1;
    LogDebug(L"Ticket request: %u bytes", static_cast<unsigned>(request.body.size()));
    header.postData = std::move(request.body);
    header.headers = std::move(request.headers);
    header.timeoutMs = kTicketTimeoutMs;
    transfers_.PostTicket(header);
    ::UpdateWindow(hwnd_);
}

void CMainDlg::OnReportEnded(bool sent) {
    run_.reportSent = sent;
    if (run_.currentAction.type == kActionSendReport) {
        PageTexts texts;
        texts.button = LoadResourceText(IDS_CLOSE);
        texts.text = LoadResourceText(run_.reportSent ? IDS_REPORT_SENT : IDS_FEEDBACK_FAILED);
        view_.pages.ShowReportResult(texts);
    }
    Continue();
}

}  // namespace orva

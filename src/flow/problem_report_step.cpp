// The problem report: the form opened by the error page's button, the report step that packs the
// logs and posts the ticket, and the report result page.
#include <windows.h>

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

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(temp);
}

}  // namespace

// The button of the error page opens the report form; the one of the report result page closes.
bool CMainDlg::OnReportPageButton() {
    if (!pages.IsErrorOrReport()) return false;
    if (pages.state().layout == LayoutState::ReportResult) {
        // The run ends here as it does by the close button: its outcome is reported first.
        Statistics().Send();
        CloseAndQuit(0);
        return true;
    }
    if (stepBusy == 1 && currentAction.type == kActionSendReport) return true;  // a report is on its way

    CReportDlg form;
    if (!form.DoModal(hwnd_)) return true;  // cancelled: the error page stays as it is

    ::EnableWindow(::GetDlgItem(hwnd_, IDC_INSTALL_BUTTON), FALSE);
    Action report = MakeAction(kActionSendReport);
    report.report_data = MakeReportData(form.email, form.subject, form.message, form.name);
    // The report takes the error page's place: it is sent once, and the error page does not come
    // back after the result page.
    actionList.clear();
    actionList.push_back(report);
    Continue();
    return true;
}

void CMainDlg::OnReportStep() {
    TakeCurrentAction();
    const ReportData& report = currentAction.report_data;

    const std::wstring logFolder = LogFilePath().empty() ? workFolder : SplitParentLeaf(LogFilePath()).first;
    const std::vector<std::wstring> files =
        ReportLogFiles(prerequisiteFailed == 1, TempFolder(), LogFilePath(), IsmLogPath());
    const std::wstring archive = CreateReportArchive(logFolder, files);

    std::vector<TicketAttachment> attachments;
    TicketAttachment attachment;
    if (!archive.empty() && ReadTicketAttachment(archive, attachment)) {
        attachments.push_back(std::move(attachment));
    } else if (!archive.empty()) {
        LogError(L"report archive could not be read, the ticket goes without it: %s", archive.c_str());
    }

    const std::vector<std::wstring> tags = Errors().Texts();
    Errors().Clear();
    const std::string body = TicketBody(report, Options().installerId, tags, attachments);

    const std::wstring address = TicketAddress(Settings().ticketOrigin);
    DownloadTarget target;
    target.mode = kModeReportPost;
    target.doneMessage = WM_REPORT_SENT;
    target.failMessage = WM_REPORT_FAILED;
    target.notify = 1;
    RequestHeader header = MakeRequestHeader(target, address);
    header.verb = 1;
    header.postData = body;
    header.headers = TicketHeaders(address, Settings().ticketCredential, body.size());
    header.timeoutMs = kTicketTimeoutMs;
    if (Settings().ticketCredential.empty() || !StartsWithNoCase(address, L"https://")) {
        LogDebug(L"Ticket sent without the service credential (none configured, or the address is not https)");
    }

    reportSent = 0;
    LogDebug(L"Send report to %s, %u files packed, %u bytes", address.c_str(), static_cast<unsigned>(files.size()),
             static_cast<unsigned>(body.size()));
    transferId = AddRequest(header);
    ::UpdateWindow(hwnd_);
}

void CMainDlg::OnReportEnded() {
    if (currentAction.type == kActionSendReport) {
        PageTexts texts;
        texts.button = LoadResourceText(IDS_CLOSE);
        texts.text = LoadResourceText(reportSent == 1 ? IDS_REPORT_SENT : IDS_FEEDBACK_FAILED);
        pages.ShowReportResult(texts);
    }
    Continue();
}

void CMainDlg::OnRequestTimeout(FCHttpRequest& request) {
    const DownloadTarget& target = request.header.target;
    if (target.mode != kModeReportPost) return;
    LogDebug(L"Ticket send timed out after %lu ms.", kTicketTimeoutMs);
    reportSent = 0;
    if (target.notify) ::PostMessageW(hwnd_, target.failMessage, 0, 0);
}

}  // namespace orva

// Downloads: the installer configuration and the packages of the plan, with cache reuse,
// resume, MD5 verification and the retry policy; the main window's side of the transfer
// engine's callbacks.
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "config/system_checks.h"
#include "base/error_summary.h"
#include "flow/hub_protocol.h"
#include "flow/configuration_failure_decision.h"
#include "flow/hub_messages.h"
#include "flow/main_dlg.h"
#include "flow/progress_page.h"
#include "flow/main_dlg_messages.h"
#include "flow/package_failure_decision.h"
#include "flow/retry_settings.h"
#include "net/http_request.h"
#include "net/service_endpoints.h"
#include "base/file_utils.h"
#include "package/md5.h"
#include "base/text_utils.h"
#include "res/resource.h"
#include "telemetry/usage_statistics.h"
#include "base/ui_strings.h"
#include "ui/text_fit.h"

namespace orva {

namespace {

constexpr wchar_t kConfigurationName[] = L"OrvaInstaller.ini";

bool CachedCopyExists(const std::wstring& path) {
    return UniqueFile(::CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr))
        .valid();
}

}  // namespace

void CMainDlg::StartGeneralSettingsFetch() { StartGeneralSettingsThread(); }

void CMainDlg::FetchInstallerConfiguration(bool forSettings) {
    const std::wstring localFile = FindLocalConfiguration();

    if (!forSettings) {
        Action action;
        action.type = kActionDownloadIni;
        action.download_data.URL = ConfigurationAddress(Options().installerId, IsWow64(), GetExePath());
        action.download_data.Name = kConfigurationName;
        run.iniAction = action;
        if (localFile.empty()) {
            run.actionList.clear();
            run.actionList.push_back(action);
            Statistics().configurationFromWeb = true;
            Continue();
        } else {
            iniPath = localFile;
            LogDebug(L"Local ini file found Succ.\r\n");
            ::PostMessageW(hwnd_, WM_STEP_BUILD_LIST, 0, 0);
        }
        return;
    }

    if (!localFile.empty()) {
        iniPath = localFile;
        ::EnableWindow(::GetDlgItem(hwnd_, IDC_SETTINGS_BUTTON), TRUE);
        ::InvalidateRect(::GetDlgItem(hwnd_, IDC_SETTINGS_BUTTON), nullptr, TRUE);
        return;
    }
    iniPath = PathJoin(workFolder, kConfigurationName);
    DownloadTarget target;
    target.mode = kModeConfiguration;
    target.path = iniPath;
    target.doneMessage = WM_SETTINGS_INI_READY;
    target.failMessage = 0;
    target.notify = 1;
    StartTransfer(target, ConfigurationAddress(Options().installerId, IsWow64(), GetExePath()), FILE_SHARE_READ);
}

int CMainDlg::StartTransfer(DownloadTarget target, const std::wstring& url, DWORD share) {
    UniqueFile file;
    if (target.resumeOffset > 0) {
        file.reset(::CreateFileW(ExtendedLengthPath(target.path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER end = {};
        ::SetFilePointerEx(file.get(), LARGE_INTEGER{}, &end, FILE_END);
        if (static_cast<uint64_t>(end.QuadPart) != target.resumeOffset) {
            LogDebug(L"Move the file handler position to the end, but found the end position not equal the file "
                     L"size! \r\n");
            target.sink.reset();  // its digest of the existing part is not the file's
        }
    } else {
        file.reset(::CreateFileW(ExtendedLengthPath(target.path).c_str(), GENERIC_WRITE, share, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    target.fileHandle = file.release();  // the transfer owns the file from here on
    return AddRequest(MakeRequestHeader(target, url));
}

void CMainDlg::CloseTransferFile(FCHttpRequest& request) { request.CloseFile(); }

void CMainDlg::OnDownloadIniStep() {
    TakeCurrentAction();
    const std::wstring path = PathJoin(workFolder, run.currentAction.download_data.Name);
    iniPath = path;
    DownloadTarget target;
    target.mode = kModeConfiguration;
    target.path = path;
    target.doneMessage = WM_DOWNLOAD_SUCCEEDED;
    target.failMessage = WM_INI_DOWNLOAD_FAILED;
    target.notify = 1;
    transferId = StartTransfer(target, run.currentAction.download_data.URL, FILE_SHARE_WRITE);
    LogDebug(L"Download begin - ini: %s.\r\n", run.currentAction.download_data.URL.c_str());
}

void CMainDlg::OnDownloadStep() {
    TakeCurrentAction();
    const DownloadData& data = run.currentAction.download_data;
    Statistics().Event(run.currentAction.type == kActionDownloadPrerequisite ? "downloadPrereq" : "downloadApp");
    const std::wstring path = PathJoin(workFolder, data.Name);
    ReplyToHub(hub::kReplyDownloadBegins, run.currentAction.id, 0);

    // The digest of a package is computed while it is written; a copy already in the work folder is
    // digested first, on a worker thread (the window goes on taking its messages meanwhile), and a
    // resumed file's digest starts from the part it has.
    packageDigest_.reset();
    const bool cached = CachedCopyExists(path);
    if (cached && !data.Md5.empty()) {
        if (StartFileDigest(hwnd_, WM_CACHED_DIGEST, path)) return;
        LogError(L"CreateThread failed (%d).", static_cast<int>(::GetLastError()));
    }
    if (cached && data.Md5.empty()) LogDebug(L"The file do not have MD5.\r\n");
    CMd5 fresh;
    fresh.Start();
    StartPackageTransfer(fresh, 0);
}

void CMainDlg::OnCachedDigest(std::unique_ptr<CMd5> existing) {
    const DownloadData& data = run.currentAction.download_data;
    const std::wstring path = PathJoin(workFolder, data.Name);
    if (SameMd5(existing->Peek(), data.Md5)) {
        LogDebug(L"%s", (L"The File " + path + L" exists and MD5 is the same.\r\n").c_str());
        packageDigest_ = std::make_shared<StreamedDigest>(*existing);
        packageDigest_->whole = true;
        ::PostMessageW(hwnd_, WM_DOWNLOAD_SUCCEEDED, 0, 0);
        return;
    }
    LogDebug(L"%s", (L"The File " + path + L" exists and MD5 is not the same.\r\n").c_str());
    if (!data.URL.empty()) LogDebug(L"download from web:%s \r\n", data.URL.c_str());
    const uint64_t size = GetFileSize64(path);
    uint64_t resumeOffset = 0;
    if (data.ByteSize != 0 && size >= data.ByteSize) {
        LogDebug(L"The cache file size is lager than downloading file size, create a new one: %s. \r\n",
                 path.c_str());
    } else if (size > 0) {
        LogDebug(L"Resume to download file %s. Start Position: %lld \r\n", path.c_str(), static_cast<long long>(size));
        resumeOffset = size;
    }
    if (resumeOffset == 0) existing->Start();
    StartPackageTransfer(*existing, resumeOffset);
}

void CMainDlg::StartPackageTransfer(const CMd5& existing, uint64_t resumeOffset) {
    const DownloadData& data = run.currentAction.download_data;
    DownloadTarget target;
    target.mode = kModePackage;
    target.path = PathJoin(workFolder, data.Name);
    target.doneMessage = WM_DOWNLOAD_SUCCEEDED;
    target.failMessage = WM_DOWNLOAD_FAILED;
    target.notify = 1;
    target.resumeOffset = resumeOffset;
    if (!data.Md5.empty()) {
        packageDigest_ = std::make_shared<StreamedDigest>(existing);
        target.sink = packageDigest_;
    }

    LogDebug(L"Download begin - File %s.\r\n", data.DisplayName.c_str());
    transferId = StartTransfer(target, data.URL, FILE_SHARE_READ);

    // The page keeps its title; the step line names the product.
    pages.SetStepText(StepCounterText(
        StepKind::Download, StepTitle(IDS_DOWNLOADING_CAPTION, data.DisplayName, data.SystemComponent, data.OrvaComponent),
        data.DisplayName));
    SetProgress(0);
}

void CMainDlg::OnResponseHeaders(FCHttpRequest& request) {
    const ResponseInfo& response = request.response;
    const int status = response.statusCode;
    LogDebug(L"File content length: %lld, Http response Code %d:\r\n", static_cast<long long>(response.contentLength),
             status);
    // Only the ticket post decides whether the report was sent; another transfer's answer
    // cannot change it.
    if (request.header.target.mode == kModeReportPost) run.reportSent = status == 201;
    if (status == 200 || status == 201 || status == 206) {
        if (request.header.target.mode == kModeConfiguration && Statistics().statisticId.empty()) {
            const size_t at = response.rawHeaders.find(L"x-statistic-id");
            if (at != std::wstring::npos) {
                Statistics().statisticId = response.rawHeaders.substr(at, response.rawHeaders.find(L"\r\n", at) - at);
            }
        }
        ::SetTimer(hwnd_, kTransferTimer, response.contentLength < 10000000 ? 100 : 500, nullptr);
        return;
    }

    LogDebug(L"Ticket send status:%d.", status);
    Errors().Add(L"HttpCode-" + std::to_wstring(status));
    OnResponseCode(status);
    ::KillTimer(hwnd_, kTransferTimer);
    const DownloadTarget target = request.header.target;
    const std::wstring url = request.header.url;
    CloseTransferFile(request);
    DeleteRequest(request.id);
    LogDebug(L"Header url: %s\r\n", url.c_str());
    if (status == 416) {
        const BOOL deleted = ::DeleteFileW(ExtendedLengthPath(target.path).c_str());
        LogDebug(L"Delete the temp file: %s, ret : %d\r\n", target.path.c_str(), deleted);
    }
    if (target.notify && target.failMessage != 0) ::PostMessageW(hwnd_, target.failMessage, status, 0);
}

void CMainDlg::OnResponseCode(int status) { LogDebug(L"HTTP Response Code: %d.\r\n", status); }

void CMainDlg::OnFallbackProgress(int value) { SetProgress(value); }

void CMainDlg::OnRequestFinished(FCHttpRequest& request) {
    DownloadTarget& target = request.header.target;
    const ResponseInfo& response = request.response;
    if (target.mode == kModeFallbackDone) {
        CloseTransferFile(request);
        if (target.notify) {
            if (response.statusCode == 200) {
                if (target.doneMessage != 0) ::PostMessageW(hwnd_, target.doneMessage, 0, 0);
            } else if (target.failMessage != 0) {
                ::PostMessageW(hwnd_, target.failMessage, response.statusCode, 0);
            }
        }
        return;
    }
    LogDebug(L"File %s, Http response Code %d:\r\n", target.path.c_str(), response.statusCode);
    if (target.mode == kModeReportPost) {
        // The ticket is created when the service answered 201, whatever its reply's length.
        if (target.notify) ::PostMessageW(hwnd_, run.reportSent ? target.doneMessage : target.failMessage,
                                          run.reportSent ? 0 : response.statusCode, 0);
        return;
    }
    // The engine has written the reply and closed the file by now.
    CloseTransferFile(request);
    if (!target.notify) return;

    // A reply without Content-Length is complete when the read loop reached the end of the data.
    const bool lengthKnown = response.contentLength > 0;
    const bool complete =
        !request.WriteFailed() &&
        (lengthKnown ? static_cast<int64_t>(request.received) == response.contentLength
                     : request.readOk && (response.statusCode == 200 || response.statusCode == 206));
    if (complete) {
        for (const auto& digest : {packageDigest_, archiveDigest_}) {
            if (digest && target.sink == digest) digest->whole = true;
        }
        if (target.doneMessage != 0) ::PostMessageW(hwnd_, target.doneMessage, 0, 0);
    } else if (target.failMessage != 0) {
        ::PostMessageW(hwnd_, target.failMessage, response.statusCode, 0);
    }
}

void CMainDlg::OnTransferTick() {
    FCHttpRequest* request = FindRequest(transferId);
    if (request == nullptr) {
        ::KillTimer(hwnd_, kTransferTimer);
        return;
    }
    const DownloadTarget& target = request->header.target;
    const int64_t length = request->response.contentLength;
    if ((target.mode == kModePackage || target.mode == kModeSelfUpdate) && length != 0) {
        const int percent = DownloadPercent(static_cast<int64_t>(target.resumeOffset),
                                            static_cast<int64_t>(request->received), length);
        SetProgress(target.mode == kModeSelfUpdate ? percent : percent / 2);
        if (!run.currentAction.id.empty()) ReplyToHub(hub::kReplyDownloadProgress, run.currentAction.id, percent);
    }
}

void CMainDlg::OnDownloadSucceeded() {
    Statistics().downloadSucceeded = true;
    if (run.currentAction.type == kActionDownloadIni) {
        LogDebug(L"Download Succ - ini file.\r\n");
        retryCount = 0;
        ::PostMessageW(hwnd_, WM_STEP_BUILD_LIST, 0, 0);
        ReplyToHub(hub::kReplyDownloadSucceeded, run.currentAction.id, 0);
        Continue();
        return;
    }
    const DownloadData& data = run.currentAction.download_data;
    LogDebug(L"Download Succ - file.\r\n");
    if (data.Md5.empty()) {
        LogDebug(L"Download Succ - No MD5.\r\n");
        SetProgress(50);
        ReplyToHub(hub::kReplyDownloadSucceeded, run.currentAction.id, 0);
        Continue();
        return;
    }
    // A digest computed while the file was written describes it; otherwise the file is read, on a
    // worker thread.
    if (packageDigest_ && packageDigest_->whole) {
        const std::wstring digest = packageDigest_->Md5();
        packageDigest_.reset();
        FinishPackageDownload(digest);
        return;
    }
    packageDigest_.reset();
    if (!StartFileDigest(hwnd_, WM_DOWNLOAD_DIGEST, PathJoin(workFolder, data.Name))) FinishPackageDownload(std::wstring());
}

void CMainDlg::OnDownloadDigest(std::unique_ptr<CMd5> digest) { FinishPackageDownload(digest->Peek()); }

void CMainDlg::FinishPackageDownload(const std::wstring& digest) {
    const DownloadData& data = run.currentAction.download_data;
    const std::wstring path = PathJoin(workFolder, data.Name);
    if (SameMd5(digest, data.Md5)) {
        LogDebug(L"Download Succ - MD5 validated.\r\n");
        SetProgress(50);
        retryCount = 0;
        ReplyToHub(hub::kReplyDownloadSucceeded, run.currentAction.id, 0);
    } else {
        Errors().Add(L"MD5 validate failed");
        LogDebug(L"Download Succ - MD5 validate failed.\r\n");
        LogDebug(L"Download file MD5: %s, ini file MD5: %s\r\n", digest.c_str(), data.Md5.c_str());
        LogDebug(L"Download Size: %lld, ini file Size: %lld .\r\n", static_cast<long long>(GetFileSize64(path)),
                 static_cast<long long>(data.ByteSize));
        HandlePackageFailure(true, 0);
        ::DeleteFileW(ExtendedLengthPath(path).c_str());
    }
    Continue();
}

void CMainDlg::OnDownloadFailed(int status) {
    LogDebug(L"Download Failed.\r\n");
    Errors().Add(L"Download failed");
    Statistics().downloadSucceeded = false;
    HandlePackageFailure(false, status);
    Continue();
}

void CMainDlg::HandlePackageFailure(bool verification, int status) {
    LogDebug(verification ? L"Handling Download Valiable Failed.\r\n" : L"Handling Download Failed.\r\n");
    SetProgress(0);
    PackageFailure failure;
    failure.verification = verification;
    failure.status = status;
    failure.attempts = run.currentAction.download_data.RetryCount;
    failure.retriesByItself = policy_.retriesByItself;
    failure.hubWorker = policy_.hubWorker;
    PackageFailureDecision decision = DecidePackageFailure(failure);
    if (decision.next == AfterFailure::Ask) {
        std::wstring text = TableText(decision.question.textId);
        ReplaceAll(text, L"[COMPONENT]", run.currentAction.download_data.DisplayName);
        failure.answer = AskRetry(decision.question, text);
        decision = DecidePackageFailure(failure);
    }
    if (decision.marksRunFailed) run.lastStepSucceeded = false;
    ApplyAfterFailure(decision.next);
    if (decision.logLine != nullptr) LogDebug(decision.logLine);
}

void CMainDlg::ApplyAfterFailure(AfterFailure next) {
    switch (next) {
        case AfterFailure::Retry:
            ++run.currentAction.download_data.RetryCount;
            run.actionList.push_front(run.currentAction);
            break;
        case AfterFailure::DropProduct: {
            const std::wstring id = run.currentAction.id;
            for (auto it = run.actionList.begin(); it != run.actionList.end();) {
                it = it->id == id ? run.actionList.erase(it) : it + 1;
            }
            ReplyToHub(hub::kReplyDownloadFailed, id, 0);
            break;
        }
        case AfterFailure::ErrorPage:
            run.actionList.clear();
            run.actionList.push_back(MakeAction(kActionErrorPage));
            break;
        case AfterFailure::Ask:
        case AfterFailure::GoOn: break;
    }
}

void CMainDlg::OnIniDownloadFailed(int status) {
    Statistics().downloadSucceeded = false;
    ConfigurationFailure failure;
    failure.status = status;
    failure.attempts = retryCount;
    failure.retryLimit = DownloadRetrySettings().limit;
    failure.canFetchAgain = run.iniAction.type == kActionDownloadIni;
    failure.asksUser = policy_.asksUser;
    ConfigurationFailureDecision decision = DecideConfigurationFailure(failure);
    if (decision.next == AfterFailure::Ask) {
        failure.answer = AskRetry(decision.question, TableText(decision.question.textId));
        decision = DecideConfigurationFailure(failure);
    }
    run.actionList.clear();
    if (decision.next == AfterFailure::Retry) {
        ++retryCount;
        run.actionList.push_back(run.iniAction);
    } else {
        run.actionList.push_back(MakeAction(kActionErrorPage));
    }
    for (const wchar_t* line : decision.logLines) LogDebug(line);
    Continue();
}

RetryAnswer CMainDlg::AskRetry(const RetryQuestion& question, const std::wstring& message) {
    return RetryPopup(message, L"Orva Installer", question.countdown, question.helpLink) == 1 ? RetryAnswer::Retry
                                                                                              : RetryAnswer::Skip;
}

int CMainDlg::RetryPopup(const std::wstring& message, const std::wstring& title, bool retryOffered, bool showHelp) {
    if (!policy_.asksUser) return 0;
    retryDialog_.message = message;
    retryDialog_.title = title;
    retryDialog_.okText = TableText(IDS_RETRY);
    retryDialog_.cancelText = TableText(IDS_CANCEL);
    retryDialog_.language = selectedLanguage;
    retryDialog_.showHelp = showHelp;
    retryCountdown_ = DownloadRetrySettings().intervalSeconds;
    if (retryOffered && DownloadRetrySettings().limit >= run.currentAction.download_data.RetryCount) {
        ::SetTimer(hwnd_, kRetryCountdownTimer, 1000, nullptr);
    }
    const INT_PTR result = retryDialog_.DoModal(hwnd_);
    ::KillTimer(hwnd_, kRetryCountdownTimer);
    return static_cast<int>(result);
}

void CMainDlg::OnRetryCountdownTick() {
    HWND dialog = retryDialog_.hwnd();
    if (dialog == nullptr) {
        ::KillTimer(hwnd_, kRetryCountdownTimer);
        return;
    }
    if (retryCountdown_ < 0) {
        ::KillTimer(hwnd_, kRetryCountdownTimer);
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    wchar_t text[128];
    std::swprintf(text, 128, L"%ls (%ds)", TableText(IDS_RETRY).c_str(), retryCountdown_);
    ::SetDlgItemTextW(dialog, IDOK, text);
    FitButtonRow(dialog, {IDOK, IDCANCEL});  // the count makes the caption longer
    --retryCountdown_;
}

}  // namespace orva

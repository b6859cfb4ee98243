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
#include "base/md5.h"
#include "base/number_text.h"
#include "base/text_utils.h"
#include "res/resource.h"
#include "telemetry/usage_statistics.h"
#include "base/ui_strings.h"
#include "ui/text_fit.h"

namespace orva {

namespace {

constexpr wchar_t kConfigurationName[] = L"OrvaInstaller.ini";

// The copy counts as present only if it opens for reading. A file that exists but refuses to open
// is treated as absent and downloaded again.
bool CachedCopyExists(const std::wstring& path) {
    return UniqueFile(::CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr))
        .valid();
}

}  // namespace

void CMainDlg::StartGeneralSettingsFetch() { StartGeneralSettingsThread(run_.retrySettings); }

// Two callers use this: the run's plan (forSettings false) and the settings button (true). A local
// configuration wins in both cases. For the plan, the fetch becomes an action kept in
// run_.iniAction, which is what lets OnIniDownloadFailed queue it again later.
void CMainDlg::FetchInstallerConfiguration(bool forSettings) {
    const std::wstring localFile = FindLocalConfiguration();

    if (!forSettings) {
        Action action;
        action.type = kActionDownloadIni;
        action.download_data.URL = ConfigurationAddress(Options().installerId, IsWow64(), GetExePath());
        action.download_data.Name = kConfigurationName;
        run_.iniAction = action;
        if (localFile.empty()) {
            // The plan is replaced by this single download action, and Continue then posts its
            // step message.
            run_.actionList.clear();
            run_.actionList.push_back(action);
            run_.statistics.configurationFromWeb = true;
            Continue();
        } else {
            run_.iniPath = localFile;
            LogDebug(L"Local ini file found Succ.\r\n");
            ::PostMessageW(hwnd_, WM_STEP_BUILD_LIST, 0, 0);
        }
        return;
    }

    // For the settings button, a local file makes the button usable at once. Otherwise the file is
    // fetched into the work folder as a separate transfer, outside the plan.
    if (!localFile.empty()) {
        run_.iniPath = localFile;
        ::EnableWindow(::GetDlgItem(hwnd_, IDC_SETTINGS_BUTTON), TRUE);
        ::InvalidateRect(::GetDlgItem(hwnd_, IDC_SETTINGS_BUTTON), nullptr, TRUE);
        return;
    }
    run_.iniPath = PathJoin(run_.workFolder, kConfigurationName);
    DownloadTarget target;
    target.path = run_.iniPath;
    transfers_.Start(TransferPurpose::SettingsConfiguration, target,
                     ConfigurationAddress(Options().installerId, IsWow64(), GetExePath()), FILE_SHARE_READ);
}

void CMainDlg::OnDownloadIniStep() {
    // The action leaves the plan before the transfer starts, so a retry must push it back.
    TakeCurrentAction();
    const std::wstring path = PathJoin(run_.workFolder, run_.currentAction.download_data.Name);
    run_.iniPath = path;
    DownloadTarget target;
    target.path = path;
    transfers_.Start(TransferPurpose::Configuration, target, run_.currentAction.download_data.URL, FILE_SHARE_WRITE);
    LogDebug(L"Download begin - ini: %s.\r\n", run_.currentAction.download_data.URL.c_str());
}

void CMainDlg::OnDownloadStep() {
    TakeCurrentAction();
    const DownloadData& data = run_.currentAction.download_data;
    run_.statistics.Event(run_.currentAction.type == kActionDownloadPrerequisite ? "downloadPrereq" : "downloadApp");
    const std::wstring path = PathJoin(run_.workFolder, data.Name);
    // The hub hears of the download before any cache check, even when the cached copy turns out to
    // match.
    ReplyToHub(hub::kReplyDownloadBegins, run_.currentAction.id, 0);

    // The digest of a package is computed while it is written; a copy already in the work folder is
    // digested first, on a worker thread (the window goes on taking its messages meanwhile), and a
    // resumed file's digest starts from the part it has.
    packageDigest_.reset();
    // A cached copy with an MD5 is digested first, so a matching file needs no download. If the
    // digest thread cannot start, the package is fetched from offset 0 with a fresh digest.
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

// Runs when the cached copy's digest arrives. A mismatching copy is resumed, and its digest
// already covers the bytes on disk: 40 MB cached of a 100 MB package resumes at 40 MB. A copy at
// least ByteSize long (when ByteSize is known) is restarted from 0, and its digest is started
// afresh to match.
void CMainDlg::OnCachedDigest(std::unique_ptr<CMd5> existing) {
    const DownloadData& data = run_.currentAction.download_data;
    const std::wstring path = PathJoin(run_.workFolder, data.Name);
    if (SameMd5(existing->Peek(), data.Md5)) {
        LogDebug(L"%s", (L"The File " + path + L" exists and MD5 is the same.\r\n").c_str());
        packageDigest_ = std::make_shared<StreamedDigest>(*existing);
        // whole marks the digest as covering the complete file, so OnDownloadSucceeded uses it
        // without reading the file again.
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
    const DownloadData& data = run_.currentAction.download_data;
    DownloadTarget target;
    target.path = PathJoin(run_.workFolder, data.Name);
    target.resumeOffset = resumeOffset;
    // The digest goes to the transfer only when an MD5 is expected. Otherwise packageDigest_ stays
    // null, and OnDownloadSucceeded returns through the no-MD5 branch before looking at it.
    if (!data.Md5.empty()) packageDigest_ = std::make_shared<StreamedDigest>(existing);

    LogDebug(L"Download begin - File %s.\r\n", data.DisplayName.c_str());
    transfers_.Start(TransferPurpose::Package, target, data.URL, FILE_SHARE_READ, packageDigest_);

    // The page keeps its title; the step line names the product.
    view_.pages.SetStepText(StepCounterText(
        StepKind::Download, StepTitle(IDS_DOWNLOADING_CAPTION, data.DisplayName, data.SystemComponent, data.OrvaComponent),
        data.DisplayName));
    SetProgress(0);
}

// This timer callback stops its own timer once the transfer stops running. Except during the
// installer's own update, a download fills only half the bar: 80% downloaded shows 40. The hub
// receives the unhalved percent.
void CMainDlg::OnTransferTick() {
    const TransferProgress progress = transfers_.CurrentProgress();
    if (!progress.running) {
        ::KillTimer(hwnd_, kTransferTimer);
        return;
    }
    if (!progress.known) return;
    SetProgress(progress.selfUpdate ? progress.percent : progress.percent / 2);
    if (!run_.currentAction.id.empty()) ReplyToHub(hub::kReplyDownloadProgress, run_.currentAction.id, progress.percent);
}

// For the configuration, WM_STEP_BUILD_LIST is posted before Continue runs, so the list build is
// queued ahead of any step message that Continue posts.
void CMainDlg::OnDownloadSucceeded() {
    run_.statistics.downloadSucceeded = true;
    if (run_.currentAction.type == kActionDownloadIni) {
        LogDebug(L"Download Succ - ini file.\r\n");
        run_.retryCount = 0;
        ::PostMessageW(hwnd_, WM_STEP_BUILD_LIST, 0, 0);
        ReplyToHub(hub::kReplyDownloadSucceeded, run_.currentAction.id, 0);
        Continue();
        return;
    }
    const DownloadData& data = run_.currentAction.download_data;
    LogDebug(L"Download Succ - file.\r\n");
    // Without an MD5 there is nothing to verify, so the download counts as successful and the bar
    // moves to 50.
    if (data.Md5.empty()) {
        LogDebug(L"Download Succ - No MD5.\r\n");
        SetProgress(50);
        ReplyToHub(hub::kReplyDownloadSucceeded, run_.currentAction.id, 0);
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
    // A partial or absent streamed digest is dropped, and the file is read whole on a worker
    // thread. If that thread cannot start, FinishPackageDownload compares an empty digest.
    packageDigest_.reset();
    if (!StartFileDigest(hwnd_, WM_DOWNLOAD_DIGEST, PathJoin(run_.workFolder, data.Name))) FinishPackageDownload(std::wstring());
}

void CMainDlg::OnDownloadDigest(std::unique_ptr<CMd5> digest) { FinishPackageDownload(digest->Peek()); }

// On a mismatch the same failure policy as a failed transfer runs, with verification set. The file
// is deleted after that decision, so a retry finds no cached copy and downloads from the start
// rather than resuming bad bytes.
void CMainDlg::FinishPackageDownload(const std::wstring& digest) {
    const DownloadData& data = run_.currentAction.download_data;
    const std::wstring path = PathJoin(run_.workFolder, data.Name);
    if (SameMd5(digest, data.Md5)) {
        LogDebug(L"Download Succ - MD5 validated.\r\n");
        SetProgress(50);
        run_.retryCount = 0;
        ReplyToHub(hub::kReplyDownloadSucceeded, run_.currentAction.id, 0);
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
    run_.statistics.downloadSucceeded = false;
    HandlePackageFailure(false, status);
    Continue();
}

// This is a two-pass decision. A first DecidePackageFailure may ask for a question, and the answer
// is put into the failure and decided again. The attempts come from the action's own RetryCount,
// which ApplyAfterFailure raises on each retry.
void CMainDlg::HandlePackageFailure(bool verification, int status) {
    LogDebug(verification ? L"Handling Download Valiable Failed.\r\n" : L"Handling Download Failed.\r\n");
    SetProgress(0);
    PackageFailure failure;
    failure.verification = verification;
    failure.status = status;
    failure.attempts = run_.currentAction.download_data.RetryCount;
    failure.retriesByItself = policy_.retriesByItself;
    failure.hubWorker = policy_.hubWorker;
    PackageFailureDecision decision = DecidePackageFailure(failure);
    if (decision.next == AfterFailure::Ask) {
        std::wstring text = TableText(decision.question.textId);
        ReplaceAll(text, L"[COMPONENT]", run_.currentAction.download_data.DisplayName);
        failure.answer = AskRetry(decision.question, text);
        decision = DecidePackageFailure(failure);
    }
    if (decision.marksRunFailed) run_.lastStepSucceeded = false;
    ApplyAfterFailure(decision.next);
    if (decision.logLine != nullptr) LogDebug(decision.logLine);
}

// Retry pushes the action back to the front with its count raised, so it runs next. DropProduct
// removes every queued action sharing the failed action's id and tells the hub. ErrorPage replaces
// the whole plan with the error page.
void CMainDlg::ApplyAfterFailure(AfterFailure next) {
    switch (next) {
        case AfterFailure::Retry:
            ++run_.currentAction.download_data.RetryCount;
            run_.actionList.push_front(run_.currentAction);
            break;
        case AfterFailure::DropProduct: {
            const std::wstring id = run_.currentAction.id;
            for (auto it = run_.actionList.begin(); it != run_.actionList.end();) {
                it = it->id == id ? run_.actionList.erase(it) : it + 1;
            }
            ReplyToHub(hub::kReplyDownloadFailed, id, 0);
            break;
        }
        case AfterFailure::ErrorPage:
            run_.actionList.clear();
            run_.actionList.push_back(MakeAction(kActionErrorPage));
            break;
        case AfterFailure::Ask:
        case AfterFailure::GoOn: break;
    }
}

// Unlike package failures, the count here lives in run_.retryCount, which a successful
// configuration download resets. canFetchAgain holds only when FetchInstallerConfiguration stored
// a download action in run_.iniAction.
void CMainDlg::OnIniDownloadFailed(int status) {
    run_.statistics.downloadSucceeded = false;
    ConfigurationFailure failure;
    failure.status = status;
    failure.attempts = run_.retryCount;
    failure.retryLimit = run_.retrySettings->limit;
    failure.canFetchAgain = run_.iniAction.type == kActionDownloadIni;
    failure.asksUser = policy_.asksUser;
    ConfigurationFailureDecision decision = DecideConfigurationFailure(failure);
    if (decision.next == AfterFailure::Ask) {
        failure.answer = AskRetry(decision.question, TableText(decision.question.textId));
        decision = DecideConfigurationFailure(failure);
    }
    // Whatever the decision, the rest of the plan is discarded.
    run_.actionList.clear();
    if (decision.next == AfterFailure::Retry) {
        ++run_.retryCount;
        run_.actionList.push_back(run_.iniAction);
    } else {
        run_.actionList.push_back(MakeAction(kActionErrorPage));
    }
    for (const wchar_t* line : decision.logLines) LogDebug(line);
    Continue();
}

// Dialog result 1 means Retry. Anything else, including the 0 that RetryPopup returns when nobody
// can be asked, counts as Skip.
RetryAnswer CMainDlg::AskRetry(const RetryQuestion& question, const std::wstring& message) {
    return RetryPopup(message, L"Orva Installer", question.countdown, question.helpLink) == 1 ? RetryAnswer::Retry
                                                                                              : RetryAnswer::Skip;
}

int CMainDlg::RetryPopup(const std::wstring& message, const std::wstring& title, bool retryOffered, bool showHelp) {
    if (!policy_.asksUser) return 0;
    retry_.dialog.message = message;
    retry_.dialog.title = title;
    retry_.dialog.okText = TableText(IDS_RETRY);
    retry_.dialog.cancelText = TableText(IDS_CANCEL);
    retry_.dialog.language = run_.language;
    retry_.dialog.showHelp = showHelp;
    retry_.countdown = run_.retrySettings->intervalSeconds;
    // The countdown timer starts only when a retry is offered and the action's count has not
    // passed the limit. Without it, the dialog waits for a button.
    if (retryOffered && run_.retrySettings->limit >= run_.currentAction.download_data.RetryCount) {
        ::SetTimer(hwnd_, kRetryCountdownTimer, 1000, nullptr);
    }
    const INT_PTR result = retry_.dialog.DoModal(hwnd_);
    ::KillTimer(hwnd_, kRetryCountdownTimer);
    return static_cast<int>(result);
}

// Each tick shows the count on the Retry button and lowers it, and the tick after the count passes
// 0 presses OK. With intervalSeconds 3 the button shows 3s, 2s, 1s and 0s, and the fifth tick
// retries.
void CMainDlg::OnRetryCountdownTick() {
    HWND dialog = retry_.dialog.hwnd();
    // The timer is set before the dialog's window exists and killed only after it closes, so a
    // tick may find no window.
    if (dialog == nullptr) {
        ::KillTimer(hwnd_, kRetryCountdownTimer);
        return;
    }
    if (retry_.countdown < 0) {
        ::KillTimer(hwnd_, kRetryCountdownTimer);
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    const std::wstring text = TableText(IDS_RETRY) + L" (" + NumberText(retry_.countdown) + L"s)";
    ::SetDlgItemTextW(dialog, IDOK, text.c_str());
    FitButtonRow(dialog, {IDOK, IDCANCEL});  // the count makes the caption longer
    --retry_.countdown;
}

}  // namespace orva

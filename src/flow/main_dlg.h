// The main window: at once the installer's user interface and the scheduler of its steps.
// Every long operation runs elsewhere and reports back by posting a private message
// (main_dlg_messages.h); all flow state below is touched on the window's thread only.
//
// The class and its message map live in main_dlg.cpp; each step's handlers live in the file
// of that step: flow_driver.cpp (building and walking the plan), download_step.cpp,
// install_step.cpp, install_completion.cpp, installation_start.cpp, close_handling.cpp,
// self_update.cpp, hub_channel.cpp, language_choice.cpp, problem_report_step.cpp,
// welcome_page.cpp, window_painting.cpp, page_actions.cpp, finish_step.cpp. Transfers start
// through StepTransfers (step_transfers.h), whose ends arrive as messages.
//
// The run's plan, current action, folders, counters and findings are one RunState
// (run_state.h), what the window shows one MainWindowView (ui/main_window_view.h); the
// handlers read the run's mode through the RunPolicy (run_policy.h), built once from the
// options. After a failure or a worker's result they gather the facts, ask a pure decision
// (package_failure_decision.h, configuration_failure_decision.h, install_exit_decision.h,
// install_failure_decision.h) and apply the effects it names; the process exit code is
// RunExitCode (run_exit_code.h) of how the window ended.
#pragma once

#include <windows.h>
#include <richedit.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/progress_mode.h"
#include "flow/hub_protocol.h"
#include "flow/install_exit_decision.h"
#include "flow/run_policy.h"
#include "flow/run_state.h"
#include "flow/step_failure.h"
#include "ui/message_loop.h"
#include "base/unique_handle.h"
#include "config/action.h"
#include "config/plan_context.h"
#include "config/setup_values.h"
#include "flow/self_update_reply.h"
#include "flow/streamed_digest.h"
#include "flow/step_transfers.h"
#include "base/md5.h"
#include "ui/main_window_view.h"
#include "ui/message_dialogs.h"

namespace orva {

struct TicketRequest;

// Timers of the main window.
constexpr UINT_PTR kInstallProgressTimer = 4;
// The fill of the progress bar after a step (install_progress.h).
constexpr UINT_PTR kProgressFillTimer = 5;
constexpr UINT_PTR kCloseCountdownTimer = 6;
constexpr UINT_PTR kRetryCountdownTimer = 7;
// A worker looks after its hub twice a second: it does not outlive it.
constexpr UINT_PTR kHubWatchTimer = 8;
constexpr UINT kHubWatchPeriodMs = 500;
// Fires once, after the first paint (timers come after every pending paint): the background
// work the first page does not need starts then.
constexpr UINT_PTR kBackgroundWorkTimer = 9;

enum class StepKind { Download, Install, Uninstall };

class CMainDlg : public CMessageFilter, public CIdleHandler, public PageListener {
public:
    CMainDlg() = default;
    CMainDlg(const CMainDlg&) = delete;
    CMainDlg& operator=(const CMainDlg&) = delete;

    // Creates the modeless dialog 129 without a parent; null on failure.
    HWND Create();
    HWND hwnd() const { return hwnd_; }

    // What the run's mode means for the flow: built from the options at start-up; a test that
    // plays another run mode builds it again after changing them.
    void ReadRunPolicy();
    const RunPolicy& policy() const { return policy_; }
    // The process exit code once the message loop ended with `quitValue` (run_exit_code.h).
    int ExitCode(int quitValue) const;

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnIdle() override;

    // The driver (flow_driver.cpp).
    void BuildList();
    void Continue();
    void TakeCurrentAction();
    void SetProgress(int percent);
    // "(%d/%d) %s..." for downloads and installations, "(%d/%d) %s" for uninstallations; the
    // caption's "[PRODUCTNAME]" becomes the display name and "&" is doubled for the static control.
    std::wstring StepCounterText(StepKind kind, const std::wstring& caption, const std::wstring& displayName) const;

    // The run: its plan, the action being executed, its folders, counters and what the steps
    // found out; tests read and set it as the steps do.
    RunState& run() { return run_; }
    const RunState& run() const { return run_; }
    // The plan's context: this machine, the run's work folder and its choices at the start.
    PlanContext RunPlanContext(const std::wstring& localConfigFolder) const;
    // What the window shows: pages, licence view, controls, fonts, the settings area.
    MainWindowView& view() { return view_; }
    const MainWindowView& view() const { return view_; }

    // welcome_page.cpp: the welcome pages, the settings area and the folder choice.
    // Shows the welcome page of the run's mode with every other page hidden.
    void ResetPages();
    void ShowInstallWelcome(bool show);
    void ShowUninstallWelcome(bool show);
    void ShowUpdateWelcome(bool show);
    // A page replaced another: the settings area closes with the install welcome page, and the
    // statistics count the page's view (page_views.h).
    void OnPageChange(PageId from, PageId to) override;
    // Opens (expand) or closes the settings area below the licence box, growing or shrinking the
    // window; asked to stay as it is, it refreshes the folder row and the free-space line.
    void ToggleSettingsArea(bool expand);
    // The folder choice ("..."): the shell's folder browser, then ApplyChosenFolder.
    void OnBrowseFolder();
    // A folder the user chose becomes the install folder when it is writable; otherwise message
    // 384 says so and the folder stays. False when refused.
    bool ApplyChosenFolder(const std::wstring& folder);
    void OnInstallationSettings();
    // A check box of the window was clicked: the window, not the box, turns its state; the
    // licence box also enables the main button.
    void OnCheckBoxClicked(int id);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleCommand(int id);
    void HandleTimer(UINT_PTR id);

    // main_dlg.cpp: start-up and destruction.
    void OnInitDialog();
    void OnDestroy();
    // The first "*.ini" file directly in localConfigFolder; empty when there is none.
    std::wstring FindLocalConfiguration() const;
    void ShowMainWindow();

    // window_painting.cpp: the header image and the success mark over the background.
    void OnPaint();

    // page_actions.cpp.
    void ShowProgressPage();
    void OfferBenchmarkLink();
    BOOL OnNotify(const NMHDR& header);
    void OnLinkClick(int controlId);
    void OnEulaLink(const ENLINK& link);
    void OnLearnMore();

    // flow_driver.cpp: the simple steps.
    void OnErrorPageStep();
    void OnSettingsIniReady();
    void OnCloseCountdownTick();
    void ShowCloseCountdown();

    // close_handling.cpp: cancel and close.
    void OnCancel();
    std::wstring PageToOpenOnClose() const;
    void CloseAndQuit(int exitValue);

    // installation_start.cpp.
    void ChooseDefaultInstallFolder();
    void StartInstallation();
    bool EnoughFreeSpace();
    bool InstallFolderWritable();
    bool WindowsSupported();
    int RecordUserChoices();
    void ShowProgressForStart(int optIn);
    void StopWithMessage(unsigned int textId);

    // download_step.cpp.
    void FetchInstallerConfiguration(bool forSettings);
    void StartGeneralSettingsFetch();
    // The system report's slow facts and the retry settings, once (main_dlg.cpp).
    void StartBackgroundWork();
    void OnDownloadIniStep();
    void OnDownloadStep();
    // The copy of the package already in the work folder, digested: used, resumed or replaced.
    void OnCachedDigest(std::unique_ptr<CMd5> existing);
    // Starts the package's transfer, from resumeOffset with the digest of what is there.
    void StartPackageTransfer(const CMd5& existing, uint64_t resumeOffset);
    void OnDownloadSucceeded();
    void OnDownloadDigest(std::unique_ptr<CMd5> digest);
    // Verifies the downloaded package against the configuration's digest and goes on.
    void FinishPackageDownload(const std::wstring& digest);
    void OnDownloadFailed(int status);
    void HandlePackageFailure(bool verification, int status);
    // The plan after a failed package or installation: the action again, the product dropped,
    // the error page, or on as it is.
    void ApplyAfterFailure(AfterFailure next);
    void OnIniDownloadFailed(int status);
    void OnTransferTick();
    int RetryPopup(const std::wstring& message, const std::wstring& title, bool retryOffered, bool showHelp);
    // The retry dialog of a decision's question; Skip when nobody is asked.
    RetryAnswer AskRetry(const RetryQuestion& question, const std::wstring& message);
    void OnRetryCountdownTick();

    // install_step.cpp.
    void OnInstallStep();
    void OnStandInDigest(std::unique_ptr<CMd5> digest);
    // Starts the worker of the current install action.
    void BeginInstall();
    void OnUninstallStep();
    void OnInstallComplete(int status, int exitCode);
    void OnRestartInstallerStep();
    void OnFinishedStep();
    void OnFinishButton();
    void OnInstallProgressTick();
    void ShowSuiteProgressCaptions();
    void StartWorker(LPTHREAD_START_ROUTINE worker);
    // The fill of the bar after a step, then the step's result.
    void OnProgressFillTick();
    void ApplyStepResult();
    void ApplyInstallExit(const InstallExitDecision& decision, int exitCode);
    void HandleInstallFailure(int code);
    void RecordInstallOutcome(bool succeeded);
    void LaunchInstalledApplication();

    // self_update.cpp.
    void StartSelfUpdateCheck(bool again);
    void OnSelfUpdateMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnSelfUpdateRun(const SelfUpdateOffer& offer);
    void StartSelfUpdateDownload();
    void OnSelfUpdateDownloaded();
    void OnSelfUpdateDownloadFailed(int status);
    void OnSelfUpdateCheckDone();
    void OnSelfUpdateCheckFailed(int status);
    bool RelaunchWithNewInstaller(const std::wstring& exe);

    // problem_report_step.cpp: the report form, the ticket post and the report result page.
    bool OnReportPageButton();
    void OnReportStep();
    void OnReportPacked(LPARAM request);
    void PostTicket(TicketRequest request);
    // The ticket post has ended: sent when the service created the ticket.
    void OnReportEnded(bool sent);

    // language_choice.cpp.
    void SetUpLanguage();
    void OnLanguageChanged();
    // The language of the table path, the licence agreement and the line breaking of 1022.
    void ApplyLanguage(LANGID language);


    // hub_channel.cpp.
    BOOL OnCopyData(HWND sender, const COPYDATASTRUCT* data);
    void HandleHubCommand(unsigned code, const std::wstring& text);
    void EndWorkerWithoutHub();
    // A worker waiting for commands ends as soon as its hub window is gone.
    void OnHubWatchTick();
    // True for a worker whose hub window is gone.
    bool HubGone() const;
    // Logs why a channel command is refused and answers it with reply 3: nothing is planned.
    void RefuseHubCommand(unsigned code, const std::wstring& reason);
    void ReplyToHub(hub::Reply code, const std::wstring& id, int value);

    // welcome_page.cpp.
    // What the settings area shows: the install folder and its drive's free space.
    SettingsAreaContent SettingsContent() const;

    // The retry dialog of a failed download and the seconds left of its countdown.
    struct RetryPrompt {
        CErrorDlg dialog;
        int countdown = 0;
    };
    // The self-update being downloaded: the offer, the archive's address and the digests made
    // while it is written; the main button pressed meanwhile starts once the check has ended.
    struct SelfUpdateState {
        SelfUpdateOffer offer;
        std::wstring url;
        std::shared_ptr<StreamedDigest> archiveDigest;
        bool startAfterCheck = false;
    };
    // The progress bar's pacing while a worker runs, and the fill after it, which holds back the
    // worker's exit code until the bar is full.
    struct ProgressFill {
        bool active = false;
        int percent = 0;
        DWORD startTick = 0;
        int exitCode = 0;
    };
    struct StepProgress {
        UINT installTimerPeriod = 0;
        ProgressFill fill;
    };

    HWND hwnd_ = nullptr;
    RunPolicy policy_;
    RunState run_;
    MainWindowView view_;
    // The run's transfers; the window hears of their ends as messages.
    StepTransfers transfers_;
    ULONG_PTR gdiplusToken_ = 0;
    RetryPrompt retry_;
    SelfUpdateState selfUpdate_;
    // The digest computed while the current package was written.
    std::shared_ptr<StreamedDigest> packageDigest_;
    // The install or uninstall worker of the current step; null between steps.
    UniqueHandle workerThread_;
    StepProgress progress_;
};

}  // namespace orva

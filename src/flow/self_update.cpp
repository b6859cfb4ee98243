// Self-update: the check for a newer installer, the download of its archive, and the relaunch
// with the new executable once it passed its checks (self_update_archive.h).
#include <windows.h>

#include <memory>
#include <string>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/text_utils.h"
#include "base/ui_strings.h"
#include "base/version_utils.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "flow/retry_settings.h"
#include "flow/self_update_archive.h"
#include "flow/self_update_check.h"
#include "package/uninstall_registration.h"
#include "res/resource.h"

namespace orva {

namespace {

// The caption of both retry dialogs, the one after a failed check and the one after a failed
// download.
constexpr wchar_t kDialogCaption[] = L"Orva Installer";

// Puts the new installer in place of the installed copy, which every uninstall entry starts,
// unless the copy there is newer.
void ReplaceInstalledCopy(const std::wstring& exe) {
    const std::wstring folder = GetInstallerProductFolder();
    const std::wstring copy = PathJoin(folder, kInstallerCopyName);
    // A negative comparison means the new installer's version is below the copy's, so the copy
    // stays. For example, new 2.3.0 against copy 2.4.1 keeps the copy. An equal or higher version,
    // or no copy yet, overwrites it.
    if (FileExists(copy) && CompareDottedVersions(GetFileVersionString(exe), GetFileVersionString(copy)) < 0) {
        LogInfo(L"The installed copy %s is newer than the new installer; it is kept", copy.c_str());
        return;
    }
    N_CreateFolder(folder);
    // FALSE lets an existing copy be overwritten. A failed copy is only logged and does not stop
    // the relaunch.
    if (!::CopyFileW(exe.c_str(), copy.c_str(), FALSE)) {
        LogDebug(L"Copy the new installer to %s failed, error: %u", copy.c_str(), ::GetLastError());
    }
}

// The installer id as one argument of the command line.
std::wstring QuotedIfNeeded(const std::wstring& text) {
    // Text with a space or tab is wrapped in quotes so the command line keeps it as one argument:
    // my id becomes "my id". Other text passes through unchanged.
    return text.find_first_of(L" \t") == std::wstring::npos ? text : L"\"" + text + L"\"";
}

}  // namespace

void CMainDlg::StartSelfUpdateCheck(bool again) {
    // A first call enters the check's progress page and resets the retry count. A retry from
    // OnSelfUpdateCheckFailed keeps the count it has just raised.
    if (!again) {
        run_.progressMode = kProgressSelfUpdateCheck;
        ShowProgressPage();
        run_.retryCount = 0;
    }
    // When no thread starts, the failure is posted as a failed check with wParam 0 (status 0), so
    // the same retry dialog handles it.
    if (!StartUpdateCheckThread(hwnd_)) {
        LogError(L"The update check thread could not be started, error: %u", ::GetLastError());
        ::PostMessageW(hwnd_, WM_SELFUPDATE_CHECK_FAILED, 0, 0);
    }
}

void CMainDlg::OnSelfUpdateMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_SELFUPDATE_RUN: {
            // The posted offer is owned here and freed when this case ends, after OnSelfUpdateRun
            // has copied it. A null wParam yields no offer, and the message is ignored.
            const std::unique_ptr<SelfUpdateOffer> offer = TakeOffer(wParam);
            if (offer) OnSelfUpdateRun(*offer);
            break;
        }
        case WM_SELFUPDATE_DOWNLOADED: OnSelfUpdateDownloaded(); break;
        case WM_SELFUPDATE_DOWNLOAD_FAILED: OnSelfUpdateDownloadFailed(static_cast<int>(wParam)); break;
        case WM_SELFUPDATE_CHECK_FAILED: OnSelfUpdateCheckFailed(static_cast<int>(wParam)); break;
        case WM_SELFUPDATE_CHECK_DONE: OnSelfUpdateCheckDone(); break;
        default: break;
    }
}

void CMainDlg::OnSelfUpdateRun(const SelfUpdateOffer& offer) {
    // The offer and its address are kept because StartSelfUpdateDownload and
    // OnSelfUpdateDownloaded read them again on each retry, without a new check.
    selfUpdate_.offer = offer;
    selfUpdate_.url = offer.url;
    const std::wstring waiting = NewInstallerPath(run_.workFolder);
    // An installer of the offered version left from an earlier run is reused without a download.
    // When it cannot be confirmed or unpacked, control falls through to a fresh download.
    if (IsOfferedInstaller(waiting, offer)) {
        // With a digest, the program is taken again from the kept archive once that matches it.
        const std::wstring exe = offer.HasDigest() ? UnpackSelfUpdate(run_.workFolder, offer) : waiting;
        if (!exe.empty()) {
            LogInfo(L"Update Check Done, the latest version file has been downloaded, run it");
            SetProgress(100);
            // A failed relaunch is handled as a download failure with status 0, which stays
            // retryable while the retry count is under the limit.
            if (!RelaunchWithNewInstaller(exe)) OnSelfUpdateDownloadFailed(0);
            return;
        }
    }

    // The download starts its own retry count, apart from the check's.
    run_.retryCount = 0;
    run_.progressMode = kProgressSelfUpdateDownload;
    SetProgress(0);
    ShowProgressPage();
    StartSelfUpdateDownload();
}

void CMainDlg::StartSelfUpdateDownload() {
    DownloadTarget target;
    target.path = SelfUpdateArchivePath(run_.workFolder);
    // The offered digests are computed while the archive is written.
    selfUpdate_.archiveDigest.reset();
    // A digest is prepared only when the offer carries one; its argument tells whether the offer
    // has a SHA-256 digest. The reset just before it keeps a retry from reusing an earlier
    // attempt's state.
    if (selfUpdate_.offer.HasDigest()) selfUpdate_.archiveDigest = StreamedDigest::Fresh(!selfUpdate_.offer.sha256.empty());
    // The transfer gets the same digest object that OnSelfUpdateDownloaded reads afterwards.
    transfers_.Start(TransferPurpose::SelfUpdate, target, selfUpdate_.url, FILE_SHARE_READ, selfUpdate_.archiveDigest);
}

void CMainDlg::OnSelfUpdateDownloaded() {
    LogDebug(L"Download self Succ.\r\n");
    ArchiveDigests known;
    // Streamed digests count only when whole is set. Otherwise the known texts stay empty, and
    // ArchiveMatchesOffer hashes the archive file itself.
    if (selfUpdate_.archiveDigest && selfUpdate_.archiveDigest->whole) {
        known.md5 = selfUpdate_.archiveDigest->Md5();
        known.sha256 = selfUpdate_.archiveDigest->Sha256();
    }
    // The digest object is dropped once read, so nothing of this attempt carries into another.
    selfUpdate_.archiveDigest.reset();
    const std::wstring exe = UnpackSelfUpdate(run_.workFolder, selfUpdate_.offer, known);
    SetProgress(100);
    // A refused archive, or a program that does not start, is a failed download: the user may
    // retry or end the run.
    if (exe.empty() || !RelaunchWithNewInstaller(exe)) OnSelfUpdateDownloadFailed(0);
}

bool CMainDlg::RelaunchWithNewInstaller(const std::wstring& exe) {
    ReplaceInstalledCopy(exe);
    // The new process receives this process's whole command line, its first token included, with
    // the switches appended. The program actually started is the one named by exe.
    std::wstring commandLine = ::GetCommandLineW();
    commandLine += L" /noselfupdate /installid " + QuotedIfNeeded(Options().installerId) + L" /nomutexcheck";

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started)) {
        LogInfo(L"CreateProcess (%s) failed (%d).\n", exe.c_str(), static_cast<int>(::GetLastError()));
        return false;
    }
    ProcessHandles handles;
    handles.Adopt(started);  // closed here: nothing waits for the new process
    ::DestroyWindow(hwnd_);
    ::PostQuitMessage(0);
    return true;
}

void CMainDlg::OnSelfUpdateCheckDone() {
    LogDebug(L"Checking self update Succ.\r\n");
    // In settings-button mode the settings button is disabled and the installer configuration is
    // fetched again, before the pages are reset.
    if (run_.settingsButtonMode) {
        ::EnableWindow(::GetDlgItem(hwnd_, IDC_SETTINGS_BUTTON), FALSE);
        FetchInstallerConfiguration(true);
    }
    run_.progressMode = kProgressIdle;
    ResetPages();
    HWND startButton = ::GetDlgItem(hwnd_, IDC_INSTALL_BUTTON);
    // With policy_.uninstalls the start button is usable at once. Otherwise the EULA box is
    // cleared and focused, and the start button is disabled.
    if (policy_.uninstalls) {
        ::EnableWindow(startButton, TRUE);
        ::SetFocus(startButton);
    } else {
        ::CheckDlgButton(hwnd_, IDC_EULA_ACCEPT, BST_UNCHECKED);
        ::SetFocus(::GetDlgItem(hwnd_, IDC_EULA_ACCEPT));
        ::EnableWindow(startButton, FALSE);
    }
    // The flag is cleared before the click is posted, so the start after the check happens once.
    // It arrives as a WM_COMMAND for IDC_INSTALL_BUTTON after the pages are set up.
    if (selfUpdate_.startAfterCheck) {
        selfUpdate_.startAfterCheck = false;
        ::PostMessageW(hwnd_, WM_COMMAND, IDC_INSTALL_BUTTON, 0);
    }
}

void CMainDlg::OnSelfUpdateCheckFailed(int status) {
    LogDebug(L"Checking self update Failed.\r\n");
    SetProgress(0);
    // Armed needs a status below 400 and a retry count under the limit. Status 0 with 1 retry out
    // of 3 gives true; status 404 always gives false.
    const bool armed = status < 400 && run_.retryCount < DownloadRetrySettings().limit;
    // An answer of 1 raises the count and runs the check again. Any other answer destroys the
    // window and ends the message loop.
    if (RetryPopup(LoadResourceText(IDS_NO_INTERNET_CONNECTION), kDialogCaption, armed, false) == 1) {
        ++run_.retryCount;
        StartSelfUpdateCheck(true);
        LogDebug(L"Handling Checking self update Failed - User try again.\r\n");
        return;
    }
    LogDebug(L"Handling Checking self update Failed - User skip.\r\n");
    ::DestroyWindow(hwnd_);
    ::PostQuitMessage(0);
}

void CMainDlg::OnSelfUpdateDownloadFailed(int status) {
    LogDebug(L"Download self Failed.\r\n");
    SetProgress(0);
    // The rule is the same as for the check. The callers in this file pass status 0, so their
    // failures stay retryable until the count reaches the limit.
    const bool armed = status < 400 && run_.retryCount < DownloadRetrySettings().limit;
    if (RetryPopup(LoadResourceText(IDS_SELF_UPDATE_FAILED), kDialogCaption, armed, false) == 1) {
        ++run_.retryCount;
        // A retry downloads again from the kept address without a new update check.
        StartSelfUpdateDownload();
        LogDebug(L"Handling Download self update Failed - User try again.\r\n");
        return;
    }
    LogDebug(L"Handling Download self Failed - User skip.\r\n");
    ::DestroyWindow(hwnd_);
    ::PostQuitMessage(0);
}

}  // namespace orva

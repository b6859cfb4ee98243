// What the pages do beyond showing texts: the progress page's texts by sub-mode, the completed
// page's benchmark link and the hub's install folder, the link clicks of the main text and the
// completed page, links in the licence agreement, and "Learn more...".
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/settings.h"
#include "base/ui_strings.h"
#include "flow/hub_install_path.h"
#include "flow/launch_application.h"
#include "flow/main_dlg.h"
#include "flow/progress_page.h"
#include "package/uninstall_registration.h"
#include "res/resource.h"
#include "ui/learn_more_dlg.h"
#include "ui/link_opener.h"

namespace orva {

namespace {

// The benchmark product registers its program under this launch id.
constexpr int kBenchmarkLaunchId = 273;
constexpr LANGID kGerman = 1031;

std::wstring MakerRedirect(const wchar_t* id) { return Settings().redirectOrigin + L"/redir.php?id=" + id; }

}  // namespace

void CMainDlg::ShowProgressPage() {
    const ProgressPageTexts texts = ProgressPageTextsFor(policy_.uninstalls, run_.progressMode,
                                                         !FindLocalConfiguration().empty(),
                                                         HasScoreMarker(Options().installerId));
    run_.progressMode = texts.progressMode;
    view_.pages.ShowProgress(PageTexts{texts.title, texts.text, std::wstring()}, texts.step);
    // The header follows the mode (the self-update's sub-modes have their own).
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void CMainDlg::OfferBenchmarkLink() {
    if (policy_.uninstalls) return;
    view_.pages.ShowBenchmarkLink(LoadResourceText(IDS_SCORE_OFFER), MakerRedirect(L"15242"));
    if (!policy_.rewritesHubInstallPath || run_.installFolder.empty()) return;
    RewriteHubInstallPath(HubSharedSettingsPath(), run_.installFolder);
}

void CMainDlg::OnLinkClick(int controlId) {
    const bool german = run_.language == kGerman;
    if (policy_.uninstalls) {
        OpenLink(hwnd_, MakerRedirect(german ? L"14334" : L"14331"));
        return;
    }
    if (controlId == IDC_BENCHMARK_LINK) {
        // The installer runs elevated: the benchmark program is started as the desktop user, and
        // not at all when that fails.
        const std::wstring program = GetApplicationPathByLaunchId(kBenchmarkLaunchId);
        if (!program.empty()) {
            if (!StartAsDesktopUser(QuoteArgument(program))) {
                LogError(L"The benchmark program was not started: it cannot be started as the desktop user: %s",
                         program.c_str());
            }
        } else {
            OpenLink(hwnd_, view_.controls.benchmarkLink.target());
        }
        CloseAndQuit(0);
        return;
    }
    const PageId page = view_.pages.state().page;
    if (page == PageId::ErrorOrReport || page == PageId::DownloadLink) {
        OpenLink(hwnd_, view_.controls.mainText.target());
        return;
    }
    OpenLink(hwnd_, MakerRedirect(german ? L"14332" : L"14333"));
}

void CMainDlg::OnEulaLink(const ENLINK& link) {
    if (link.msg != WM_LBUTTONDOWN || link.chrg.cpMax <= link.chrg.cpMin) return;
    std::wstring text(static_cast<size_t>(link.chrg.cpMax - link.chrg.cpMin) + 1, L'\0');
    TEXTRANGEW range = {link.chrg, &text[0]};
    const LRESULT length = ::SendMessageW(link.nmhdr.hwndFrom, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    OpenLink(hwnd_, text);
}

void CMainDlg::OnLearnMore() {
    const PageId page = view_.pages.state().page;
    if (page != PageId::InstallWelcome && page != PageId::UpdateWelcome && page != PageId::UninstallWelcome) return;
    ShowLearnMore(hwnd_, view_.fonts.learnMoreDialogFont());
}

BOOL CMainDlg::OnNotify(const NMHDR& header) {
    if (header.idFrom == IDC_EULA_VIEW && header.code == EN_LINK) {
        OnEulaLink(reinterpret_cast<const ENLINK&>(header));
        return TRUE;
    }
    if (header.code == NM_CLICK && (header.idFrom == IDC_MAIN_TEXT || header.idFrom == IDC_BENCHMARK_LINK)) {
        OnLinkClick(static_cast<int>(header.idFrom));
        return TRUE;
    }
    return FALSE;
}

}  // namespace orva

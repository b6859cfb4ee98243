// How the main window paints itself: the page background (welcome_page.cpp), the header image
// of the mode and page, and the completed page's success mark.
#include <windows.h>

#include "flow/main_dlg.h"
#include "ui/main_window_look.h"

namespace orva {

void CMainDlg::OnPaint() {
    // The page's controls stand where its layout puts them before anything is drawn.
    view_.pages.ApplyLayout();
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(hwnd_, &paint);
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    const bool uninstall = policy_.uninstalls;
    const bool completed = view_.pages.state().page == PageId::Completed;
    view_.settings.PaintBackground(dc, view_.pages.state().page == PageId::InstallWelcome);
    PaintHeaderAndMark(dc, client, view_.banner, HeaderArtFor(uninstall, run_.progressMode, completed),
                       completed && !uninstall);
    ::EndPaint(hwnd_, &paint);
}

}  // namespace orva

/*
 * Maps each page entered to the view name the usage statistics count. The install and uninstall
 * welcome pages share one name, and the update welcome and updated pages share another.
 */
#include "flow/page_views.h"

namespace orva {

const char* PageViewName(PageId page) {
    switch (page) {
        case PageId::InstallWelcome:
        case PageId::UninstallWelcome: return "newInstall";
        case PageId::UpdateWelcome:
        case PageId::Updated: return "updateInstall";
        case PageId::Progress: return "installProgress";
        case PageId::Completed: return "installCompleted";
        case PageId::None:
        case PageId::UpToDate:
        case PageId::ErrorOrReport:
        case PageId::DownloadLink: return nullptr;
    }
    return nullptr;
}

}  // namespace orva

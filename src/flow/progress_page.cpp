/*
 * Builds the progress page's title, text and step line for the run's mode and sub-mode. Also
 * builds each product's step title by putting the product's name into a caption resource.
 */
#include "flow/progress_page.h"

#include "base/progress_mode.h"
#include "base/text_utils.h"
#include "base/ui_strings.h"
#include "res/resource.h"

namespace orva {

ProgressPageTexts ProgressPageTextsFor(bool uninstallMode, int progressMode, bool hasLocalConfiguration,
                                       bool benchmarkProduct) {
    ProgressPageTexts texts;
    texts.progressMode = progressMode;
    // Uninstalling sets only the title: text and step stay empty, so the page keeps its current
    // ones, and the sub-mode passes through unchanged.
    if (uninstallMode) {
        texts.title = TableText(IDS_UNINSTALLING);
        return texts;
    }
    texts.title = TableText(IDS_WELCOME);
    if (progressMode == kProgressSelfUpdateCheck) {
        texts.text = LoadResourceText(IDS_SELF_UPDATE_CHECKING);
        texts.step = LoadResourceText(IDS_CHECKING_ONLINE);
    } else if (progressMode == kProgressSelfUpdateDownload) {
        texts.text = LoadResourceText(IDS_SELF_UPDATE_DOWNLOADING);
        texts.step = LoadResourceText(IDS_DOWNLOADING_CAPTION);
        ReplaceAll(texts.step, L"[PRODUCTNAME]", L"Orva Installer");
    } else if (!hasLocalConfiguration) {
        // The switched sub-mode goes back in texts.progressMode, which the caller stores into the
        // run.
        texts.progressMode = kProgressPageWithoutCaptions;
        texts.text = LoadResourceText(IDS_DOWNLOADING_CONFIGURATION);
    } else {
        texts.text = LoadResourceText(benchmarkProduct ? IDS_INSTALLING_SCORE_TEXT : IDS_INSTALLING_HUB_TEXT);
    }
    return texts;
}

std::wstring StepTitle(unsigned int captionId, const std::wstring& displayName, bool systemComponent,
                       bool orvaComponent) {
    std::wstring name = displayName;
    // A system or shared component first wraps the name in its own caption, so [PRODUCTNAME] in
    // the step caption receives the wrapped name.
    if (systemComponent || orvaComponent) {
        name = LoadResourceText(systemComponent ? IDS_SYSTEM_COMPONENT_CAPTION : IDS_ORVA_COMPONENT_CAPTION);
        ReplaceAll(name, L"[PRODUCTNAME]", displayName);
    }
    std::wstring title = LoadResourceText(captionId);
    ReplaceAll(title, L"[PRODUCTNAME]", name);
    // The check lower-cases the raw display name, so any capitalisation of the hub's name gets the
    // description.
    if (captionId == IDS_PROGRESS_CAPTION && LowerAscii(displayName) == L"orva hub") {
        title += L" - " + LoadResourceText(IDS_HUB_DESCRIPTION);
    }
    return title;
}

}  // namespace orva

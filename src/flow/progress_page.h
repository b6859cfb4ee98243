// What the progress page says when it is shown: its title, its main text and step line by the
// run's mode and progress sub-mode (main_dlg.h's progressMode), before any step has begun.
#pragma once

#include <string>

namespace orva {

struct ProgressPageTexts {
    std::wstring title;
    std::wstring text;  // empty: 1022 keeps its text
    std::wstring step;  // empty: the step line keeps its text
    int progressMode = 0;  // the sub-mode from now on
};

// Uninstalling: "Uninstalling...". Installing: "Welcome", and by sub-mode: checking for a newer
// installer (4) or downloading it (5); without a local configuration the configuration is
// downloaded first (sub-mode 3); else the benchmark product's or the suite's text.
ProgressPageTexts ProgressPageTextsFor(bool uninstallMode, int progressMode, bool hasLocalConfiguration,
                                       bool benchmarkProduct);

// The step line's title of a download (147) or installation (148) of a product: the product's
// name, put into 381 for a Windows system component or into 382 for one of the maker's shared
// components; the hub's installation adds " - " and its description (386).
std::wstring StepTitle(unsigned int captionId, const std::wstring& displayName, bool systemComponent,
                       bool orvaComponent);

}  // namespace orva

// This binary carries none of the installer's resources: the main window's dialog template is
// missing, so its creation fails as it does where no window can be made. The run must end as a
// failed one and say why in its log.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/text_utils.h"
#include "support/installer_log_reader.h"

namespace orva {
namespace {

TEST(RunMainWindow, AWindowThatCannotBeCreatedEndsTheRunAsFailedWithALogLine) {
    const std::wstring id = L"pt_window_failure";
    MutableOptions().installerId = id;
    MutableOptions().silent = 1;
    test::ClearWorkFolder(id);

    EXPECT_EQ(RunMainWindow(), -1);

    const std::wstring log = test::NewestLogText(id);
    EXPECT_NE(log.find(L"Error The main window could not be created ("), std::wstring::npos) << WideToUtf8(log);
    test::ClearWorkFolder(id);
}

}  // namespace
}  // namespace orva

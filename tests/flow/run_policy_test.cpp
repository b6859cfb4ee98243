// What each run mode means for the flow: one line of the policy's set fields per mode.
#include "flow/run_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace orva {
namespace {

// Renders a RunPolicy as one line, the plan source's name followed by the name of each flag that
// is on, and checks RunPolicyFor against an expected line for each run mode built from
// InstallerOptions. Comparing whole lines makes any flag that turns on or off show up, with the
// mode's description. The rows show silent runs without window, asking, statistics or pages,
// retrying by themselves. An uninstall reads the uninstall description, and a named product makes
// an install read the hub description. Some installer ids change the settings and pages flags.
std::string Line(const RunPolicy& p) {
    // Any plan source other than the two named ones prints as hub-description.
    std::string line = p.planSource == PlanSource::Configuration          ? "configuration"
                       : p.planSource == PlanSource::UninstallDescription ? "uninstall-description"
                                                                          : "hub-description";
    // Fixed order of the flags, so the built line and the expected texts agree on word order.
    const struct {
        bool on;
        const char* name;
    } fields[] = {
        {p.uninstalls, "uninstalls"},
        {p.showsWindow, "window"},
        {p.asksUser, "asks"},
        {p.retriesByItself, "retries"},
        {p.hubWorker, "worker"},
        {p.sendsStatistics, "statistics"},
        {p.opensPagesAtEnd, "pages"},
        {p.checksRunningApps, "apps"},
        {p.checksInstallTarget, "target"},
        {p.checksWindowsVersion, "windows"},
        {p.takesWindowChoices, "choices"},
        {p.rewritesHubInstallPath, "hubpath"},
        {p.keepsNamedFolder, "namedfolder"},
        {p.offersSettingsButton, "settings"},
    };
    for (const auto& field : fields) {
        // Each name is preceded by a space, so a policy with no flag on prints the plan source
        // alone.
        if (field.on) line += std::string(" ") + field.name;
    }
    return line;
}

TEST(RunPolicy, EachRunModeLine) {
    // silent, daemon and uninstall are 0 or 1 in every row, copied into the options as they stand.
    const struct {
        const char* what;
        int silent;
        int daemon;
        int uninstall;
        // A product name such as "Orva Video" makes an install read the hub description; uninstall
        // rows name a product or "all".
        const wchar_t* product;
        // namedfolder appears in the silent row with a named folder, but the interactive row with
        // one prints the same line as without.
        const wchar_t* installPath;
        // Rows that differ only in this id show "Orva365_x" adding settings and "orvascore"
        // dropping pages.
        const wchar_t* installerId;
        const char* line;
    } table[] = {
        {"interactive install", 0, 0, 0, L"", L"", L"kestrelapp2026",
         "configuration window asks statistics pages apps target windows choices hubpath"},
        {"interactive install with the settings marker", 0, 0, 0, L"", L"", L"Orva365_x",
         "configuration window asks statistics pages apps target windows choices hubpath settings"},
        {"interactive install of the benchmark product", 0, 0, 0, L"", L"", L"orvascore",
         "configuration window asks statistics apps target windows choices hubpath"},
        {"interactive single product", 0, 0, 0, L"Orva Video", L"", L"kestrelapp2026",
         "hub-description window asks statistics pages apps target windows choices hubpath"},
        {"silent install", 1, 0, 0, L"", L"", L"kestrelapp2026", "configuration retries target"},
        {"silent install into a named folder", 1, 0, 0, L"", L"D:\\Apps", L"orva20", "configuration retries target namedfolder"},
        {"interactive install with a named folder", 0, 0, 0, L"", L"D:\\Apps", L"kestrelapp2026",
         "configuration window asks statistics pages apps target windows choices hubpath"},
        {"uninstall", 0, 0, 1, L"Orva Video", L"", L"orva365",
         "uninstall-description uninstalls window asks statistics pages windows choices hubpath"},
        {"silent uninstall", 1, 0, 1, L"all", L"", L"kestrelapp2026", "uninstall-description uninstalls retries"},
        {"hub worker", 1, 1, 0, L"", L"", L"kestrelapp2026", "configuration retries worker"},
        {"hub worker without silent", 0, 1, 0, L"", L"", L"orva365",
         "configuration window asks worker pages apps windows choices"},
    };
    for (const auto& row : table) {
        InstallerOptions options;
        options.silent = row.silent;
        options.daemon = row.daemon;
        options.uninstallMode = row.uninstall;
        options.targetProduct = row.product;
        options.installPath = row.installPath;
        options.installerId = row.installerId;
        // row.what names the mode when the lines differ.
        EXPECT_EQ(Line(RunPolicyFor(options)), row.line) << row.what;
    }
}

}  // namespace
}  // namespace orva

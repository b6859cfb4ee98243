/*
 * Derives every policy flag from the silent, daemon and uninstall switches, each counting only
 * when exactly 1, plus the target product, the install path and the installer id's markers.
 */
#include "flow/run_policy.h"

namespace orva {

RunPolicy RunPolicyFor(const InstallerOptions& options) {
    const bool silent = options.silent == 1;
    const bool daemon = options.daemon == 1;
    const bool uninstall = options.uninstallMode == 1;
    RunPolicy policy;
    policy.uninstalls = uninstall;
    // Uninstall wins over a target product for the plan source; with neither, it stays
    // Configuration.
    if (uninstall) {
        policy.planSource = PlanSource::UninstallDescription;
    } else if (!options.targetProduct.empty()) {
        policy.planSource = PlanSource::HubDescription;
    }
    policy.showsWindow = !silent;
    policy.asksUser = !silent;
    policy.retriesByItself = silent;
    policy.hubWorker = daemon;
    // A silent daemon run, for example, sends no statistics, retries by itself and acts as the
    // hub's worker.
    policy.sendsStatistics = !silent && !daemon;
    policy.opensPagesAtEnd = !silent && !HasScoreMarker(options.installerId);
    policy.checksRunningApps = !silent && !uninstall;
    policy.checksInstallTarget = !uninstall && !daemon;
    policy.checksWindowsVersion = !silent;
    policy.takesWindowChoices = !silent;
    policy.rewritesHubInstallPath = !silent && !daemon;
    policy.keepsNamedFolder = silent && !options.installPath.empty();
    policy.offersSettingsButton = HasSettingsMarker(options.installerId) && !silent && !daemon && !uninstall;
    return policy;
}

}  // namespace orva

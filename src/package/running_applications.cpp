#include "package/running_applications.h"

namespace orva {

void ScanRunningSuiteApps(RunningAppScanner& scanner) {
    scanner.running.clear();
    scanner.chromeSeen = false;
    // No process is looked at: nothing counts as running.
}

}  // namespace orva

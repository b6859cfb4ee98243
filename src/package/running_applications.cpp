#include "package/running_applications.h"

namespace orva {

void ScanRunningSuiteApps(RunningAppScanner& scanner) {
    scanner.running.clear();
    scanner.chromeSeen = false;
    // The process snapshot and the company-name test are still to come: nothing counts as running.
}

}  // namespace orva

// The version of the relaunch probe, which the self-update tests offer as the newer installer.
#pragma once

#define ORVA_RELAUNCH_PROBE_VERSION_NUMBERS 3, 0, 3, 1
#define ORVA_RELAUNCH_PROBE_VERSION_TEXT "3.0.3.1"

/*
 * Copies the run's ending flags and the message loop's quit value into the record RunExitCode
 * decides from.
 */
#include "flow/run_state.h"

namespace orva {

RunEnd RunState::End(int quitValue) const {
    RunEnd end;
    end.quitValue = quitValue;
    end.windowDestroyed = windowDestroyed;
    end.lastStepSucceeded = lastStepSucceeded;
    end.restartRequired = restartRequired;
    end.quitValueDecides = quitValueDecides;
    return end;
}

}  // namespace orva

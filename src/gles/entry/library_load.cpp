// Load-time set-up of the ES library, before any entry point can be called.
#include "entry.h"

#include "state.h"

namespace {

struct LibraryLoad {
    LibraryLoad() {
        setLogMode(logDebuggerDefault);
        setEmulatedLimits(0, 0);
        esResetErrors();
        resetEntryState();
    }
} libraryLoad;

} // namespace

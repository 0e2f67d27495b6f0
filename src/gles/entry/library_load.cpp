// Load-time set-up of the ES library, before any entry point can be called.
#include "entry.h"

namespace {

struct LibraryLoad {
    LibraryLoad() {
        setLogMode(logDebuggerDefault);
        esResetErrors();
    }
} libraryLoad;

} // namespace

// Exports read by the control-panel tool.
#include "os.h"

extern "C" {

// Emulated video memory in use, in bytes. Nothing is charged to the budget yet.
ES_EXPORT void ZORBEmuVideoMemoryUsed(int *bytes) {
    if (bytes) *bytes = 0;
}

} // extern "C"

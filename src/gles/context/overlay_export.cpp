// Text on the emulator's on-screen overlay for tools and demos: the same drawing that the
// diagnostics log uses in its overlay mode, in the application's current context.
#include "context.h"

#include "entry.h"

extern "C" ES_EXPORT void ZORBEmuDrawOverlayText(const char *text, float x, float y) {
    // Before any context was made current there is no host to draw with.
    if (!hostTableLoaded()) return;
    drawOverlayText(text, x, y);
    esCheckError("ZORBEmuDrawOverlayText");
}

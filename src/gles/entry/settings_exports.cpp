// Exports read by the control-panel tool.
#include "entry.h"
#include "framebuffer.h"

#include <algorithm>

extern "C" {

// Copies the first eight numeric settings for config version 1.
ES_EXPORT int ZORBEmuGetControlPanelConfig(int *config, unsigned version) {
    if (!config || version != 1) return 0;
    const EmulatorSettings &s = emulatorSettings;
    const int values[8] = {s.logMode,     s.gpuMemory,   s.useEsCompiler, s.magentaShaderNumber,
                           s.dumpShaders, s.screenWidth, s.screenHeight,  s.commandBufSize};
    std::copy(std::begin(values), std::end(values), config);
    return 1;
}

// Emulated video memory in use, in bytes; the reserve is not included.
ES_EXPORT void ZORBEmuVideoMemoryUsed(int *bytes) {
    if (bytes) *bytes = videoMemoryUsed();
}

} // extern "C"

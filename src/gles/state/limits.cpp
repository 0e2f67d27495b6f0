// The emulated limits, fixed at library load.
#include "state.h"

#include <algorithm>

EsTable g_esTable{};

void setEmulatedLimits(int screenWidth, int screenHeight) {
    EsConstants &constants = g_esTable.constants;
    const bool screenSet = screenWidth > 0 && screenHeight > 0;
    constants.maxViewportWidth = screenSet ? screenWidth : 4096;
    constants.maxViewportHeight = screenSet ? screenHeight : 4096;
    constants.maxRenderbufferSize = screenSet ? std::max(screenWidth, screenHeight) : 4096;
}

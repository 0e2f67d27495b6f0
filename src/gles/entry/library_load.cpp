// Load-time set-up of the ES library, before any entry point can be called, and the
// release at unload.
#include "context.h"
#include "entry.h"
#include "framebuffer.h"
#include "state.h"

#include <memory>

namespace {

struct LibraryLoad {
    LibraryLoad() {
        {
            std::unique_ptr<platform::SettingsStore> store(platform::SettingsStore::open());
            emulatorSettings = readEmulatorSettings(store.get());
        }
        resetInitialisation();
        setLogMode(emulatorSettings.logMode);
        setLogFileName(emulatorSettings.debugFileName.c_str());
        setLogOverlaySink(drawOverlayText);
        setEmulatedLimits(emulatorSettings.screenWidth, emulatorSettings.screenHeight);
        setupVideoMemory(emulatorSettings.gpuMemory);
        esResetErrors();
        resetEntryState();
    }
    ~LibraryLoad() { releaseHostLibrary(); }
} libraryLoad;

} // namespace

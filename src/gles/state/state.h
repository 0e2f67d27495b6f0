// Emulated GPU state that does not belong to one context: initialisation on the host,
// the identity, and the emulated limits.
#pragma once

#include <cstddef>

// Limits of the emulated GPU that entry points check their arguments against.
struct EsConstants {
    int maxViewportWidth;
    int maxViewportHeight;
    int maxRenderbufferSize;
};

inline constexpr int maxVertexAttribs = 16;
inline constexpr int maxVertexAttribBindings = 16;
inline constexpr int maxColorAttachments = 4;
inline constexpr long long maxShaderStorageBlockSize = 0x8000000;
inline constexpr float minAliasedLineWidth = 1.0f;
inline constexpr float maxAliasedLineWidth = 16.0f;

struct EsTable {
    EsConstants constants;
};

extern EsTable g_esTable;

// Sets the limits that depend on the screen-size settings (0 means not set).
void setEmulatedLimits(int screenWidth, int screenHeight);

// ---- Initialisation ----

// Whether the host offers OpenGL 4.3: enables the ES 3.1 extensions and shader features.
extern bool hostSupportsGL43;

// Loads the host GL library by name, fills the host table, checks the host driver and
// builds the extension list. Needs a current host context. __esInitialize uses the
// system's host library.
bool initialiseLibrary(const char *hostLibraryName);
// The number the host's version text stands for: its first and third characters.
int hostVersionNumber(const char *version);
std::size_t advertisedExtensionCount();
// Load-time reset, and the release of the host library at unload.
void resetInitialisation();
void releaseHostLibrary();

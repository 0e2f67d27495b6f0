// Emulated GPU state that does not belong to one context: the emulated limits.
#pragma once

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

// Emulated GPU state that does not belong to one context: initialisation on the host,
// the identity, and the emulated limits with the queries that report them.
#pragma once

#include <GLES3/gl31.h>

#include <array>
#include <cstddef>

// ---- Emulated limits ----

// The limits that depend on the screen-size settings, fixed at library load.
struct EsConstants {
    int maxViewportWidth;
    int maxViewportHeight;
    int maxRenderbufferSize;
};

struct EsTable {
    EsConstants constants;
};

extern EsTable g_esTable;

// Sets the limits that depend on the screen-size settings (0 means not set).
void setEmulatedLimits(int screenWidth, int screenHeight);

// Fixed limits that entry points check their arguments against; glGetIntegerv reports
// the same values.
inline constexpr int maxTextureSize = 4096;
inline constexpr int maxVertexAttribs = 16;
inline constexpr int maxVertexAttribBindings = 16;
inline constexpr int maxColorAttachments = 4;
inline constexpr int maxShaderStorageBufferBindings = 8;
inline constexpr int maxAtomicCounterBufferBindings = 8;
inline constexpr long long maxShaderStorageBlockSize = 0x8000000;
inline constexpr float minAliasedLineWidth = 1.0f;
inline constexpr float maxAliasedLineWidth = 16.0f;

// The emulated GPU's compressed texture formats, in the order glGetIntegerv reports them:
// ATC, 3DC, ETC1, the paletted formats and the ETC2/EAC formats.
inline constexpr std::array<GLenum, 26> compressedTextureFormats = {
    0x8C92, // GL_ATC_RGB_ZORB
    0x8C93, // GL_ATC_RGBA_EXPLICIT_ALPHA_ZORB
    0x87EE, // GL_ATC_RGBA_INTERPOLATED_ALPHA_ZORB
    0x87F9, // GL_3DC_X_ZORB
    0x87FA, // GL_3DC_XY_ZORB
    0x8D64, // GL_ETC1_RGB8_OES
    0x8B90,
    0x8B91,
    0x8B92,
    0x8B93,
    0x8B94, // GL_PALETTE4_RGB8_OES ... GL_PALETTE4_RGB5_A1_OES
    0x8B95,
    0x8B96,
    0x8B97,
    0x8B98,
    0x8B99, // GL_PALETTE8_RGB8_OES ... GL_PALETTE8_RGB5_A1_OES
    GL_COMPRESSED_R11_EAC,
    GL_COMPRESSED_SIGNED_R11_EAC,
    GL_COMPRESSED_RG11_EAC,
    GL_COMPRESSED_SIGNED_RG11_EAC,
    GL_COMPRESSED_RGB8_ETC2,
    GL_COMPRESSED_SRGB8_ETC2,
    GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2,
    GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2,
    GL_COMPRESSED_RGBA8_ETC2_EAC,
    GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC};

// The integer answer of glGetIntegerv for a name the emulated GPU answers itself, without
// the error check; false (and nothing written) for names the host answers. A null
// `params` is not written.
bool getEmulatedInteger(GLenum pname, GLint *params);

// Whether an internal format can be rendered to as a colour attachment; the unsized
// GL_RGB and GL_RGBA count as such unless `type` is GL_FLOAT.
bool isColorRenderable(GLenum internalFormat, GLenum type);

// ---- Initialisation ----

// Whether the host offers OpenGL 4.3: enables the ES 3.1 extensions and shader features.
extern bool hostSupportsGL43;
// Whether the host offers OpenGL 3.3 (instanced attributes among others); known after
// either kind of initialisation.
extern bool hostSupportsGL33;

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

// The ES entry frame: the host GL table, the error state with the per-call check, and
// the diagnostics log. Every other part of the ES library reaches the host driver and
// reports errors through this header.
#pragma once

#include <GLES3/gl31.h>
#include <GLES2/gl2ext.h>

#include <string>
#include <type_traits>

#include "os.h"

// ---- Host GL table ----

// One typed pointer per host GL function the library calls. A function the host lacks
// holds a fallback stub that records GL_INVALID_OPERATION and returns 0 / GL_FALSE.
struct HostGlTable {
    void *(*getProcAddress)(const char *name); // the host loader (wglGetProcAddress)
#define HOST_GL(result, name, params, args) result(GL_APIENTRY *name) params;
#include "host_functions.inc"
#undef HOST_GL
};

extern HostGlTable host;

// Fills the host table from `hostGl` (the loaded host GL library). Needs a current host
// context. Fails only when the library has no function loader.
bool InitES(platform::Module hostGl);
// Whether InitES has filled the table from a host library.
bool hostTableLoaded();
// Fills the ES 3.0 name lookup; the loader's last step.
void fillEs3ProcTable();

// ---- Error state ----

// Records an error detected by the emulator; the last one recorded wins.
void esSetError(GLenum code);
// The check every entry point runs last: logs a new host or emulator error once and
// keeps it pending for glGetError.
void esCheckError(const char *entryPoint);
const char *esErrorName(GLenum code);
// Clears the error state (at library load).
void esResetErrors();

// Runs a host call, then the error check under the entry point's name, and returns the
// host's result.
template <typename Call> inline auto passThrough(const char *entryPoint, Call call) {
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        esCheckError(entryPoint);
    } else {
        auto result = call();
        esCheckError(entryPoint);
        return result;
    }
}

// ---- Entry-point state shared by all contexts ----

// Set once a non-zero program or pipeline has been bound; uniform calls check it.
extern bool programEverBound;
// Buffers bound with glBindVertexBuffer, as glGetIntegeri_v reports them.
extern GLuint vertexBindingBuffers[];
// Clears the state above (at library load).
void resetEntryState();

// True for a vertex attribute index below the emulated limit; otherwise records
// GL_INVALID_VALUE.
bool checkAttribIndex(GLuint index);
// Whether the host has a vertex array object bound.
bool vertexArrayBound();

// ---- Diagnostics log ----

enum LogMode : int {
    logOff = 0,
    logDebugger = 1,
    logDebuggerDefault = 2,
    logFile = 3,
    logOverlay = 4,
};

void setLogMode(int mode);
int logMode();
// File that mode 3 appends to.
void setLogFileName(const char *path);
// Writes "ES Emulator error: " + message + line feed to the mode's destination.
void logMessage(const char *message);
// Where mode 4 hands its text (the on-screen overlay); none until one is set.
void setLogOverlaySink(void (*draw)(const char *text, float x, float y));

// ---- Emulator settings ----

// The user's tunables, read from the settings store once when the library is loaded.
struct EmulatorSettings {
    int logMode = logDebuggerDefault; // fixed, not read from the store
    int gpuMemory = 0;                // MiB; 0 means no budget
    int useEsCompiler = 1;
    int magentaShaderNumber = 0;
    int dumpShaders = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int commandBufSize = 0x6400;
    std::string debugFileName;
    std::string shaderDumpFileName;
    int enableS3D = 0;
    int doubleWidthS3D = 0;
    int eyeWidthS3D = 0; // hundredths of a clip-space unit
    int viewShift2DS3D = 0;
    int viewShift3DS3D = 0;
};

struct NumericSetting {
    const char *name;
    int EmulatorSettings::*field;
    int defaultValue;
};

// The numeric values of the store, in reading order.
inline constexpr NumericSetting numericSettings[] = {
    {"Gpu_Mem", &EmulatorSettings::gpuMemory, 0},
    {"Use_ES_Compiler", &EmulatorSettings::useEsCompiler, 1},
    {"Magenta_Shader_Number", &EmulatorSettings::magentaShaderNumber, 0},
    {"Dump_Shaders_For_SC_Dev", &EmulatorSettings::dumpShaders, 0},
    {"ScreenWidth", &EmulatorSettings::screenWidth, 0},
    {"ScreenHeight", &EmulatorSettings::screenHeight, 0},
    {"CommandBufSize", &EmulatorSettings::commandBufSize, 0x6400},
    {"Enable_S3D", &EmulatorSettings::enableS3D, 0},
    {"DoubleWidth_S3D", &EmulatorSettings::doubleWidthS3D, 0},
    {"EyeWidth_S3D", &EmulatorSettings::eyeWidthS3D, 0},
    {"ViewShift2D_S3D", &EmulatorSettings::viewShift2DS3D, 0},
    {"ViewShift3D_S3D", &EmulatorSettings::viewShift3DS3D, 0},
};

struct TextSetting {
    const char *name;
    std::string EmulatorSettings::*field;
    const char *defaultFileName; // in platform::defaultDebugFolder()
};

inline constexpr TextSetting textSettings[] = {
    {"Str_Debug_Output_Filename", &EmulatorSettings::debugFileName, "ES2_Debug.txt"},
    {"Str_Dump_Shaders_For_SC_Dev_Filename", &EmulatorSettings::shaderDumpFileName,
     "ES2_DumpShadersScDev.txt"},
};

// Longest text value the library takes, in bytes; a longer one counts as unreadable.
inline constexpr std::size_t maxSettingTextLength = 511;

std::string defaultSettingText(const TextSetting &setting);
// Reads every setting from `store`; a missing or unreadable value takes its default,
// and a null store gives all defaults.
EmulatorSettings readEmulatorSettings(const platform::SettingsStore *store);

extern EmulatorSettings emulatorSettings;

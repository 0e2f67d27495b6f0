// The ES entry frame: the host GL table, the error state with the per-call check, and
// the diagnostics log. Every other part of the ES library reaches the host driver and
// reports errors through this header.
#pragma once

#include <GLES3/gl31.h>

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

// ---- Error state ----

// Records an error detected by the emulator; the last one recorded wins.
void esSetError(GLenum code);
// The check every entry point runs last: logs a new host or emulator error once and
// keeps it pending for glGetError.
void esCheckError(const char *entryPoint);
const char *esErrorName(GLenum code);
// Clears the error state (at library load).
void esResetErrors();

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

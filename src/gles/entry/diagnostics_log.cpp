// The diagnostics log: developer-facing messages to the debugger output, a file or the
// on-screen overlay.
#include "entry.h"

#include <cstdio>
#include <string>

namespace {

int mode = logOff;
constinit std::string fileName;
void (*overlaySink)(const char *, float, float) = nullptr;
constexpr char prefix[] = "ES Emulator error: ";

} // namespace

void setLogMode(int newMode) {
    mode = newMode;
}
int logMode() {
    return mode;
}
void setLogFileName(const char *path) {
    fileName = path ? path : "";
}
void setLogOverlaySink(void (*draw)(const char *, float, float)) {
    overlaySink = draw;
}

void logMessage(const char *message) {
    switch (mode) {
    case logDebugger:
    case logDebuggerDefault: {
        char text[512];
        std::snprintf(text, sizeof text, "%s%s\n", prefix, message);
        platform::debugOutput(text);
        break;
    }
    case logFile:
        // Opened and closed per message so other processes can read it meanwhile; a
        // file that cannot be opened loses the message.
        if (std::FILE *file = std::fopen(fileName.c_str(), "a")) {
            std::fprintf(file, "%s%s\n", prefix, message);
            std::fclose(file);
        }
        break;
    case logOverlay:
        if (overlaySink) overlaySink(message, 0.0f, 0.9f);
        break;
    default:
        break;
    }
}

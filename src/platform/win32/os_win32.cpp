// Win32 implementation of the OS services.
#include "../os.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

Module loadModule(const char *name) {
    // A null name returns null without calling LoadLibraryA; each module this returns holds a load
    // reference that only freeModule gives back.
    return name ? LoadLibraryA(name) : nullptr;
}

// Only finds a module that is already loaded and never loads one; it returns null for a null name
// or a module that is not loaded, and a non-null result is owed a freeModule.
Module loadedModule(const char *name) {
    HMODULE module = nullptr;
    if (!name || !GetModuleHandleExA(0, name, &module)) return nullptr; // takes a reference
    return module;
}

void *findSymbol(Module module, const char *name) {
    if (!module || !name) return nullptr;
    // Casting through uintptr_t turns the FARPROC function pointer into a plain data pointer.
    return reinterpret_cast<void *>(
        reinterpret_cast<uintptr_t>(GetProcAddress(static_cast<HMODULE>(module), name)));
}

void freeModule(Module module) {
    if (module) FreeLibrary(static_cast<HMODULE>(module));
}

std::string moduleFolder(const void *address) {
    HMODULE module = nullptr;
    // The module is looked up by an address inside it, with its reference count unchanged, so no
    // FreeLibrary is owed for it.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module))
        return {};
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut short, so it is treated as a failure.
    if (length == 0 || length >= MAX_PATH) return {};
    std::string folder(path, length);
    // The trailing separator is kept: "C:\app\egl.dll" gives "C:\app\". A path with no separator
    // makes npos + 1 wrap to 0, which gives an empty string.
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

char pathSeparator() {
    return '\\';
}

std::string currentDirectory() {
    char buffer[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    // When the buffer is too small, GetCurrentDirectoryA returns the size it needs, which is at
    // least MAX_PATH, so that case also yields an empty string.
    return length && length < MAX_PATH ? std::string(buffer, length) : std::string();
}

bool setCurrentDirectory(const std::string &path) {
    return SetCurrentDirectoryA(path.c_str());
}

std::string tempFolder() {
    char buffer[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof buffer, buffer);
    // If the temp path fails or is too long, the current folder ".\\" is used.
    return length && length <= MAX_PATH ? std::string(buffer, length) : std::string(".\\");
}

void debugOutput(const char *text) {
    OutputDebugStringA(text);
}

namespace {

void messageBox(const char *caption, const char *text, UINT icon) {
    // Setting ES_NO_MESSAGE_BOX sends the text to stderr instead of a modal box, so runs with
    // nobody at the screen do not block and can capture the text.
    if (environment("ES_NO_MESSAGE_BOX")) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        std::fflush(stderr);
        return;
    }
    MessageBoxA(nullptr, text, caption, MB_OK | icon);
}

} // namespace

void errorBox(const char *caption, const char *text) {
    messageBox(caption, text, MB_ICONERROR);
}

void warningBox(const char *caption, const char *text) {
    messageBox(caption, text, MB_ICONWARNING);
}

std::string defaultDebugFolder() {
    return "C:\\";
}

int64_t counterNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The value is a tick count; dividing a difference of two counts by counterFrequency gives
    // seconds.
    return now.QuadPart;
}

int64_t counterFrequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

const char *environment(const char *name) {
    return std::getenv(name);
}

std::string defaultSettingsLocation() {
    return "Software\\VANTREL\\ES_Control";
}

} // namespace platform

// Operating-system services used by the libraries and tools: modules, folders,
// developer-facing output, the high-resolution counter and the settings store.
// This header and wsi.h are the only door to the OS; nothing above the platform
// layer includes OS headers.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// ---- Modules (shared libraries) ----

using Module = void *; // opaque handle; null means "none"

// Loads a module by file name or path, like LoadLibraryA / dlopen(RTLD_NOW | RTLD_LOCAL).
Module loadModule(const char *name);
// Returns the module only if the process has it loaded already; takes a reference.
Module loadedModule(const char *name);
// Returns the address of an exported symbol, or null.
void *findSymbol(Module module, const char *name);
void freeModule(Module module);
// Folder of the module that contains `address`, with a trailing separator.
std::string moduleFolder(const void *address);
// The folder separator: '/' on POSIX, '\\' on Windows.
char pathSeparator();

// ---- Folders ----

std::string currentDirectory();
bool setCurrentDirectory(const std::string &path);
// The system temporary folder with a trailing separator.
std::string tempFolder();
// Where the debug and shader-dump files go by default, with a trailing separator: the
// root of drive C: on Windows, the temporary folder elsewhere.
std::string defaultDebugFolder();

// ---- Developer-facing output ----

// Debugger output: OutputDebugStringA on Windows, standard error elsewhere.
void debugOutput(const char *text);
// A modal error box with `caption`; in unattended runs (ES_NO_MESSAGE_BOX set, and
// always on POSIX) the line "<caption>: <text>" on standard error instead.
void errorBox(const char *caption, const char *text);
// The same with the warning icon.
void warningBox(const char *caption, const char *text);

// ---- Time ----

// Monotonic high-resolution counter and its ticks per second.
int64_t counterNow();
int64_t counterFrequency();

// ---- Settings store ----
// A flat set of named values: a registry key under HKEY_CURRENT_USER on Windows,
// a "Name=value" file elsewhere. Opening creates the store, empty, when missing.

enum class SettingStatus { ok, missing, wrongType };

class SettingsStore {
  public:
    // `location` is a registry key path below HKEY_CURRENT_USER on Windows and a
    // file path elsewhere; empty means defaultSettingsLocation().
    static SettingsStore *open(const std::string &location = {});
    virtual ~SettingsStore() = default;

    virtual SettingStatus readInt(const char *name, int32_t &value) const = 0;
    virtual SettingStatus readString(const char *name, std::string &value) const = 0;
    virtual bool writeInt(const char *name, int32_t value) = 0;
    virtual bool writeString(const char *name, const std::string &value) = 0;
    virtual bool remove(const char *name) = 0;
    // Every stored name, in store order.
    virtual void names(void (*visit)(const char *name, void *user), void *user) const = 0;
    virtual const std::string &location() const = 0;
};

std::string defaultSettingsLocation();

// ---- Environment ----

// Value of an environment variable, or null.
const char *environment(const char *name);

} // namespace platform

// Marks a function that a library exports. Windows builds list their exports in a
// module-definition file, so that both systems export exactly the same names.
#if defined(_WIN32)
#define ES_EXPORT
#else
#define ES_EXPORT __attribute__((visibility("default")))
#endif

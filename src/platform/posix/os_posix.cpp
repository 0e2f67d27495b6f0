// POSIX implementation of the OS services.
#include "../os.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {

Module loadModule(const char *name) {
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here. RTLD_LOCAL keeps
    // the module's symbols out of later lookups by other modules. A null name yields null, not the
    // main program's handle.
    return name ? dlopen(name, RTLD_NOW | RTLD_LOCAL) : nullptr;
}

Module loadedModule(const char *name) {
    // RTLD_NOLOAD makes dlopen succeed only for a module already in the process; freeModule drops
    // the reference it adds.
    return name ? dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD) : nullptr;
}

void *findSymbol(Module module, const char *name) {
    return module && name ? dlsym(module, name) : nullptr;
}

void freeModule(Module module) {
    if (module) dlclose(module);
}

std::string moduleFolder(const void *address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    if (path.find('/') == std::string::npos) { // the main program, named without a folder
        char self[PATH_MAX];
        // readlink does not terminate the text, hence the size minus one and the assign with the
        // byte count.
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return {};
        path.assign(self, static_cast<size_t>(n));
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) path = resolved;
    // Keeps everything up to and including the last '/'; for example, /usr/lib/libx.so gives
    // /usr/lib/.
    return path.substr(0, path.rfind('/') + 1);
}

char pathSeparator() {
    return '/';
}

std::string currentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool setCurrentDirectory(const std::string &path) {
    return chdir(path.c_str()) == 0;
}

std::string tempFolder() {
    const char *dir = environment("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    // folder is never empty here, so back() is valid.
    if (folder.back() != '/') folder += '/';
    return folder;
}

void debugOutput(const char *text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void errorBox(const char *caption, const char *text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}

void warningBox(const char *caption, const char *text) {
    errorBox(caption, text);
}

std::string defaultDebugFolder() {
    return tempFolder();
}

int64_t counterNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds, to match counterFrequency; for example, 2 s and 5 ns give 2000000005.
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t counterFrequency() {
    return 1000000000;
}

const char *environment(const char *name) {
    return std::getenv(name);
}

std::string defaultSettingsLocation() {
    // ES_CONTROL_FILE overrides; otherwise the base is $XDG_CONFIG_HOME, else $HOME/.config, else
    // ./.config.
    if (const char *file = environment("ES_CONTROL_FILE"); file && *file) return file;
    std::string base;
    if (const char *xdg = environment("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else {
        const char *home = environment("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/vantrel/ES_Control.conf";
}

} // namespace platform

// The host GL table and its loader.
#include "entry.h"

#include "wsi.h"

#include <cstdio>
#include <type_traits>

namespace {

// Fallback stubs, one per slot signature: record GL_INVALID_OPERATION and return 0,
// GL_FALSE or nothing, by the slot's result type.
template <typename Function> struct FallbackStub;
template <typename Result, typename... Args> struct FallbackStub<Result(GL_APIENTRY *)(Args...)> {
    static Result GL_APIENTRY call(Args...) {
        esSetError(GL_INVALID_OPERATION);
        if constexpr (!std::is_void_v<Result>) return Result{};
    }
};

// Recording an error reads the host error first, so a glGetError slot without a host
// function must not record one itself.
GLenum GL_APIENTRY noHostErrors() {
    return GL_NO_ERROR;
}

// Until the loader runs every slot is its stub, so a call made before initialisation
// records an error instead of jumping to null.
constexpr HostGlTable stubTable() {
    HostGlTable table{};
#define HOST_GL(result, name, params, args) table.name = &FallbackStub<decltype(table.name)>::call;
#include "host_functions.inc"
#undef HOST_GL
    table.glGetError = noHostErrors;
    return table;
}

template <typename Slot> void loadSlot(Slot &slot, const char *name) {
    slot = reinterpret_cast<Slot>(wsi::findHostGlFunction(name));
    if (slot) return;
    std::printf("GET_GL_FUNC_ADDRESS: Couldn't load: %s", name);
    std::fflush(stdout);
    slot = &FallbackStub<Slot>::call;
}

} // namespace

constinit HostGlTable host = stubTable();

namespace {
bool tableLoaded = false;
}

bool hostTableLoaded() {
    return tableLoaded;
}

bool InitES(platform::Module hostGl) {
    host.getProcAddress = reinterpret_cast<void *(*)(const char *)>(
        platform::findSymbol(hostGl, wsi::hostGlLoaderName));
    if (!host.getProcAddress) {
        std::string text = "Emulator failure.  Could not initialized OGL entry point: ";
        platform::errorBox("ERROR", (text + wsi::hostGlLoaderName).c_str());
        return false;
    }
#define HOST_GL(result, name, params, args) loadSlot(host.name, #name);
#include "host_functions.inc"
#undef HOST_GL
    if (host.glGetError == &FallbackStub<decltype(host.glGetError)>::call)
        host.glGetError = noHostErrors;
    fillEs3ProcTable();
    tableLoaded = true;
    return true;
}

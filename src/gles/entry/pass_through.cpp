// Entry points that forward to the host function of the same name.
#include "entry.h"

#include <type_traits>

namespace {

// Runs the host call, then the error check, and returns the host's result.
template <typename Call> inline auto forward(const char *entryPoint, Call call) {
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        esCheckError(entryPoint);
    } else {
        auto result = call();
        esCheckError(entryPoint);
        return result;
    }
}

} // namespace

extern "C" {
#define ES_PASS(result, name, params, args)                                                        \
    ES_EXPORT result GL_APIENTRY name params {                                                     \
        return forward(#name, [&] { return host.name args; });                                     \
    }
#include "es_entry_points.inc"
#undef ES_PASS
}

// The exported entry points that follow one of the list's rules; the hand-written ones
// are in the other files of this folder.
#include "entry.h"

namespace {

// Gives the first of the arguments as a GLuint and ignores the rest. ES_ATTRIB writes
// `firstArgument args`, and since args is the parenthesised argument list, that expands into a
// call yielding the entry point's first argument, the attribute index.
template <typename First, typename... Rest> GLuint firstArgument(First first, Rest...) {
    return first;
}

// The shared refusal of every uniform setter while no program was ever bound: it records
// GL_INVALID_OPERATION and runs the check under the single name glUniform, not the setter's own.
// It returns void, so the setters' `return refuseUniform();` needs them to return void too.
void refuseUniform() {
    esSetError(GL_INVALID_OPERATION);
    esCheckError("glUniform");
}

} // namespace

extern "C" {

// Each macro below defines one exported entry point from a line of the list; the set argument is
// not used here. passThrough gets the name for its check and a lambda that captures the parameters
// by reference. Returning the lambda's result lets one macro serve both void and value-returning
// entry points, since C++ allows returning a void expression.
#define ES_PASS(set, result, name, params, args)                                                   \
    ES_EXPORT result GL_APIENTRY name params {                                                     \
        return passThrough(#name, [&] { return host.name args; });                                 \
    }
// The same forwarding, but to a host slot whose name differs from the exported one.
#define ES_RENAMED(set, result, name, hostName, params, args)                                      \
    ES_EXPORT result GL_APIENTRY name params {                                                     \
        return passThrough(#name, [&] { return host.hostName args; });                             \
    }
// The attribute index is checked before the host is called. When checkAttribIndex refuses it, only
// the check runs. The `return esCheckError(...)` form compiles only for entry points whose result
// is void.
#define ES_ATTRIB(set, result, name, params, args)                                                 \
    ES_EXPORT result GL_APIENTRY name params {                                                     \
        if (!checkAttribIndex(firstArgument args)) return esCheckError(#name);                     \
        return passThrough(#name, [&] { return host.name args; });                                 \
    }
// With no vertex array bound, the host is never called: GL_INVALID_OPERATION is recorded and
// reported at once under the entry point's own name.
#define ES_NEEDS_VAO(set, result, name, params, args)                                              \
    ES_EXPORT result GL_APIENTRY name params {                                                     \
        if (!vertexArrayBound()) {                                                                 \
            esSetError(GL_INVALID_OPERATION);                                                      \
            return esCheckError(#name);                                                            \
        }                                                                                          \
        return passThrough(#name, [&] { return host.name args; });                                 \
    }
// Uniform setters are refused, under one shared check name, until a program was bound.
#define ES_UNIFORM(set, result, name, params, args)                                                \
    ES_EXPORT result GL_APIENTRY name params {                                                     \
        if (!programEverBound) return refuseUniform();                                             \
        return passThrough(#name, [&] { return host.name args; });                                 \
    }
// ES has no transposed square matrices.
#define ES_UNIFORM_MATRIX(set, result, name, params, args)                                         \
    ES_EXPORT result GL_APIENTRY name params {                                                     \
        if (!programEverBound) return refuseUniform();                                             \
        if (transpose) {                                                                           \
            esSetError(GL_INVALID_VALUE);                                                          \
            return esCheckError(#name);                                                            \
        }                                                                                          \
        return passThrough(#name, [&] { return host.name(location, count, GL_FALSE, value); });    \
    }
// A pending entry point ignores its arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ES_PENDING(set, result, name, params)                                                      \
    ES_EXPORT result GL_APIENTRY name params {                                                     \
        esSetError(GL_INVALID_OPERATION);                                                          \
        esCheckError(#name);                                                                       \
        return result();                                                                           \
    }
#include "es_entry_points.inc"
#pragma GCC diagnostic pop

} // extern "C"

// Decorated exports: C++ linkage gives them the compiler's decorated names.
#define ES_DECORATED_PASS(name, itanium, microsoft, hostName, params, args)                        \
    ES_EXPORT void name params {                                                                   \
        passThrough(#name, [&] { host.hostName args; });                                           \
    }
#include "es_entry_points.inc"

// Name lookups of the library's own entry points, for eglGetProcAddress.
#include "entry.h"

#include <algorithm>
#include <array>
#include <cstring>

using EsProc = void (*)();

// Declarations of the listed entry points that the Khronos headers leave out (extensions).
extern "C" {
#define ES_ENTRY(set, result, name, params) result GL_APIENTRY name params;
#include "es_entry_points.inc"
}

namespace {

struct ProcEntry {
    const char *name;
    EsProc proc;
};

// ES_LOOKUP_<set>(name) adds the entry point to the table being built.
#define ES_LOOKUP_none(name)
#define ES_LOOKUP_proc2(name) {#name, reinterpret_cast<EsProc>(&name)},
#define ES_LOOKUP_proc3(name)
#define ES_ENTRY(set, result, name, params) ES_LOOKUP_##set(name)
const ProcEntry es2Procs[] = {
#include "es_entry_points.inc"
};

#undef ES_LOOKUP_proc2
#undef ES_LOOKUP_proc3
#define ES_LOOKUP_proc2(name)
#define ES_LOOKUP_proc3(name) {#name, reinterpret_cast<EsProc>(&name)},
#define ES_ENTRY(set, result, name, params) ES_LOOKUP_##set(name)
const ProcEntry es3Procs[] = {
#include "es_entry_points.inc"
};

bool byName(const ProcEntry &a, const ProcEntry &b) {
    return std::strcmp(a.name, b.name) < 0;
}

// The ES 3.0 names, sorted by name; empty until the loader has run.
std::array<ProcEntry, std::size(es3Procs)> es3ProcTable;
std::size_t es3ProcCount = 0;

} // namespace

void fillEs3ProcTable() {
    std::copy(std::begin(es3Procs), std::end(es3Procs), es3ProcTable.begin());
    std::sort(es3ProcTable.begin(), es3ProcTable.end(), byName);
    es3ProcCount = es3ProcTable.size();
}

extern "C" {

ES_EXPORT EsProc __esGetProcAddress(const char *name) {
    if (!name) return nullptr;
    for (const ProcEntry &entry : es2Procs)
        if (std::strcmp(entry.name, name) == 0) return entry.proc;
    return nullptr;
}

ES_EXPORT EsProc __es3GetProcAddress(const char *name) {
    if (!name) return nullptr;
    const auto end = es3ProcTable.begin() + es3ProcCount;
    const auto found =
        std::lower_bound(es3ProcTable.begin(), end, ProcEntry{name, nullptr}, byName);
    return found != end && std::strcmp(found->name, name) == 0 ? found->proc : nullptr;
}

} // extern "C"

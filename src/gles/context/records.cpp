// Context records: the library's bookkeeping per EGL context, selected at make-current.
#include "context.h"

#include "entry.h"

#include <algorithm>

ContextRecord *currentRecord = nullptr;

namespace {

constinit std::vector<std::unique_ptr<ContextRecord>> records;

ContextRecord *newRecord(void *key) {
    auto record = std::make_unique<ContextRecord>();
    record->key = key;
    std::fill(std::begin(record->appAttribTypes), std::end(record->appAttribTypes), GL_FLOAT);
    currentRecord = record.get();
    records.push_back(std::move(record));
    // The overlay belongs to the host context of the newest record. Without a host table
    // there is nothing to build it with.
    if (hostTableLoaded())
        setupOverlay(1.0f, 1.0f, 1.0f, 1.0f, 1.5f, builtInFont(), 640.0f, 480.0f);
    return currentRecord;
}

} // namespace

const std::vector<std::unique_ptr<ContextRecord>> &contextRecords() {
    return records;
}

void makeCurrentRecord(void *key) {
    // Compared by key only: a handle the host reuses finds the old record.
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const auto &record) { return record->key == key; });
    currentRecord = found != records.end() ? found->get() : newRecord(key);
}

extern "C" {

ES_EXPORT bool __esMakeCurrent(void *context) {
    makeCurrentRecord(context);
    return true;
}

// For a host program that made its own context current: every call adds a record.
ES_EXPORT bool __esMakeCurrentFromGLFW() {
    if (glGetError() != GL_NO_ERROR) return false;
    newRecord(nullptr);
    return glGetError() == GL_NO_ERROR;
}

// The arguments the EGL library passes are not used.
ES_EXPORT void __esDestroyContext() {
    releaseOverlay();
}

} // extern "C"

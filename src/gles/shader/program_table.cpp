// The program records of each context, beside the host's program objects.
#include "shader.h"

#include "context.h"

namespace {

// Serves program calls made before any context was made current.
ProgramTable unownedProgramTable;

// Returned by find for unknown names; being static and all zero, references to it never dangle.
const ProgramRecord emptyProgramRecord;

} // namespace

void ProgramTable::create(std::uint32_t name) {
    // operator[] adds a missing record, and the fresh assignment resets one whose name the host
    // reused, clearing its status and log.
    ProgramRecord &record = records_[name];
    record = ProgramRecord{};
    record.name = name;
}

void ProgramTable::remove(std::uint32_t name) {
    records_.erase(name);
}

void ProgramTable::setLinkResult(std::uint32_t name, bool linked, std::string_view log) {
    const auto found = records_.find(name);
    if (found == records_.end()) return;
    found->second.linkStatus = linked ? 1 : 0;
    // Keeps at most maxProgramInfoLog bytes: a 1500-byte host log keeps its first 1023.
    found->second.infoLog.assign(log.substr(0, maxProgramInfoLog));
}

void ProgramTable::setStats(std::uint32_t name, std::int32_t a, std::int32_t b, std::int32_t c) {
    const auto found = records_.find(name);
    if (found == records_.end()) return;
    found->second.programStats[0] = a;
    found->second.programStats[1] = b;
    found->second.programStats[2] = c;
}

void ProgramTable::setPointCoord(std::uint32_t name, bool usesPointCoord) {
    const auto found = records_.find(name);
    if (found != records_.end()) found->second.usesPointCoord = usesPointCoord;
}

const ProgramRecord &ProgramTable::find(std::uint32_t name) const {
    const auto found = records_.find(name);
    // unordered_map keeps element addresses across rehashes, so this reference lasts until remove
    // erases the record.
    return found == records_.end() ? emptyProgramRecord : found->second;
}

ProgramTable &currentProgramTable() {
    // Records made before any context was current stay in the unowned table; a context's own table
    // never sees them.
    return currentRecord ? currentRecord->programTable : unownedProgramTable;
}

// The shader records of each context, beside the host's shader objects.
#include "shader.h"

#include "context.h"

namespace {

// Serves shader calls made before any context was made current.
ShaderTable unownedShaderTable;

const ShaderRecord emptyShaderRecord;

} // namespace

// A name seen before gets its record replaced by a fresh one, so no source, status or log carries
// over; operator[] inserts the name when it is new.
void ShaderTable::create(std::uint32_t name) {
    ShaderRecord &record = records_[name];
    record = ShaderRecord{};
    record.name = name;
}

// Names never created are ignored. New source resets the compile status to 0 until
// setCompileResult reports again.
void ShaderTable::setSource(std::uint32_t name, std::string esText, bool usesPointCoord) {
    const auto found = records_.find(name);
    if (found == records_.end()) return;
    found->second.source = std::move(esText);
    found->second.compileStatus = 0;
    found->second.usesPointCoord = usesPointCoord;
}

// Unknown names are ignored; a log longer than maxShaderInfoLog is cut to that length before it is
// stored.
void ShaderTable::setCompileResult(std::uint32_t name, bool compiled, std::string_view log) {
    const auto found = records_.find(name);
    if (found == records_.end()) return;
    found->second.compileStatus = compiled ? 1 : 0;
    found->second.infoLog.assign(log.substr(0, maxShaderInfoLog));
}

// Unknown names get emptyShaderRecord, so callers always receive a reference.
const ShaderRecord &ShaderTable::find(std::uint32_t name) const {
    const auto found = records_.find(name);
    return found == records_.end() ? emptyShaderRecord : found->second;
}

ShaderTable &currentShaderTable() {
    return currentRecord ? currentRecord->shaderTable : unownedShaderTable;
}

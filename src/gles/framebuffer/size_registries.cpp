// Each context's size records of textures and renderbuffers: what the video-memory
// charges are computed from.
#include "framebuffer.h"

#include "context.h"

#include <algorithm>

namespace {

// Finds a record by name with a linear scan and returns null when there is none. The pointer stays
// valid while other records are added or removed, because std::list never moves its elements;
// removing that record itself ends it.
template <typename Record> Record *findIn(std::list<Record> &records, GLuint name) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const Record &record) { return record.name == name; });
    return found != records.end() ? &*found : nullptr;
}

} // namespace

TextureSizeRecord *TextureSizeRegistry::find(GLuint name) {
    return findIn(records, name);
}

// The first call for a name sets the size at whatever level it uploads. After that, only level 0
// changes the size. Format, type and target always follow the latest call. Once any level above 0
// is seen, mipmapped stays true. Example: level 1 at 64×64 creates the record at 64×64 and marks
// it mipmapped; a later level 0 at 128×128 moves it to 128×128.
TextureSizeRecord &TextureSizeRegistry::recordImage(GLuint name, GLenum target, GLint level,
                                                    GLenum internalFormat, GLenum type,
                                                    GLsizei width, GLsizei height, GLsizei depth) {
    TextureSizeRecord *record = find(name);
    if (!record) {
        record = &records.emplace_back();
        record->name = name;
        record->width = width;
        record->height = height;
        record->depth = depth;
    } else if (level == 0) {
        // Higher levels do not describe the size charged; level 0 does.
        record->width = width;
        record->height = height;
        record->depth = depth;
    }
    record->internalFormat = internalFormat;
    record->type = type;
    record->target = target;
    record->mipmapped = record->mipmapped || level > 0;
    return *record;
}

// Drops every record with this name and does nothing when there is none.
void TextureSizeRegistry::remove(GLuint name) {
    records.remove_if([&](const TextureSizeRecord &record) { return record.name == name; });
}

RenderbufferSizeRecord *RenderbufferSizeRegistry::find(GLuint name) {
    return findIn(records, name);
}

// The whole record is replaced by the aggregate assignment, so nothing of earlier storage for this
// name survives.
RenderbufferSizeRecord &RenderbufferSizeRegistry::recordStorage(GLuint name, GLenum internalFormat,
                                                                GLsizei width, GLsizei height,
                                                                GLsizei samples) {
    RenderbufferSizeRecord *record = find(name);
    if (!record) record = &records.emplace_back();
    *record = {name, internalFormat, false, width, height, samples};
    return *record;
}

void RenderbufferSizeRegistry::remove(GLuint name) {
    records.remove_if([&](const RenderbufferSizeRecord &record) { return record.name == name; });
}

// Null when no context is current; the charge functions then act as if there were no record.
TextureSizeRegistry *currentTextureSizes() {
    return currentRecord ? &currentRecord->textureSizeRegistry : nullptr;
}

RenderbufferSizeRegistry *currentRenderbufferSizes() {
    return currentRecord ? &currentRecord->renderbufferSizeRegistry : nullptr;
}

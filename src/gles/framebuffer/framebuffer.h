// Framebuffers and video memory: the emulated GPU's fixed video-memory budget, the byte
// counters charged against it, and each context's size records of the textures and
// renderbuffers those charges are computed from.
#pragma once

#include <GLES3/gl31.h>

#include <cstddef>
#include <cstdint>
#include <list>

#include "size_tables.h"

// ---- Counters and budget ----

// Bytes the application holds through the ES API, shared by every context. 32-bit, as
// on the GPU being imitated; the host driver's real use plays no part.
struct VideoMemoryCounters {
    std::int32_t vertexBytes = 0; // array, element-array, uniform, dispatch-indirect buffers
    std::int32_t renderbufferBytes = 0;
    std::int32_t textureBytes = 0;
    std::int32_t framebufferBytes = 0;    // the default framebuffer, all its buffers together
    std::int32_t reserveBytes = 0x100000; // what the GPU's driver keeps for itself
    std::int32_t limitBytes = 0;          // the budget; 0 means none
};

extern VideoMemoryCounters videoMemory;

// Starts the accounting: usage counters at zero, a budget of `gpuMemoryMiB` (the Gpu_Mem
// setting; 0 means no budget). Runs at library load; tests call it to start afresh.
void setupVideoMemory(int gpuMemoryMiB);
// The four usage counters summed, the reserve left out (what the control panel shows).
std::int32_t videoMemoryUsed();

// Every charge below returns false only when the budget is exceeded; GL_OUT_OF_MEMORY is
// then pending and the counter keeps the new value unless the operation says otherwise.

// The default framebuffer now takes `bytes` (replaces the previous charge).
bool setFramebufferBytes(std::int32_t bytes);

// ---- Buffers ----

// glBufferData's charge, before the host call: the buffer bound to `target` will hold
// `newSize` bytes. Only array, element-array, uniform and dispatch-indirect buffers
// count. A refused size is taken back, since the host buffer keeps its old one.
bool chargeBuffer(GLenum target, GLsizeiptr newSize);
// The same for buffer `name` of the current context, with the host already asked.
bool chargeBufferBytes(GLuint name, GLsizeiptr newSize);
// Gives back what buffer `name` of the current context was charged (at its deletion).
// Never fails.
void releaseBufferBytes(GLuint name);

// ---- Textures ----

// What the library knows about one texture's storage, to charge it.
struct TextureSizeRecord {
    GLuint name = 0;
    GLenum internalFormat = 0;                // as the application gave it, before any host mapping
    GLenum type = 0;                          // likewise; 0 for compressed images
    bool mipmapped = false;                   // levels above 0 exist; once set it stays set
    GLsizei width = 0, height = 0, depth = 0; // level 0; depth 1 for 2D and cube maps
    GLenum target = 0;                        // of the last image given
    std::int32_t accountedBytes = 0;          // what textureBytes holds for it now
};

// One context's texture records, searched from the oldest.
class TextureSizeRegistry {
  public:
    TextureSizeRecord *find(GLuint name);
    // Notes one image given for `name`, creating the record on first use. Format,
    // type and target are replaced; any level above 0 marks the texture mipmapped; the
    // size is taken only from level 0 (or from the first image of all).
    TextureSizeRecord &recordImage(GLuint name, GLenum target, GLint level, GLenum internalFormat,
                                   GLenum type, GLsizei width, GLsizei height, GLsizei depth);
    void remove(GLuint name);
    std::size_t size() const { return records.size(); }

  private:
    std::list<TextureSizeRecord> records; // appended at the tail
};

// Charges texture `name` of the current context from its record. `keep` 0 releases the
// texture's charge (deletion; never fails). Otherwise `growForMipmaps` 0 charges level 0
// (grown by mipmapGrowth once mipmapped), and non-zero grows a charge already made.
bool chargeTexture(GLuint name, GLsizei keep, GLint growForMipmaps);
// The same with the host already asked: `record` may be null (a texture without one) and
// `isTexture` is whether the host knows the name as a texture.
bool chargeTextureRecord(TextureSizeRecord *record, bool isTexture, GLsizei keep,
                         GLint growForMipmaps);
// The upload paths' step after a successful host call that specified an image of
// `level` for the texture bound to `target`: records it and charges it. Over the budget
// the texture is deleted, as the ES application must see, and false is returned.
bool textureSpecified(GLenum target, GLint level, GLenum internalFormat, GLenum type, GLsizei width,
                      GLsizei height, GLsizei depth);
// Charges texture `name` for a full mip chain once (glGenerateMipmap, framebuffer
// texture attachments) and marks it mipmapped; false (nothing marked) over the budget.
bool growTextureForMipmaps(GLuint name);

// ---- Renderbuffers ----

struct RenderbufferSizeRecord {
    GLuint name = 0;
    GLenum internalFormat = 0; // as the application gave it
    bool mipmapped = false;    // renderbuffers have no mipmaps; kept alike with textures
    GLsizei width = 0, height = 0;
    GLsizei samples = 0; // 1 for single-sampled storage
};

class RenderbufferSizeRegistry {
  public:
    RenderbufferSizeRecord *find(GLuint name);
    // Notes the storage of `name`, replacing everything an earlier record held.
    RenderbufferSizeRecord &recordStorage(GLuint name, GLenum internalFormat, GLsizei width,
                                          GLsizei height, GLsizei samples);
    void remove(GLuint name);
    std::size_t size() const { return records.size(); }

  private:
    std::list<RenderbufferSizeRecord> records;
};

// Renderbuffer `name` of the current context changes from its recorded storage to the
// given one (all zeros at its deletion, which never fails). The caller writes the
// record afterwards.
bool chargeRenderbuffer(GLuint name, GLenum internalFormat, GLsizei width, GLsizei height,
                        GLsizei samples);
// The same with the host already asked; `old` may be null.
bool chargeRenderbufferRecord(const RenderbufferSizeRecord *old, bool isRenderbuffer,
                              GLenum internalFormat, GLsizei width, GLsizei height,
                              GLsizei samples);

// ---- The current context's registries ----

// Null while no context has been made current.
TextureSizeRegistry *currentTextureSizes();
RenderbufferSizeRegistry *currentRenderbufferSizes();

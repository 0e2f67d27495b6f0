// The emulated video memory: byte counters for what the application allocates through
// the ES API, tested against the budget of the Gpu_Mem setting.
#include "framebuffer.h"

#include "context.h"
#include "entry.h"

#include <vector>

constinit VideoMemoryCounters videoMemory;

namespace {

enum class Counter { vertex, renderbuffer, texture, framebuffer };

struct CounterInfo {
    std::int32_t VideoMemoryCounters::*field;
    const char *negativeMessage;
};

// In the order of Counter. The texts are the GPU driver's own.
constexpr CounterInfo counterInfo[] = {
    {&VideoMemoryCounters::vertexBytes,
     "Unknown error: Emulator registered a negative amount of vertex memory used"},
    {&VideoMemoryCounters::renderbufferBytes,
     "Unknown error: Emulator registered a negative amount of render buffer memory used"},
    {&VideoMemoryCounters::textureBytes,
     "Unknown error: Emulator registered a negative amount of texture memory used"},
    {&VideoMemoryCounters::framebufferBytes,
     "Unknown error: Emulator registered a negative amount of memory used for "
     "front/back/depth/stencil buffers"},
};

constexpr char textureBudgetExceeded[] = "You have exceeded the maximum amount of memory "
                                         "allowed for the front/back/depth/stencil buffers.";

std::int32_t &counter(Counter which) {
    return videoMemory.*counterInfo[int(which)].field;
}

// The counters are 32-bit and wrap as the GPU's do; unsigned arithmetic keeps that
// defined.
std::int32_t wrappingSum(std::int64_t a, std::int64_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void add(Counter which, std::int64_t delta) {
    counter(which) = wrappingSum(counter(which), delta);
}

bool reportedNegative(Counter which) {
    if (counter(which) >= 0) return false;
    logMessage(counterInfo[int(which)].negativeMessage);
    return true;
}

// The budget test, after `changed` has moved. A negative counter is a bookkeeping fault:
// it is reported and the operation goes on.
bool withinBudget(Counter changed) {
    if (videoMemory.limitBytes == 0) return true;
    if (reportedNegative(changed)) return true;
    // Summed in 64 bits so that a large sum cannot wrap below the budget.
    const std::int64_t sum = std::int64_t(videoMemory.reserveBytes) + videoMemory.framebufferBytes +
                             videoMemory.textureBytes + videoMemory.renderbufferBytes +
                             videoMemory.vertexBytes;
    if (sum <= videoMemory.limitBytes) return true; // exactly full is allowed
    host.glGetError(); // a host error of the same moment gives way to this one
    esSetError(GL_OUT_OF_MEMORY);
    return false;
}

// A release only gives bytes back, so it never fails, however full the budget is; a
// counter it drives below zero is still reported.
void afterRelease(Counter changed) {
    if (videoMemory.limitBytes != 0) reportedNegative(changed);
}

// What each buffer has been charged, per context (the owner), so that a deletion gives
// back exactly that: buffers also filled through targets that are not counted must not
// take bytes they never added.
struct BufferCharge {
    const ContextRecord *owner;
    GLuint name;
    std::int32_t bytes;
};

constinit std::vector<BufferCharge> bufferCharges;

BufferCharge *findBufferCharge(GLuint name) {
    for (BufferCharge &charge : bufferCharges)
        if (charge.owner == currentRecord && charge.name == name) return &charge;
    return nullptr;
}

struct CountedBuffer {
    GLenum target, binding;
};

// The buffers the GPU counts as vertex memory.
constexpr CountedBuffer countedBuffers[] = {
    {GL_ARRAY_BUFFER, GL_ARRAY_BUFFER_BINDING},
    {GL_ELEMENT_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER_BINDING},
    {GL_UNIFORM_BUFFER, GL_UNIFORM_BUFFER_BINDING},
    {GL_DISPATCH_INDIRECT_BUFFER, GL_DISPATCH_INDIRECT_BUFFER_BINDING},
};

} // namespace

void setupVideoMemory(int gpuMemoryMiB) {
    videoMemory = {};
    // The setting is a registry DWORD: read unsigned, and a budget beyond what the 32-bit
    // counters can reach stops at their largest value instead of wrapping to 0 (no
    // budget) or below.
    videoMemory.limitBytes = clampToCounter(std::int64_t(std::uint32_t(gpuMemoryMiB)) << 20);
    bufferCharges.clear();
}

std::int32_t videoMemoryUsed() {
    return wrappingSum(wrappingSum(videoMemory.vertexBytes, videoMemory.renderbufferBytes),
                       wrappingSum(videoMemory.textureBytes, videoMemory.framebufferBytes));
}

bool setFramebufferBytes(std::int32_t bytes) {
    videoMemory.framebufferBytes = bytes;
    return withinBudget(Counter::framebuffer);
}

// ---- Buffers ----

bool chargeBuffer(GLenum target, GLsizeiptr newSize) {
    for (const CountedBuffer &counted : countedBuffers) {
        if (counted.target != target) continue;
        GLint name = 0;
        host.glGetIntegerv(counted.binding, &name);
        if (!host.glIsBuffer(GLuint(name))) return true;
        return chargeBufferBytes(GLuint(name), newSize);
    }
    return true;
}

bool chargeBufferBytes(GLuint name, GLsizeiptr newSize) {
    BufferCharge *charge = findBufferCharge(name);
    const std::int32_t before = charge ? charge->bytes : 0;
    const std::int32_t after = clampToCounter(newSize);
    add(Counter::vertex, std::int64_t(after) - before);
    if (!withinBudget(Counter::vertex)) {
        // The host buffer keeps its old size, and so does the counter.
        add(Counter::vertex, std::int64_t(before) - after);
        return false;
    }
    if (charge)
        charge->bytes = after;
    else if (after != 0)
        bufferCharges.push_back({currentRecord, name, after});
    return true;
}

void releaseBufferBytes(GLuint name) {
    BufferCharge *charge = findBufferCharge(name);
    if (!charge) return;
    add(Counter::vertex, -std::int64_t(charge->bytes));
    *charge = bufferCharges.back();
    bufferCharges.pop_back();
    afterRelease(Counter::vertex);
}

// ---- Textures ----

bool chargeTextureRecord(TextureSizeRecord *record, bool isTexture, GLsizei keep,
                         GLint growForMipmaps) {
    if (keep == 0) {
        // Deletion: whatever was charged goes back, never refused.
        if (record) {
            add(Counter::texture, -std::int64_t(record->accountedBytes));
            record->accountedBytes = 0;
        }
        return true;
    }
    if (isTexture && record) {
        const std::int32_t base = imageBytes(texBits(record->internalFormat, record->type),
                                             record->width, record->height, record->depth);
        std::int32_t size = record->accountedBytes;
        if (growForMipmaps == 0)
            size = record->mipmapped ? withMipmaps(base) : base;
        else if (record->accountedBytes != 0)
            size = withMipmaps(base); // mipmaps appear on a texture already charged
        add(Counter::texture, std::int64_t(size) - record->accountedBytes);
        record->accountedBytes = size;
    }
    if (withinBudget(Counter::texture)) return true;
    logMessage(textureBudgetExceeded);
    return false;
}

bool chargeTexture(GLuint name, GLsizei keep, GLint growForMipmaps) {
    TextureSizeRegistry *registry = currentTextureSizes();
    return chargeTextureRecord(registry ? registry->find(name) : nullptr, host.glIsTexture(name),
                               keep, growForMipmaps);
}

bool growTextureForMipmaps(GLuint name) {
    TextureSizeRegistry *registry = currentTextureSizes();
    TextureSizeRecord *record = registry ? registry->find(name) : nullptr;
    if (!record || record->mipmapped) return true;
    if (!chargeTextureRecord(record, host.glIsTexture(name), record->width, 1)) return false;
    record->mipmapped = true;
    return true;
}

// ---- Renderbuffers ----

bool chargeRenderbufferRecord(const RenderbufferSizeRecord *old, bool isRenderbuffer,
                              GLenum internalFormat, GLsizei width, GLsizei height,
                              GLsizei samples) {
    if (isRenderbuffer) {
        std::int32_t before = 0;
        if (old) {
            before = imageBytes(rbBits(old->internalFormat), old->width, old->height, old->samples);
            if (old->mipmapped) before = withMipmaps(before);
        }
        const std::int32_t after = imageBytes(rbBits(internalFormat), width, height, samples);
        add(Counter::renderbuffer, std::int64_t(after) - before);
    }
    // All zeros is the deletion, which only gives bytes back.
    if (internalFormat == 0 && width == 0 && height == 0 && samples == 0) {
        afterRelease(Counter::renderbuffer);
        return true;
    }
    return withinBudget(Counter::renderbuffer);
}

bool chargeRenderbuffer(GLuint name, GLenum internalFormat, GLsizei width, GLsizei height,
                        GLsizei samples) {
    RenderbufferSizeRegistry *registry = currentRenderbufferSizes();
    return chargeRenderbufferRecord(registry ? registry->find(name) : nullptr,
                                    host.glIsRenderbuffer(name), internalFormat, width, height,
                                    samples);
}

// The window's default framebuffer as the EGL library sees it: the hooks around each
// present and whole-window pixel blocks.
#include "context.h"

#include "entry.h"
#include "framebuffer.h"

#include <cstring>
#include <memory>

namespace {

void readPixels(int width, int height, void *destination) {
    if (width <= 0 || height <= 0) return;
    host.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
}

// The framebuffer bound at this moment, as the host describes it.
FramebufferFormat boundFramebufferFormat() {
    FramebufferFormat format;
    host.glGetIntegerv(GL_RED_BITS, &format.red);
    host.glGetIntegerv(GL_GREEN_BITS, &format.green);
    host.glGetIntegerv(GL_BLUE_BITS, &format.blue);
    host.glGetIntegerv(GL_ALPHA_BITS, &format.alpha);
    host.glGetIntegerv(GL_DEPTH_BITS, &format.depth);
    host.glGetIntegerv(GL_STENCIL_BITS, &format.stencil);
    host.glGetIntegerv(GL_SAMPLES, &format.samples);
    return format;
}

} // namespace

extern "C" {

// Before the present: the default framebuffer is charged to the video-memory budget (an
// overflow stays pending as GL_OUT_OF_MEMORY; the present goes on), and the glyph layout
// follows the window size.
ES_EXPORT void __esSwap0(int width, int height) {
    setFramebufferBytes(defaultFramebufferBytes(width, height, boundFramebufferFormat()));
    layoutGlyphs(builtInFont().glyphs, float(width), float(height), 1.5f);
}

// After the present: nothing to do.
ES_EXPORT void __esSwap1(int, int) {}

// Top row first, blue-green-red-alpha: the layout of a 32-bit GDI bitmap.
ES_EXPORT void __esReadBuffer(int width, int height, void *destination) {
    if (width <= 0 || height <= 0) return;
    const std::size_t rowBytes = std::size_t(width) * 4;
    const auto block = std::make_unique<unsigned char[]>(rowBytes * height);
    readPixels(width, height, block.get());
    auto *out = static_cast<unsigned char *>(destination);
    for (int row = 0; row < height; ++row) {
        const unsigned char *source = &block[rowBytes * row];
        unsigned char *target = out + rowBytes * (height - 1 - row);
        for (std::size_t i = 0; i < rowBytes; i += 4) {
            target[i] = source[i + 2];
            target[i + 1] = source[i + 1];
            target[i + 2] = source[i];
            target[i + 3] = source[i + 3];
        }
    }
}

// Bottom row first, red-green-blue-alpha.
ES_EXPORT void __esReadBufferNS(int width, int height, void *destination) {
    readPixels(width, height, destination);
}

ES_EXPORT void __esReadFrontBufferNS(int width, int height, void *destination) {
    GLint readBuffer = GL_BACK;
    host.glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    host.glReadBuffer(GL_FRONT);
    readPixels(width, height, destination);
    host.glReadBuffer(readBuffer);
}

// Replaces the whole window with `source` (bottom row first, red-green-blue-alpha).
ES_EXPORT void __esWriteBufferNS(int width, int height, const void *source) {
    host.glViewport(0, 0, width, height);
    host.glLoadIdentity();
    host.glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    host.glClear(GL_COLOR_BUFFER_BIT);
    host.glRasterPos3f(-1.0f, -1.0f, 0.0f);
    host.glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, source);
}

} // extern "C"

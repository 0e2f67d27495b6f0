// The ES library's per-context bookkeeping, the private interface the EGL library drives,
// and the on-screen text overlay.
#pragma once

#include <GLES3/gl31.h>

#include "framebuffer.h"
#include "shader.h"

#include <memory>
#include <set>
#include <vector>

// ---- Context records ----

// What the library keeps beside the host's state for one EGL context.
struct ContextRecord {
    void *key = nullptr; // the EGL (host) context handle, or null
    GLenum appAttribTypes[16];
    ShaderTable shaderTable;
    ProgramTable programTable;
    RenderbufferSizeRegistry renderbufferSizeRegistry; // sizes charged to video memory
    TextureSizeRegistry textureSizeRegistry;
    std::set<GLsync> knownSyncs;
};

// Every record, in creation order; never removed while the library is loaded.
const std::vector<std::unique_ptr<ContextRecord>> &contextRecords();
// The current record; null until the first make-current.
extern ContextRecord *currentRecord;

// Selects the record of `key`, creating it (and rebuilding the overlay) on first use.
void makeCurrentRecord(void *key);

// ---- Text overlay ----

// The built-in bitmap font: FontInfo (8 ints), glyph rows (8 ints each), luminance atlas.
struct OverlayFont {
    const int *info;
    const int (*glyphs)[8];
    const unsigned char *atlas;
};
const OverlayFont &builtInFont();

// Builds the overlay's host objects in the current host context.
void setupOverlay(float red, float green, float blue, float alpha, float scale,
                  const OverlayFont &font, float referenceWidth, float referenceHeight);
// Sizes the glyph quads for a window of width × height pixels.
void layoutGlyphs(const int (*glyphs)[8], float width, float height, float scale);
// Draws one line of text with its bottom-left at (x, y) in window fractions; the host
// state it touches is restored afterwards.
void drawOverlayText(const char *text, float x, float y);
void releaseOverlay();
// Characters the overlay's buffers hold now.
int overlayCapacity();

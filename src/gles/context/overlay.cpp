// The on-screen text overlay: one line of text drawn with the built-in bitmap font and
// a shader program of its own, straight through the host table.
#include "context.h"
#include "saved_state.h"

#include "entry.h"
#include "state.h"

#include <cstring>
#include <memory>

namespace {

constexpr char vertexShaderText[] = " attribute vec4 pos;\n"
                                    "   attribute vec4 txCoord;\n"
                                    "   uniform vec4 col;\n"
                                    "\n"
                                    "   varying vec4 texCoord0;\n"
                                    "   varying vec4 fontColor;\n"
                                    "void main()\n"
                                    "{\n"
                                    "    gl_Position = pos;\n"
                                    "    fontColor = col;\n"
                                    "    texCoord0 = txCoord;\n"
                                    "}\n";
// Colour times glyph coverage, with the coverage as alpha for blending over the frame.
constexpr char fragmentShaderText[] =
    " uniform sampler2D fontTex;\n"
    "   varying vec4 texCoord0;\n"
    "   varying vec4 fontColor;\n"
    "   void main()\n"
    "   {\n"
    "      vec4 temp = fontColor * texture2D(fontTex, texCoord0.xy);\n"
    "      temp.a = temp.r + temp.g + temp.b;\n"
    "      gl_FragColor = temp;\n"
    "   }\n";
// Pins the exact byte length of each shader source, so editing either text stops the build until
// these counts are changed to match.
static_assert(sizeof vertexShaderText - 1 == 209 && sizeof fragmentShaderText - 1 == 239);

// One character's placement, written by layoutGlyphs and read by drawOverlayText; an entry left
// all zero draws an empty quad and does not move the pen.
struct OverlayGlyph {
    float s0, t0, s1, t1; // atlas coordinates
    float x0, y0, x1, y1; // quad corners from the pen, normalised device units
    float advance;
};

// Each character is a quad of two triangles over four vertices.
constexpr GLushort quadIndices[6] = {0, 1, 3, 3, 0, 2};
constexpr int floatsPerQuad = 8;

// The single overlay shared by all contexts; setupOverlay rebuilds its host objects in whichever
// host context is current at that moment.
struct TextOverlay {
    OverlayGlyph glyphs[256];
    GLuint vertexShader, fragmentShader, program;
    GLuint fontTexture;
    float lineHeight, atlasWidth, atlasHeight;
    int glyphCount;
    GLint posLocation = -1, txCoordLocation;
    GLint fontTexLocation = -1, colLocation;
    int capacity;
    // Client-side staging for the vertex data; releaseOverlay treats their presence as the sign
    // that the overlay was built.
    std::unique_ptr<float[]> positions, texCoords;
    GLuint indexBuffer, positionBuffer, texCoordBuffer;
};

TextOverlay overlay;

// Doubles from the current capacity, or starts at the request when there is none: 128 asked for
// 300 goes to 256, then 512. Each growth rebuilds the whole index buffer and reallocates the
// vertex buffers and staging arrays without their old contents, which drawOverlayText rewrites on
// every call.
void ensureCapacity(int characters) {
    if (overlay.capacity >= characters) return;
    int capacity = overlay.capacity ? overlay.capacity : characters;
    while (capacity < characters) capacity *= 2;
    overlay.capacity = capacity;
    if (!overlay.indexBuffer) host.glGenBuffers(1, &overlay.indexBuffer);
    if (!overlay.positionBuffer) host.glGenBuffers(1, &overlay.positionBuffer);
    if (!overlay.texCoordBuffer) host.glGenBuffers(1, &overlay.texCoordBuffer);

    const auto indices = std::make_unique<GLushort[]>(capacity * 6);
    // Quad k uses vertices 4k to 4k+3, so quad 2 gets indices 8, 9, 11, 11, 8, 10.
    for (int i = 0; i < capacity * 6; ++i) indices[i] = GLushort(i / 6 * 4 + quadIndices[i % 6]);
    host.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlay.indexBuffer);
    host.glBufferData(GL_ELEMENT_ARRAY_BUFFER, capacity * 12, indices.get(), GL_STATIC_DRAW);
    host.glBindBuffer(GL_ARRAY_BUFFER, overlay.positionBuffer);
    host.glBufferData(GL_ARRAY_BUFFER, capacity * 32, nullptr, GL_DYNAMIC_DRAW);
    host.glBindBuffer(GL_ARRAY_BUFFER, overlay.texCoordBuffer);
    host.glBufferData(GL_ARRAY_BUFFER, capacity * 32, nullptr, GL_DYNAMIC_DRAW);
    overlay.positions = std::make_unique<float[]>(capacity * floatsPerQuad);
    overlay.texCoords = std::make_unique<float[]>(capacity * floatsPerQuad);
}

GLuint compile(GLenum kind, const char *text) {
    const GLuint shader = host.glCreateShader(kind);
    host.glShaderSource(shader, 1, &text, nullptr);
    host.glCompileShader(shader);
    return shader;
}

} // namespace

// Atlas coordinates are divided by the atlas size and quad sizes by the window size: a glyph 10
// texels wide on a 640-wide window at scale 1.5 spans 10/640 × 1.5 ≈ 0.023 device units. Before
// setupOverlay glyphCount is zero, so every glyph stays empty.
void layoutGlyphs(const int (*table)[8], float width, float height, float scale) {
    std::memset(overlay.glyphs, 0, sizeof overlay.glyphs);
    const float w = overlay.atlasWidth, h = overlay.atlasHeight, line = overlay.lineHeight;
    for (int i = 0; i < overlay.glyphCount; ++i) {
        const auto [code, x, y, gw, gh, xOffset, yOffset, xAdvance] = table[i];
        // Codes outside a byte have no slot and are dropped; a repeated code keeps its last entry.
        if (code < 0 || code > 255) continue;
        OverlayGlyph &g = overlay.glyphs[code];
        g.s0 = float(x) / w;
        // Atlas rows count from the top while t runs from the bottom: with h 256, y 10 and gh 20
        // the glyph spans t 226/256 to 246/256.
        g.t0 = (h - float(gh) - float(y)) / h;
        g.s1 = float(x + gw) / w;
        g.t1 = (h - float(y)) / h;
        g.x0 = float(xOffset) / width * scale;
        g.x1 = float(gw + xOffset) / width * scale;
        // yOffset is measured down from the top of the line, so the quad's bottom sits lineHeight
        // − yOffset − gh above the pen.
        g.y0 = (line - float(yOffset) - float(gh)) / height * scale;
        g.y1 = (line - float(yOffset)) / height * scale;
        g.advance = float(xAdvance) * scale / width;
    }
}

// Returns at once before setup or after an earlier release; otherwise it deletes the host objects
// and zeroes the fields, so the next setupOverlay starts from nothing.
void releaseOverlay() {
    if (!overlay.positions && !overlay.texCoords) return;
    host.glDeleteProgram(overlay.program);
    host.glDeleteShader(overlay.vertexShader);
    host.glDeleteShader(overlay.fragmentShader);
    host.glDeleteTextures(1, &overlay.fontTexture);
    host.glGetError();
    const GLuint buffers[3] = {overlay.indexBuffer, overlay.positionBuffer, overlay.texCoordBuffer};
    host.glDeleteBuffers(3, buffers);
    overlay.positions.reset();
    overlay.texCoords.reset();
    overlay.vertexShader = overlay.fragmentShader = overlay.program = overlay.fontTexture = 0;
    overlay.indexBuffer = overlay.positionBuffer = overlay.texCoordBuffer = 0;
    overlay.posLocation = overlay.txCoordLocation = 0;
    overlay.fontTexLocation = overlay.colLocation = 0;
    overlay.capacity = 0;
}

int overlayCapacity() {
    return overlay.capacity;
}

// Lays the glyphs out for a referenceWidth × referenceHeight window; that layout holds until
// layoutGlyphs is called again.
void setupOverlay(float red, float green, float blue, float alpha, float scale,
                  const OverlayFont &font, float referenceWidth, float referenceHeight) {
    host.glGetError();
    // Captured before anything is bound, so the program, texture and buffer bindings changed below
    // go back to the application's at the end.
    SavedGlState saved;
    saved.capture();
    releaseOverlay();
    host.glGetError();
    ensureCapacity(128);

    overlay.vertexShader = compile(GL_VERTEX_SHADER, vertexShaderText);
    overlay.fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentShaderText);
    overlay.program = host.glCreateProgram();
    host.glAttachShader(overlay.program, overlay.vertexShader);
    host.glAttachShader(overlay.program, overlay.fragmentShader);
    host.glLinkProgram(overlay.program);
    // A location binding takes effect only at the next link, hence the second glLinkProgram.
    host.glBindAttribLocation(overlay.program, 0, "pos");
    host.glLinkProgram(overlay.program);
    overlay.fontTexLocation = host.glGetUniformLocation(overlay.program, "fontTex");
    overlay.colLocation = host.glGetUniformLocation(overlay.program, "col");
    overlay.posLocation = host.glGetAttribLocation(overlay.program, "pos");
    overlay.txCoordLocation = host.glGetAttribLocation(overlay.program, "txCoord");
    host.glUseProgram(overlay.program);
    // The colour is stored in the program and kept for every later draw; the program must be in
    // use for glUniform4f to reach it.
    host.glUniform4f(overlay.colLocation, red, green, blue, alpha);

    // Font info entries 0 and 1 give the atlas size in texels, entry 4 the line height and entry 5
    // the number of glyph rows.
    overlay.atlasWidth = float(font.info[0]);
    overlay.atlasHeight = float(font.info[1]);
    overlay.lineHeight = float(font.info[4]);
    overlay.glyphCount = font.info[5];
    layoutGlyphs(font.glyphs, referenceWidth, referenceHeight, scale);

    host.glGenTextures(1, &overlay.fontTexture);
    host.glActiveTexture(GL_TEXTURE0);
    host.glBindTexture(GL_TEXTURE_2D, overlay.fontTexture);
    host.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    host.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    host.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    host.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // The atlas is uploaded only when info[2] is 1, one luminance byte per texel, which the
    // sampler returns as grey with alpha 1; otherwise the texture has no image.
    if (font.info[2] == 1)
        host.glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, font.info[0], font.info[1], 0,
                          GL_LUMINANCE, GL_UNSIGNED_BYTE, font.atlas);
    // This also rebinds the application's texture on unit 0, so the font texture stays bound only
    // while text is drawn.
    saved.restore();
}

void drawOverlayText(const char *text, float x, float y) {
    // Without its program the host would draw with the fixed-function pipeline.
    if (!overlay.program) return;
    SavedGlState saved;
    saved.capture();
    host.glUseProgram(overlay.program);
    host.glActiveTexture(GL_TEXTURE0);
    host.glBindTexture(GL_TEXTURE_2D, overlay.fontTexture);
    host.glEnable(GL_BLEND);
    host.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    host.glDisable(GL_CULL_FACE);
    host.glDisable(GL_SCISSOR_TEST);
    host.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    host.glDepthMask(GL_FALSE);
    host.glStencilMask(0);
    // These four, with the cull, scissor and blend settings above, are the seven capabilities that
    // SavedGlState restores.
    for (GLenum cap :
         {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE})
        host.glDisable(cap);

    const int length = text ? int(std::strlen(text)) : 0;
    // Null or empty text gives length 0, which grows nothing and draws no indices.
    ensureCapacity(length);
    float pen = 0.0f;
    // Converts window fractions to device coordinates: y 0.9, as the diagnostics log passes, gives
    // 0.8, and x 0 gives −1.
    const float ox = 2.0f * x - 1.0f, oy = 2.0f * y - 1.0f;
    for (int i = 0; i < length; ++i) {
        // Each byte is read as unsigned, so characters 128 to 255 use their own glyphs and not
        // negative slots.
        const OverlayGlyph &g = overlay.glyphs[static_cast<unsigned char>(text[i])];
        const float left = pen + g.x0 + ox, right = pen + g.x1 + ox;
        // The corner order bottom-left, top-left, bottom-right, top-right matches quadIndices,
        // whose triangles are 0-1-3 and 3-0-2.
        const float quad[8] = {left,  oy + g.y0, left,  oy + g.y1,
                               right, oy + g.y0, right, oy + g.y1};
        const float atlas[8] = {g.s0, g.t0, g.s0, g.t1, g.s1, g.t0, g.s1, g.t1};
        std::memcpy(&overlay.positions[i * floatsPerQuad], quad, sizeof quad);
        std::memcpy(&overlay.texCoords[i * floatsPerQuad], atlas, sizeof atlas);
        pen += g.advance;
    }
    const auto attach = [](GLuint buffer, GLint location, const float *data, int bytes) {
        host.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        host.glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
        if (location < 0) return; // a failed link: leave the application's arrays alone
        host.glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        host.glEnableVertexAttribArray(location);
        // One vertex per corner, whatever the application's instancing left here.
        if (hostSupportsGL33) host.glVertexAttribDivisor(location, 0);
    };
    // Only the first length quads are uploaded, at 32 bytes each; the rest of each buffer keeps
    // whatever an earlier draw left there.
    attach(overlay.positionBuffer, overlay.posLocation, overlay.positions.get(), length * 32);
    attach(overlay.texCoordBuffer, overlay.txCoordLocation, overlay.texCoords.get(), length * 32);
    host.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlay.indexBuffer);
    host.glDrawElements(GL_TRIANGLES, length * 6, GL_UNSIGNED_SHORT, nullptr);
    saved.restore();
}

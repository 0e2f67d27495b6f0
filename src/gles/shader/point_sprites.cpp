// Point sprites around point draws. ES points always have a shader-written size and
// gl_PointCoord; desktop GL needs point sprites and program point size switched on, and
// the translated gl_PointCoord reads texture coordinate 0, which coordinate replacement
// fills.
#include "shader.h"

#include "entry.h"

namespace {

// Compatibility-profile enums the ES headers lack.
constexpr GLenum pointSprite = 0x8861;
constexpr GLenum coordReplace = 0x8862;
constexpr GLenum vertexProgramPointSize = 0x8642;

void setPointSpriteState(bool on) {
    GLint program = 0;
    host.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const bool replaceCoordinates = getProgramRecord(static_cast<GLuint>(program)).usesPointCoord;
    GLint activeTexture = GL_TEXTURE0;
    host.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    host.glActiveTexture(GL_TEXTURE0);
    if (replaceCoordinates) host.glTexEnvi(pointSprite, coordReplace, on ? 1 : 0);
    if (on) {
        host.glEnable(pointSprite);
        host.glEnable(vertexProgramPointSize);
    } else {
        host.glDisable(pointSprite);
        host.glDisable(vertexProgramPointSize);
    }
    host.glActiveTexture(static_cast<GLenum>(activeTexture));
}

} // namespace

void beginPointDraw(std::uint32_t mode) {
    if (mode == GL_POINTS) setPointSpriteState(true);
}

void endPointDraw(std::uint32_t mode) {
    if (mode == GL_POINTS) setPointSpriteState(false);
}

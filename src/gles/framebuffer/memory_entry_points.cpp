// The entry points that allocate or free video memory without another home (buffer data,
// buffer and texture deletion, mipmap generation), and the charge step of the texture
// upload paths.
#include "framebuffer.h"

#include "entry.h"

#include <algorithm>

namespace {

struct TargetBinding {
    GLenum target, binding;
};

// Where the texture an image call writes to is bound.
constexpr TargetBinding imageTargets[] = {
    {GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D},
    {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_BINDING_CUBE_MAP},
    {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_BINDING_CUBE_MAP},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_BINDING_CUBE_MAP},
    {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_BINDING_CUBE_MAP},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_BINDING_CUBE_MAP},
    {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_BINDING_CUBE_MAP},
    {GL_TEXTURE_3D, GL_TEXTURE_BINDING_3D},
    {GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BINDING_2D_ARRAY},
};

// The targets glGenerateMipmap charges for.
constexpr TargetBinding mipmapTargets[] = {
    {GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D},
    {GL_TEXTURE_3D, GL_TEXTURE_BINDING_3D},
    {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP},
    {GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BINDING_2D_ARRAY},
};

constexpr GLenum bufferUsages[] = {
    GL_STREAM_DRAW, GL_STREAM_READ,  GL_STREAM_COPY,  GL_STATIC_DRAW,  GL_STATIC_READ,
    GL_STATIC_COPY, GL_DYNAMIC_DRAW, GL_DYNAMIC_READ, GL_DYNAMIC_COPY,
};

// Reads the texture bound for `target` into `name`; false for a target not in `table`.
template <std::size_t n>
bool boundTexture(const TargetBinding (&table)[n], GLenum target, GLuint &name) {
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&](const TargetBinding &t) { return t.target == target; });
    if (found == std::end(table)) return false;
    GLint bound = 0;
    host.glGetIntegerv(found->binding, &bound);
    name = GLuint(bound);
    return true;
}

} // namespace

bool textureSpecified(GLenum target, GLint level, GLenum internalFormat, GLenum type, GLsizei width,
                      GLsizei height, GLsizei depth) {
    GLuint name = 0;
    if (!boundTexture(imageTargets, target, name)) return true;
    if (TextureSizeRegistry *registry = currentTextureSizes())
        registry->recordImage(name, target, level, internalFormat, type, width, height, depth);
    // A zero width releases the charge only at level 0: an empty higher level leaves
    // level 0's storage where it is.
    if (chargeTexture(name, level == 0 ? width : 1, level)) return true;
    // Over the budget the application must find its texture gone; the deletion takes
    // the charge back off the counter.
    glDeleteTextures(1, &name);
    return false;
}

extern "C" {

ES_EXPORT void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void *data,
                                        GLenum usage) {
    // A call the host refuses anyway (negative size, unknown usage) changes nothing, so it
    // is not charged; the host records its error.
    const bool valid = size >= 0 && std::find(std::begin(bufferUsages), std::end(bufferUsages),
                                              usage) != std::end(bufferUsages);
    if (!valid || chargeBuffer(target, size)) host.glBufferData(target, size, data, usage);
    esCheckError("glBufferData");
}

ES_EXPORT void GL_APIENTRY glDeleteBuffers(GLsizei n, const GLuint *buffers) {
    if (n > 0 && buffers)
        for (GLsizei i = 0; i < n; ++i) releaseBufferBytes(buffers[i]);
    host.glDeleteBuffers(n, buffers);
    esCheckError("glDeleteBuffers");
}

ES_EXPORT void GL_APIENTRY glDeleteTextures(GLsizei n, const GLuint *textures) {
    if (n > 0 && textures) {
        TextureSizeRegistry *registry = currentTextureSizes();
        for (GLsizei i = 0; i < n; ++i) {
            if (textures[i] == 0) continue; // the default texture is never deleted
            chargeTexture(textures[i], 0, 0);
            if (registry) registry->remove(textures[i]);
        }
    }
    host.glDeleteTextures(n, textures);
    esCheckError("glDeleteTextures");
}

ES_EXPORT void GL_APIENTRY glGenerateMipmap(GLenum target) {
    // The mip chain is charged first; over the budget the host makes none.
    GLuint name = 0;
    if (!boundTexture(mipmapTargets, target, name) || growTextureForMipmaps(name))
        host.glGenerateMipmap(target);
    esCheckError("glGenerateMipmap");
}

} // extern "C"

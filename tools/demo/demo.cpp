// The demo: an ordinary ES 3.0 + EGL application that runs on the emulator. Textured,
// lit cubes turn over a gradient background, and the emulator's own text overlay shows
// the identity it presents and the video memory it has charged.
#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <GLES2/gl2ext_vantrel.h>

#include "native_window.h"
#include "png.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// ---- Options ----

struct Options {
    // Any positive count also turns off swap pacing in main and gives the run a last frame, which
    // is the only frame a screenshot can come from.
    int frames = 0; // 0: until the window is closed
    int width = 800, height = 500;
    bool visible = true;
    // Points into argv, so it stays valid for the whole run; it is used only when frames is
    // nonzero, since only then is there a last frame.
    const char *screenshot = nullptr;
};

// Prints to stderr and returns 2, which main returns as the exit status for any rejected command
// line.
int usage() {
    std::fprintf(stderr,
                 "usage: es-demo [--frames N] [--screenshot FILE.png] [--size WxH] [--hidden]\n"
                 "  --frames N           draw N frames, then exit (default: until the window\n"
                 "                       is closed or Escape is pressed)\n"
                 "  --screenshot FILE    write the last frame as a PNG file\n"
                 "  --size WxH           window size in pixels (default 800x500)\n"
                 "  --hidden             do not show the window\n");
    return 2;
}

// Walks argv left to right, and later repeats of an option overwrite earlier ones. An option that
// needs a value matches only when another argument follows, so a trailing "--frames" falls through
// to the final else and fails. Returns false on any unknown argument or out-of-range value.
bool parseOptions(int argc, char **argv, Options &options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--frames") && hasValue) {
            // atoi yields 0 for text that is not a number, so "--frames abc" is rejected by the
            // check below, as is a negative count.
            options.frames = std::atoi(argv[++i]);
            if (options.frames <= 0) return false;
        } else if (!std::strcmp(argv[i], "--screenshot") && hasValue) {
            options.screenshot = argv[++i];
        } else if (!std::strcmp(argv[i], "--size") && hasValue) {
            // Both numbers must be read and each must lie in 16..8192: "1280x720" passes, while
            // "10x10" and "800" are rejected.
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 ||
                options.width < 16 || options.height < 16 || options.width > 8192 ||
                options.height > 8192)
                return false;
        } else if (!std::strcmp(argv[i], "--hidden")) {
            options.visible = false;
        } else {
            return false;
        }
    }
    // A hidden window cannot be closed by anyone.
    if (!options.visible && !options.frames) options.frames = 120;
    return true;
}

// ---- Matrices (column-major, as GL reads them) ----

using Mat4 = std::array<float, 16>;
using Vec3 = std::array<float, 3>;

// Column-major, so elements 12..14 hold the translation, as translationScale fills them.
Mat4 identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Element (row, column) sits at column*4+row in each matrix. Applied to column vectors, a*b
// applies b first, so multiply(translation, rotation) rotates and then translates.
Mat4 multiply(const Mat4 &a, const Mat4 &b) {
    Mat4 r{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) r[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return r;
}

// GL-style frustum for a vertical field of view fovY in radians. It maps view-space z = -zNear to
// depth -1 and z = -zFar to +1, and m[11] = -1 copies -z into w for the perspective divide. With
// fovY 0.8, f = 1/tan(0.4) ≈ 2.365.
Mat4 perspective(float fovY, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovY / 2.0f);
    Mat4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1.0f;
    m[14] = 2.0f * zFar * zNear / (zNear - zFar);
    return m;
}

// Divides by the Euclidean length; a zero vector would divide by zero, so callers pass nonzero
// directions.
Vec3 normalize(Vec3 v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// Right-handed: cross(x axis, y axis) gives the z axis.
Vec3 cross(const Vec3 &a, const Vec3 &b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const Vec3 &a, const Vec3 &b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// f points from eye to target, s is the right vector and u the recomputed up, so the three form an
// orthonormal basis with the camera looking down -z. The last column moves the eye to the origin.
// up must not be parallel to the view direction, or cross(f, up) is zero.
Mat4 lookAt(const Vec3 &eye, const Vec3 &target, const Vec3 &up) {
    const Vec3 f = normalize({target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]});
    const Vec3 s = normalize(cross(f, up));
    const Vec3 u = cross(s, f);
    return {s[0], u[0], -f[0], 0, s[1],         u[1],         -f[1],       0,
            s[2], u[2], -f[2], 0, -dot(s, eye), -dot(u, eye), dot(f, eye), 1};
}

// Rotation by `angle` radians about the unit axis (x, y, z).
Mat4 rotation(float angle, Vec3 axis) {
    // The axis is normalized here, so any nonzero direction such as (0.3, 1, 0.2) works.
    const auto [x, y, z] = normalize(axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    // Rotation about an axis written column by column, each group of four being one column. It is
    // right-handed: a positive angle about +z takes +x to (cos, sin, 0), toward +y.
    return {t * x * x + c,
            t * x * y + s * z,
            t * x * z - s * y,
            0,
            t * x * y - s * z,
            t * y * y + c,
            t * y * z + s * x,
            0,
            t * x * z + s * y,
            t * y * z - s * x,
            t * z * z + c,
            0,
            0,
            0,
            0,
            1};
}

// Uniform scale on the diagonal plus translation, equal to translate × scale, so scaling happens
// before the move. Keeping the scale uniform is what lets the cube shader turn normals with
// mat3(model).
Mat4 translationScale(Vec3 position, float scale) {
    Mat4 m = identity();
    m[0] = m[5] = m[10] = scale;
    m[12] = position[0];
    m[13] = position[1];
    m[14] = position[2];
    return m;
}

// ---- Shaders ----

constexpr char backgroundVertexShader[] = R"(#version 300 es
layout(location = 0) in vec2 position;
out float height;
void main() {
    height = position.y * 0.5 + 0.5;
    gl_Position = vec4(position, 0.999, 1.0);
}
)";

// A vertical gradient only, so that each row of the background has one colour.
constexpr char backgroundFragmentShader[] = R"(#version 300 es
precision mediump float;
in float height;
out vec4 color;
void main() {
    vec3 bottom = vec3(0.03, 0.04, 0.09);
    vec3 top = vec3(0.16, 0.20, 0.38);
    color = vec4(mix(bottom, top, smoothstep(0.0, 1.0, height)), 1.0);
}
)";

// Attribute locations must match Scene::create: 0 to 2 are per vertex, 3 to 6 are the four
// model-matrix columns (a mat4 takes four locations), and 7 is the tint.
constexpr char cubeVertexShader[] = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;
// One cube per instance: its placement and its colour.
layout(location = 3) in mat4 model;
layout(location = 7) in vec3 tint;
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;
out vec3 albedoTint;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    // Rotation and uniform scale only, so the model matrix turns normals too.
    worldNormal = mat3(model) * normal;
    uv = texCoord;
    albedoTint = tint;
    gl_Position = viewProjection * world;
}
)";

// Blinn-Phong: a warm key light, a cool fill from below, ambient, white highlights.
constexpr char cubeFragmentShader[] = R"(#version 300 es
precision highp float;
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;
in vec3 albedoTint;
uniform sampler2D pattern;
uniform vec3 eye;
out vec4 color;
void main() {
    vec3 n = normalize(worldNormal);
    vec3 toEye = normalize(eye - worldPosition);
    vec3 key = normalize(vec3(-0.45, 0.75, 0.85));
    vec3 fill = normalize(vec3(0.6, -0.7, 0.3));
    vec3 albedo = texture(pattern, uv).rgb * albedoTint;
    float diffuse = max(dot(n, key), 0.0);
    float fillDiffuse = max(dot(n, fill), 0.0);
    float specular = diffuse > 0.0 ? pow(max(dot(n, normalize(key + toEye)), 0.0), 32.0) : 0.0;
    vec3 lit = albedo * (vec3(0.22, 0.22, 0.28) + diffuse * vec3(1.05, 1.0, 0.9) +
                         fillDiffuse * vec3(0.25, 0.35, 0.55)) +
               specular * vec3(0.8);
    color = vec4(min(lit, vec3(1.0)), 1.0);
}
)";

// Returns the shader name, or 0 after printing the info log (at most 2047 characters) and deleting
// the shader.
GLuint compileShader(GLenum kind, const char *source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[2048] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "es-demo: a %s shader did not compile:\n%s\n",
                     kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 if either stage fails to compile or the link fails. The shaders are deleted right
// after linking, but they stay attached, so they live on until the program is deleted.
GLuint linkProgram(const char *vertexSource, const char *fragmentSource) {
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vertex || !fragment) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = "";
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "es-demo: a program did not link:\n%s\n", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// ---- Geometry and texture ----

struct Vertex {
    // Interleaved layout: each field's offsetof is handed to glVertexAttribPointer with a stride
    // of sizeof(Vertex).
    float position[3];
    float normal[3];
    float texCoord[2];
};

// A unit cube, four vertices per face so that each face has its own normal and the
// whole texture.
void buildCube(std::vector<Vertex> &vertices, std::vector<GLushort> &indices) {
    // normal is the outward axis, and u and v span the face with u × v = normal. That makes each
    // face counter-clockwise seen from outside, which is the front face that culling in draw
    // keeps.
    struct Face {
        Vec3 normal, u, v;
    };
    constexpr Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face &face : faces) {
        // The index of this face's first vertex; the cube has 24 vertices in all, well within
        // GLushort.
        const auto base = GLushort(vertices.size());
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 picks s and bit 1 picks t, so corners 0 to 3 are (0,0), (1,0), (0,1) and
            // (1,1).
            const float s = corner & 1 ? 1.0f : 0.0f, t = corner & 2 ? 1.0f : 0.0f;
            Vertex vertex{};
            for (int i = 0; i < 3; ++i) {
                // The face centre lies half a unit along the normal, offset by ±0.5 along u and v,
                // so every coordinate is in [-0.5, 0.5]. For example, face +x, corner 3 gives
                // (0.5, 0.5, -0.5).
                vertex.position[i] =
                    0.5f * face.normal[i] + (s - 0.5f) * face.u[i] + (t - 0.5f) * face.v[i];
                vertex.normal[i] = face.normal[i];
            }
            vertex.texCoord[0] = s;
            vertex.texCoord[1] = t;
            vertices.push_back(vertex);
        }
        // Corners 0→1→3 and 0→3→2 are both counter-clockwise in (u, v), making 36 indices for the
        // cube.
        for (int i : {0, 1, 3, 0, 3, 2}) indices.push_back(GLushort(base + i));
    }
}

// A tiled pattern made in code: light and slate squares in a 4 × 4 checker, each with a
// soft highlight, between dark grout lines.
std::vector<std::uint8_t> makePattern(int size) {
    // RGBA8 with four bytes per texel, stored row by row from y = 0. size must be at least 4,
    // since tile = size / 4 is used as a divisor; with 256 each tile is 64 texels wide.
    std::vector<std::uint8_t> texels(std::size_t(size) * size * 4);
    const int tile = size / 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int tx = x % tile, ty = y % tile;
            // Tiles alternate by the parity of tile column plus tile row, which gives the 4 × 4
            // checker.
            const bool light = ((x / tile) + (y / tile)) % 2 == 0;
            // Offset in tile units from a point at (0.35, 0.65) of the tile to the texel centre.
            const float dx = (tx + 0.5f) / tile - 0.35f, dy = (ty + 0.5f) / tile - 0.65f;
            // glow falls from 1 at that point to 0.65 once the distance reaches 1/1.6 = 0.625
            // tile, and stays at 0.65 beyond it.
            const float glow = 1.0f - 0.35f * std::min(1.0f, std::sqrt(dx * dx + dy * dy) * 1.6f);
            float r = light ? 0.98f : 0.50f, g = light ? 0.96f : 0.56f, b = light ? 0.92f : 0.66f;
            r *= glow;
            g *= glow;
            b *= glow;
            // Distance to the nearest tile border. The two texels nearest each border become
            // grout, so the lines between tiles are 4 texels wide and those at the texture edge
            // are 2.
            const int edge = std::min(std::min(tx, tile - 1 - tx), std::min(ty, tile - 1 - ty));
            if (edge < 2) r = g = b = 0.12f; // grout
            std::uint8_t *texel = &texels[(std::size_t(y) * size + x) * 4];
            // Adding 0.5 rounds to nearest; every channel stays within [0, 1], so the cast cannot
            // overflow.
            texel[0] = std::uint8_t(r * 255.0f + 0.5f);
            texel[1] = std::uint8_t(g * 255.0f + 0.5f);
            texel[2] = std::uint8_t(b * 255.0f + 0.5f);
            texel[3] = 255;
        }
    }
    return texels;
}

// ---- The scene ----

constexpr int cubeCount = 5;

// The instance attributes read this layout directly: 16 floats of model, then 3 of tint, with a
// stride of sizeof(Instance).
struct Instance {
    Mat4 model;
    Vec3 tint;
};

// create must run once, with the context current, before draw. destroy then releases every name
// create made; GL ignores the zero names of a Scene that was never created.
struct Scene {
    GLuint backgroundProgram = 0, cubeProgram = 0;
    GLuint backgroundArray = 0, cubeArray = 0;
    GLuint buffers[4] = {}; // background quad, cube vertices, cube indices, instances
    GLuint texture = 0;
    // These are -1 if the uniform is absent, and GL silently ignores uniform calls made with that
    // location.
    GLint viewProjectionLocation = -1, eyeLocation = -1;
    // Set from buildCube's output: 36.
    GLsizei indexCount = 0;

    bool create();
    void draw(float time, int width, int height) const;
    void destroy();
};

// Returns false at the first failed program, or at the end if any GL error was raised during
// setup. It leaves the cube program in use.
bool Scene::create() {
    backgroundProgram = linkProgram(backgroundVertexShader, backgroundFragmentShader);
    cubeProgram = linkProgram(cubeVertexShader, cubeFragmentShader);
    if (!backgroundProgram || !cubeProgram) return false;
    viewProjectionLocation = glGetUniformLocation(cubeProgram, "viewProjection");
    eyeLocation = glGetUniformLocation(cubeProgram, "eye");
    glUseProgram(cubeProgram);
    // The sampler reads texture unit 0, the unit the texture is bound to below and again in draw.
    glUniform1i(glGetUniformLocation(cubeProgram, "pattern"), 0);

    glGenBuffers(4, buffers);
    glGenVertexArrays(1, &backgroundArray);
    glGenVertexArrays(1, &cubeArray);

    // A full-screen quad in clip space, drawn as a triangle strip.
    const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindVertexArray(backgroundArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    // The pointer records whichever buffer is bound to GL_ARRAY_BUFFER at this moment into the
    // bound vertex array, so the bind must come first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);

    std::vector<Vertex> vertices;
    std::vector<GLushort> indices;
    buildCube(vertices, indices);
    indexCount = GLsizei(indices.size());
    glBindVertexArray(cubeArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // With a buffer bound, the pointer argument carries a byte offset into that buffer.
    const auto offset = [](std::size_t bytes) { return reinterpret_cast<const void *>(bytes); };
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          offset(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          offset(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          offset(offsetof(Vertex, texCoord)));
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    // The element buffer binding is stored in cubeArray itself, so draw only has to bind the
    // array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    // The instance attributes advance once per cube: four columns of the model matrix,
    // then the tint.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[3]);
    // Storage for every instance, allocated without data; draw refills it each frame.
    glBufferData(GL_ARRAY_BUFFER, cubeCount * sizeof(Instance), nullptr, GL_DYNAMIC_DRAW);
    for (GLuint column = 0; column < 4; ++column) {
        // Column c starts 16·c bytes into Instance (column 2 at byte 32), matching the
        // column-major Mat4 that the shader's mat4 reads.
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              offset(offsetof(Instance, model) + column * 4 * sizeof(float)));
        // A divisor of 1 advances the attribute once per instance rather than once per vertex.
        glVertexAttribDivisor(3 + column, 1);
        glEnableVertexAttribArray(3 + column);
    }
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          offset(offsetof(Instance, tint)));
    glVertexAttribDivisor(7, 1);
    glEnableVertexAttribArray(7);
    // Unbinding keeps later buffer binds from changing either vertex array.
    glBindVertexArray(0);

    constexpr int patternSize = 256;
    const std::vector<std::uint8_t> pattern = makePattern(patternSize);
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, patternSize, patternSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pattern.data());
    // The mipmapped minifying filter below needs the full chain; without it the texture would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Each face samples only texture coordinates 0..1, so clamping keeps linear filtering at the
    // edges from blending in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One check covers every call above, because GL keeps a raised error until it is read.
    return glGetError() == GL_NO_ERROR;
}

// Draws the background first and then every cube in one instanced call. time alone drives all the
// motion, so equal times give equal images.
void Scene::draw(float time, int width, int height) const {
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // With the test off, the background neither tests nor writes depth, so the cubes meet a
    // freshly cleared depth buffer.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(backgroundProgram);
    glBindVertexArray(backgroundArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    const Vec3 eye = {0.0f, 1.5f, 5.2f};
    // Projection times view, so the view applies first. The aspect ratio comes from the current
    // surface size, which keeps the cubes square after a resize.
    const Mat4 viewProjection =
        multiply(perspective(0.8f, float(width) / float(height), 0.1f, 50.0f),
                 lookAt(eye, {0.0f, -0.1f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    Instance instances[cubeCount];
    // The central cube: tilted 0.6 rad about x, spun about a slanted axis, then scaled by 1.35 at
    // the origin.
    instances[0] = {multiply(translationScale({0, 0, 0}, 1.35f),
                             multiply(rotation(time * 0.9f, {0.3f, 1.0f, 0.2f}),
                                      rotation(0.6f, {1.0f, 0.0f, 0.0f}))),
                    {1.0f, 0.72f, 0.42f}};
    const Vec3 tints[cubeCount - 1] = {
        {0.35f, 0.85f, 0.85f}, {1.0f, 0.48f, 0.62f}, {0.62f, 0.92f, 0.38f}, {0.55f, 0.65f, 1.0f}};
    for (int i = 1; i < cubeCount; ++i) {
        // The four small cubes sit a quarter turn apart (1.5708 ≈ π/2) on a circle of radius 2.1
        // and orbit at 0.7 rad/s. Each bobs ±0.35 in y with its own phase.
        const float angle = time * 0.7f + float(i - 1) * 1.5708f;
        const Vec3 position = {2.1f * std::cos(angle), 0.35f * std::sin(time * 1.6f + float(i)),
                               2.1f * std::sin(angle)};
        // Scaled to 0.5 after rotating; the axis's z component grows with i, so each small cube
        // tumbles differently.
        instances[i] = {multiply(translationScale(position, 0.5f),
                                 rotation(time * 1.8f + float(i), {1.0f, 0.6f, float(i) * 0.3f})),
                        tints[i - 1]};
    }
    glUseProgram(cubeProgram);
    glUniformMatrix4fv(viewProjectionLocation, 1, GL_FALSE, viewProjection.data());
    glUniform3f(eyeLocation, eye[0], eye[1], eye[2]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(cubeArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[3]);
    // Overwrites the whole instance buffer before the draw that reads it.
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof instances, instances);
    // Draws indexCount indices for each of the cubeCount instances, with the instance attributes
    // stepping once per cube.
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr, cubeCount);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
}

// Needs the scene's context to be current; main calls this before releasing the context.
void Scene::destroy() {
    glDeleteTextures(1, &texture);
    glDeleteBuffers(4, buffers);
    glDeleteVertexArrays(1, &backgroundArray);
    glDeleteVertexArrays(1, &cubeArray);
    glDeleteProgram(backgroundProgram);
    glDeleteProgram(cubeProgram);
}

// ---- Screenshot ----

// The back buffer, read before the swap (after it, its contents are undefined), turned
// top row first and without alpha.
bool writeScreenshot(const char *path, int width, int height) {
    // RGBA with unsigned bytes is the read format every ES implementation must accept.
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    // Rows are read tightly packed, width·4 bytes each, as the indexing below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // GL returns the bottom row first, so output row y takes source row height-1-y; with a
        // height of 500, row 0 comes from row 499.
        const std::uint8_t *source = &rgba[std::size_t(height - 1 - y) * width * 4];
        std::uint8_t *target = &rgb[std::size_t(y) * width * 3];
        // Copies R, G and B of each pixel and drops alpha.
        for (int x = 0; x < width; ++x) std::memcpy(target + x * 3, source + x * 4, 3);
    }
    return png::writeRgb(path, rgb.data(), width, height);
}

// ---- The text overlay ----

// Two lines in the top-left corner, drawn by the emulator itself.
void drawOverlay(const char *renderer, int height) {
    int bytes = 0;
    // Queried every frame, so the second line follows the current charge.
    ZORBEmuVideoMemoryUsed(&bytes);
    char memory[64];
    // The byte count shown in MiB: 3,145,728 bytes reads "3.00 MiB".
    std::snprintf(memory, sizeof memory, "Video memory: %.2f MiB",
                  double(bytes) / (1024.0 * 1024.0));
    // Positions are fractions of the surface, with x from the left and y running up to 1 at the
    // top. The first line sits 30 pixels below the top, the second 52: on a 500-pixel surface that
    // is y 0.94 and 0.896.
    constexpr float linePixels = 22.0f, marginPixels = 8.0f;
    const float h = float(height);
    ZORBEmuDrawOverlayText(renderer, 0.015f, 1.0f - (marginPixels + linePixels) / h);
    ZORBEmuDrawOverlayText(memory, 0.015f, 1.0f - (marginPixels + 2.0f * linePixels) / h);
}

} // namespace

// The steps run in order: EGL display, config, a native window for that config, surface and
// context, then the scene. Teardown runs in reverse.
int main(int argc, char **argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return usage();

    demo::NativeWindow native;
    if (!native.openDisplay()) {
        std::fprintf(stderr, "es-demo: no display (is DISPLAY set?)\n");
        return 1;
    }
    const EGLDisplay display = eglGetDisplay(native.display());
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        std::fprintf(stderr, "es-demo: eglInitialize failed (0x%04X)\n", eglGetError());
        return 1;
    }
    // Alpha size and sample count are left open, and only the first matching config is taken; the
    // 24-bit depth serves the cube depth test.
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                             EGL_RED_SIZE,     8,
                             EGL_GREEN_SIZE,   8,
                             EGL_BLUE_SIZE,    8,
                             EGL_DEPTH_SIZE,   24,
                             EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &configCount) || configCount < 1) {
        std::fprintf(stderr, "es-demo: no EGL config with 8-bit colour and a depth buffer\n");
        return 1;
    }
    demo::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.visible = options.visible;
    windowOptions.title = "ES Emulator demo";
    // Made after the config is chosen, so that the window can match it.
    if (!native.create(display, config, windowOptions)) {
        std::fprintf(stderr, "es-demo: could not create a window\n");
        return 1;
    }
    const EGLSurface surface = eglCreateWindowSurface(display, config, native.window(), nullptr);
    // Asks for an ES 3 context, which the version 300 es shaders need.
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        std::fprintf(stderr, "es-demo: could not set up the window surface and context (0x%04X)\n",
                     eglGetError());
        return 1;
    }
    // Paced by the display when there is no frame count to get through.
    eglSwapInterval(display, options.frames ? 0 : 1);

    // Kept for the overlay, which shows it every frame.
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    std::printf("EGL %d.%d, %s\n", major, minor, eglQueryString(display, EGL_VENDOR));
    std::printf("GL_VENDOR:   %s\n", reinterpret_cast<const char *>(glGetString(GL_VENDOR)));
    std::printf("GL_RENDERER: %s\n", renderer);
    std::printf("GL_VERSION:  %s\n", reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    std::printf("GL_SHADING_LANGUAGE_VERSION: %s\n",
                reinterpret_cast<const char *>(glGetString(GL_SHADING_LANGUAGE_VERSION)));
    std::fflush(stdout);

    Scene scene;
    if (!scene.create()) {
        std::fprintf(stderr, "es-demo: could not build the scene\n");
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    // Set after scene setup, so the final rate counts only the loop.
    const auto start = Clock::now();
    // About 60 frames per second.
    constexpr auto framePeriod = std::chrono::microseconds(16667);
    auto nextFrame = start;
    int status = 0, frame = 0;
    int width = options.width, height = options.height;
    // Without a count, the loop runs until processEvents reports a close. frame then holds the
    // number of frames completed.
    for (; !options.frames || frame < options.frames; ++frame) {
        if (!native.processEvents()) break;
        // The size is read from the surface every frame, so a resized window is drawn, and
        // captured, at its new size.
        eglQuerySurface(display, surface, EGL_WIDTH, &width);
        eglQuerySurface(display, surface, EGL_HEIGHT, &height);
        // The animation runs at 60 steps a second, so a given frame always looks the same;
        // it starts where the big cube shows its lit faces.
        scene.draw(1.5f + float(frame) / 60.0f, width, height);
        drawOverlay(renderer, height);
        // Only a fixed count has a last frame.
        const bool last = options.frames && frame + 1 == options.frames;
        if (last && options.screenshot) {
            // Read before the swap, while the back buffer still holds this frame.
            if (writeScreenshot(options.screenshot, width, height)) {
                std::printf("Wrote %s (%dx%d)\n", options.screenshot, width, height);
            } else {
                std::fprintf(stderr, "es-demo: could not write %s\n", options.screenshot);
                status = 1;
            }
        }
        // Checked before the swap, so a frame that raised a GL error is never presented.
        if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
            std::fprintf(stderr, "es-demo: GL error 0x%04X in frame %d\n", error, frame);
            status = 1;
            break;
        }
        if (!eglSwapBuffers(display, surface)) {
            std::fprintf(stderr, "es-demo: eglSwapBuffers failed (0x%04X)\n", eglGetError());
            status = 1;
            break;
        }
        if (!options.frames) {
            // Where the swap does not wait for the display, keep the pace anyway.
            nextFrame += framePeriod;
            const auto now = Clock::now();
            if (nextFrame > now)
                std::this_thread::sleep_for(nextFrame - now);
            else
                nextFrame = now;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    int bytes = 0;
    ZORBEmuVideoMemoryUsed(&bytes);
    std::printf("Drew %d frames in %.2f s (%.0f frames/s); video memory in use: %d bytes\n", frame,
                seconds, seconds > 0.0 ? frame / seconds : 0.0, bytes);

    // Deleted while the context is still current.
    scene.destroy();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglDestroySurface(display, surface);
    eglTerminate(display);
    // The native window goes last, after the EGL surface on it is gone.
    native.destroy();
    return status;
}

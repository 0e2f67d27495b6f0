// Video-memory accounting through the entry points on the real host: buffer data and
// deletion, texture uploads with mipmaps, the budget with its error and log lines, the
// default framebuffer charged at each present, and what the control panel reads.
#include "../support/es_host_test.h"
#include "context.h"
#include "framebuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {
// Library entry points declared here by hand with C linkage: make a context current, present at a
// size, and report the total bytes used.
bool __esMakeCurrent(void *context);
void __esSwap0(int width, int height);
void ZORBEmuVideoMemoryUsed(int *bytes);
}

namespace {

// 0x100000 is 1048576 bytes, one mebibyte.
constexpr std::int32_t MiB = 0x100000;

// The exact line the budget check logs before the GL_OUT_OF_MEMORY line when a texture charge is
// refused.
const std::string textureOverBudget =
    "ES Emulator error: You have exceeded the maximum amount of memory allowed for the "
    "front/back/depth/stencil buffers.\n";

int usedMemory() {
    // Starts at -1 so that an output the library never wrote is visible in the result.
    int bytes = -1;
    ZORBEmuVideoMemoryUsed(&bytes);
    return bytes;
}

GLint hostInteger(GLenum pname) {
    GLint value = 0;
    // Queries the host table directly, not through the library, to see the host's own state.
    host.glGetIntegerv(pname, &value);
    return value;
}

GLint levelWidth(GLenum target, GLint level) {
    GLint width = 0;
    // A width of 0 means the host has no image at that level.
    host.glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

GLint bufferSize(GLenum target) {
    GLint size = -1;
    host.glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

// Each test makes a context current, using a fixed non-null handle, and calls setupVideoMemory(0),
// which tests elsewhere treat as no budget. The argument is the budget in MiB, and a budget of 1
// is already filled by the 1 MiB reserve.
class VideoMemoryHost : public testsupport::EsHostTest {
  protected:
    void SetUp() override {
        EsHostTest::SetUp();
        ASSERT_TRUE(__esMakeCurrent(reinterpret_cast<void *>(std::uintptr_t(0x5E0))));
        setupVideoMemory(0);
    }
    void TearDown() override { setupVideoMemory(0); }

    // An RGBA image of `level` for the texture bound to 2D, as the upload path gives it to
    // the host and then to the accounting.
    static bool upload2D(GLint level, GLsizei width, GLsizei height) {
        // The host defines the level first and textureSpecified then charges it. A false result
        // means the charge was refused, and in that case the texture is deleted.
        host.glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, width, height, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, nullptr);
        return textureSpecified(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, width, height, 1);
    }
    static GLuint boundNewTexture(GLenum target) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(target, name);
        return name;
    }
    static GLuint boundNewBuffer(GLenum target) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        glBindBuffer(target, name);
        return name;
    }
};

// ---- Textures ----

TEST_F(VideoMemoryHost, TextureWithGeneratedMipmaps) {
    const GLuint texture = boundNewTexture(GL_TEXTURE_2D);
    ASSERT_TRUE(upload2D(0, 256, 256));
    // 256 x 256 x 4 bytes of RGBA = 262144.
    EXPECT_EQ(videoMemory.textureBytes, 262144);
    EXPECT_EQ(usedMemory(), 262144);

    glGenerateMipmap(GL_TEXTURE_2D);
    EXPECT_EQ(videoMemory.textureBytes, 351272) << "262144 x 1.34, truncated";
    EXPECT_EQ(levelWidth(GL_TEXTURE_2D, 1), 128) << "the host made the mipmaps";
    TextureSizeRecord *record = currentTextureSizes()->find(texture);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->mipmapped);
    glGenerateMipmap(GL_TEXTURE_2D); // charged once only
    EXPECT_EQ(videoMemory.textureBytes, 351272);

    // A smaller level 0 lowers the charge by the difference (still mipmapped).
    ASSERT_TRUE(upload2D(0, 128, 128));
    // 128 x 128 x 4 = 65536, and 65536 x 1.34 = 87818.24, truncated to 87818.
    EXPECT_EQ(videoMemory.textureBytes, 87818);

    glDeleteTextures(1, &texture);
    EXPECT_EQ(videoMemory.textureBytes, 0);
    // Deletion also drops the texture's size record.
    EXPECT_EQ(currentTextureSizes()->find(texture), nullptr);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// The expected charge follows each upload in turn. Only level 0 sets the base size, and any level
// above zero, even one uploaded first, makes later level-0 charges use the 1.34 factor.
TEST_F(VideoMemoryHost, LevelsAboveZero) {
    const struct {
        GLint level;
        GLsizei size;
        std::int32_t textureBytes;
    } steps[] = {
        {1, 32, 0},     // before level 0 nothing is charged
        {0, 64, 21954}, // level 0, already mipmapped: 16384 x 1.34
        {2, 16, 21954}, // grows nothing further
        {3, 0, 21954},  // an empty level leaves level 0's charge
        {0, 32, 5488},  // 4096 x 1.34
        {0, 0, 0},      // an empty level 0 frees the texture's charge
    };
    const GLuint texture = boundNewTexture(GL_TEXTURE_2D);
    for (const auto &s : steps) {
        EXPECT_TRUE(upload2D(s.level, s.size, s.size)) << s.level << " " << s.size;
        EXPECT_EQ(videoMemory.textureBytes, s.textureBytes) << s.level << " " << s.size;
    }
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(VideoMemoryHost, EachTextureTargetFindsItsBinding) {
    const struct {
        GLenum target;
        GLsizei depth;
        std::int32_t bytes, mipmapped;
    } cases[] = {
        {GL_TEXTURE_CUBE_MAP, 1, 1024, 1372}, // one face's size, as the GPU counts it
        {GL_TEXTURE_3D, 4, 4096, 5488},
        {GL_TEXTURE_2D_ARRAY, 2, 2048, 2744},
    };
    for (const auto &c : cases) {
        // Resets the counters for each case, so one case's charges cannot leak into the next.
        setupVideoMemory(0);
        const GLuint texture = boundNewTexture(c.target);
        if (c.target == GL_TEXTURE_CUBE_MAP) {
            // Six faces are each specified, yet the expected total is 1024, one face's size: each
            // face's charge replaces the last one instead of adding to it.
            for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X;
                 face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face) {
                host.glTexImage2D(face, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                EXPECT_TRUE(textureSpecified(face, 0, GL_RGBA, GL_UNSIGNED_BYTE, 16, 16, 1));
            }
        } else {
            host.glTexImage3D(c.target, 0, GL_RGBA8, 16, 16, c.depth, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                              nullptr);
            EXPECT_TRUE(textureSpecified(c.target, 0, GL_RGBA8, GL_UNSIGNED_BYTE, 16, 16, c.depth));
        }
        EXPECT_EQ(videoMemory.textureBytes, c.bytes) << std::hex << c.target;
        glGenerateMipmap(c.target);
        EXPECT_EQ(videoMemory.textureBytes, c.mipmapped) << std::hex << c.target;
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << std::hex << c.target;
        glDeleteTextures(1, &texture);
        EXPECT_EQ(videoMemory.textureBytes, 0) << std::hex << c.target;
    }
}

// The upload is refused even for a 1 x 1 texture, because any byte exceeds a budget of 1 MiB that
// the reserve already fills. The refusal deletes the texture through glDeleteTextures, so the log
// shows the budget line and then that entry point's error line.
TEST_F(VideoMemoryHost, TextureOverTheBudgetIsDeleted) {
    setupVideoMemory(1); // the 1 MiB reserve already fills the budget
    const GLuint texture = boundNewTexture(GL_TEXTURE_2D);
    const std::string text = logged([&] { EXPECT_FALSE(upload2D(0, 1, 1)); });
    EXPECT_EQ(text, textureOverBudget + errorLine("GL_OUT_OF_MEMORY", "glDeleteTextures"));
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
    EXPECT_FALSE(host.glIsTexture(texture)) << "the application finds its texture gone";
    EXPECT_EQ(videoMemory.textureBytes, 0) << "the deletion took the charge back";
    EXPECT_EQ(currentTextureSizes()->find(texture), nullptr);
}

TEST_F(VideoMemoryHost, MipmapsOverTheBudgetAreNotMade) {
    setupVideoMemory(2);
    const GLuint texture = boundNewTexture(GL_TEXTURE_2D);
    // 512 x 512 x 4 = 1048576 bytes, plus the 1 MiB reserve, equals the 2 MiB budget.
    ASSERT_TRUE(upload2D(0, 512, 512)); // exactly fills the budget with the reserve
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    // Mipmaps would add 34% to the charge, so the sum would exceed the budget; the call is refused
    // before the host is asked.
    const std::string text = logged([] { glGenerateMipmap(GL_TEXTURE_2D); });
    EXPECT_EQ(text, textureOverBudget + errorLine("GL_OUT_OF_MEMORY", "glGenerateMipmap"));
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
    EXPECT_EQ(levelWidth(GL_TEXTURE_2D, 1), 0) << "the host made no mipmaps";
    // The flag stays false, so the texture's charge still uses a factor of 1.
    EXPECT_FALSE(currentTextureSizes()->find(texture)->mipmapped);
    // Deleting never fails, with the sum still above the budget.
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(videoMemory.textureBytes, 0);
}

// ---- Buffers ----

TEST_F(VideoMemoryHost, BufferDataCountsTheVertexTargets) {
    // Only the first four targets add to vertexBytes. For every target the host still stores the
    // data, as bufferSize shows.
    const struct {
        GLenum target;
        bool counted;
    } cases[] = {
        {GL_ARRAY_BUFFER, true},
        {GL_ELEMENT_ARRAY_BUFFER, true},
        {GL_UNIFORM_BUFFER, true},
        {GL_DISPATCH_INDIRECT_BUFFER, true},
        {GL_PIXEL_UNPACK_BUFFER, false},
        {GL_COPY_WRITE_BUFFER, false},
        {GL_TRANSFORM_FEEDBACK_BUFFER, false},
        {GL_SHADER_STORAGE_BUFFER, false},
    };
    setupVideoMemory(64); // a budget, so that a negative counter would be reported
    for (const auto &c : cases) {
        const GLuint buffer = boundNewBuffer(c.target);
        const std::string text = logged([&] {
            glBufferData(c.target, 1000, nullptr, GL_STATIC_DRAW);
            EXPECT_EQ(videoMemory.vertexBytes, c.counted ? 1000 : 0) << std::hex << c.target;
            // A second glBufferData replaces the buffer's earlier charge, so the count is 400, not
            // 1400.
            glBufferData(c.target, 400, nullptr, GL_DYNAMIC_DRAW);
            EXPECT_EQ(videoMemory.vertexBytes, c.counted ? 400 : 0) << std::hex << c.target;
            EXPECT_EQ(bufferSize(c.target), 400);
            glDeleteBuffers(1, &buffer);
        });
        EXPECT_EQ(videoMemory.vertexBytes, 0) << std::hex << c.target;
        // An empty log shows that deleting an uncounted buffer never drove the counter below zero.
        EXPECT_EQ(text, "") << std::hex << c.target;
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << std::hex << c.target;
    }
}

TEST_F(VideoMemoryHost, BufferFilledThroughSeveralTargets) {
    setupVideoMemory(64);
    const GLuint buffer = boundNewBuffer(GL_PIXEL_UNPACK_BUFFER);
    // The 5000 bytes go through an uncounted target, so only the later 150 are charged.
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 5000, nullptr, GL_STREAM_DRAW); // not counted
    // Unbinding at the host directly frees the name to be bound to GL_ARRAY_BUFFER next.
    host.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 150, nullptr, GL_STATIC_DRAW);
    EXPECT_EQ(videoMemory.vertexBytes, 150);
    // The deletion gives back what was counted, not the host's size of it.
    const std::string text = logged([&] { glDeleteBuffers(1, &buffer); });
    EXPECT_EQ(text, "");
    EXPECT_EQ(videoMemory.vertexBytes, 0);
}

// Deleting one buffer leaves the other targets' bindings in place. A count of 0 is accepted and a
// count of -1 gives GL_INVALID_VALUE.
TEST_F(VideoMemoryHost, BufferDeletionLeavesTheBindings) {
    const GLuint a = boundNewBuffer(GL_ARRAY_BUFFER);
    const GLuint b = boundNewBuffer(GL_ELEMENT_ARRAY_BUFFER);
    GLuint c = boundNewBuffer(GL_COPY_READ_BUFFER);
    glBufferData(GL_COPY_READ_BUFFER, 16, nullptr, GL_STATIC_DRAW);
    glDeleteBuffers(1, &c);
    EXPECT_EQ(GLuint(hostInteger(GL_ARRAY_BUFFER_BINDING)), a);
    EXPECT_EQ(GLuint(hostInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING)), b);
    glDeleteBuffers(0, nullptr);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glDeleteBuffers(-1, nullptr);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    const GLuint both[] = {a, b};
    glDeleteBuffers(2, both);
}

TEST_F(VideoMemoryHost, RefusedBufferDataIsNotCharged) {
    const GLuint buffer = boundNewBuffer(GL_ARRAY_BUFFER);
    glBufferData(GL_ARRAY_BUFFER, 100, nullptr, GL_STATIC_DRAW);
    const struct {
        GLenum target;
        GLsizeiptr size;
        GLenum usage;
        GLenum error;
    } cases[] = {
        {GL_ARRAY_BUFFER, -1, GL_STATIC_DRAW, GL_INVALID_VALUE},
        {GL_ARRAY_BUFFER, 64, 0x1234, GL_INVALID_ENUM},
        {GL_ELEMENT_ARRAY_BUFFER, 64, GL_STATIC_DRAW, GL_INVALID_OPERATION}, // none bound
    };
    // Leaves no element array buffer bound, so the third case fails with GL_INVALID_OPERATION at
    // the host.
    host.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (const auto &c : cases) {
        glBufferData(c.target, c.size, nullptr, c.usage);
        EXPECT_EQ(glGetError(), c.error) << c.size << " " << c.usage;
        // Every refused call keeps the 100 bytes charged before the loop.
        EXPECT_EQ(videoMemory.vertexBytes, 100) << c.size << " " << c.usage;
    }
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(videoMemory.vertexBytes, 0);
}

TEST_F(VideoMemoryHost, BudgetOfOneMiBRefusesTheFirstBytes) {
    setupVideoMemory(1);
    const GLuint buffer = boundNewBuffer(GL_ARRAY_BUFFER);
    const std::string text =
        logged([] { glBufferData(GL_ARRAY_BUFFER, 1, nullptr, GL_STATIC_DRAW); });
    // A budget of 1 MiB equals the reserve, so a single byte is refused.
    EXPECT_EQ(text, errorLine("GL_OUT_OF_MEMORY", "glBufferData"));
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER), 0) << "the host was not asked";
    EXPECT_EQ(videoMemory.vertexBytes, 0) << "a refused size is not kept";
    // A sum exactly at the budget passes.
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    setupVideoMemory(2);
    glBufferData(GL_ARRAY_BUFFER, MiB, nullptr, GL_STATIC_DRAW);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    // The reserve counts toward the budget but not toward the used total, which shows only the MiB
    // of buffer data.
    EXPECT_EQ(usedMemory(), MiB);
    // Deleting never fails, even above the budget.
    setFramebufferBytes(MiB);
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(videoMemory.vertexBytes, 0);
}

// ---- Renderbuffers ----

TEST_F(VideoMemoryHost, RenderbufferChargesFollowTheRegistry) {
    // The expected sums trace the charges step by step. RGBA8 at 64 x 64 gives 16384 bytes, and at
    // 32 x 32 it replaces that with 4096. DEPTH24_STENCIL8 at 64 x 64 with 4 samples gives 4 x
    // 4096 x 4 = 65536. A name never bound leaves the sum unchanged.
    GLuint renderbuffer = 0, unbound = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glGenRenderbuffers(1, &unbound); // not an object until bound
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    RenderbufferSizeRegistry &registry = *currentRenderbufferSizes();
    const struct {
        GLuint name;
        GLenum format;
        GLsizei size, samples;
        std::int32_t bytes;
    } steps[] = {
        {renderbuffer, GL_RGBA8, 64, 1, 16384},
        {renderbuffer, GL_RGBA8, 32, 1, 4096},
        {renderbuffer, GL_DEPTH24_STENCIL8, 64, 4, 65536},
        {unbound, GL_RGBA8, 64, 1, 65536},
        {renderbuffer, 0, 0, 0, 0}, // the deletion's charge
    };
    for (const auto &s : steps) {
        // The charge is made first and the registry updated afterwards, so each charge is measured
        // against the size stored by the previous step.
        EXPECT_TRUE(chargeRenderbuffer(s.name, s.format, s.size, s.size, s.samples));
        registry.recordStorage(s.name, s.format, s.size, s.size, s.samples);
        EXPECT_EQ(videoMemory.renderbufferBytes, s.bytes) << s.format << " " << s.size;
    }
    // The last step has already taken the charge back to 0, and the entries are removed from the
    // registry directly before the names are deleted.
    registry.remove(renderbuffer);
    registry.remove(unbound);
    glDeleteRenderbuffers(1, &renderbuffer);
    glDeleteRenderbuffers(1, &unbound);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// ---- Default framebuffer ----

TEST_F(VideoMemoryHost, PresentChargesTheDefaultFramebuffer) {
    const GLint bits = hostInteger(GL_RED_BITS) + hostInteger(GL_GREEN_BITS) +
                       hostInteger(GL_BLUE_BITS) + hostInteger(GL_ALPHA_BITS) +
                       hostInteger(GL_DEPTH_BITS) + hostInteger(GL_STENCIL_BITS);
    const GLint samples = hostInteger(GL_SAMPLES);
    ASSERT_GE(bits, 24);
    // A sample count of 0 is counted as 1. For example, 32 colour + 24 depth + 8 stencil bits give
    // 8 bytes per pixel, and 160 x 8 x 120 = 153600.
    const std::int32_t expected = 160 * ((samples == 0 ? 1 : samples) * bits / 8) * 120;
    __esSwap0(160, 120);
    EXPECT_EQ(videoMemory.framebufferBytes, expected);
    EXPECT_EQ(usedMemory(), expected);
    __esSwap0(0, 0);
    EXPECT_EQ(videoMemory.framebufferBytes, 0) << "replaced, not added to";
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    // Over the budget the error stays pending and the present goes on.
    setupVideoMemory(1);
    __esSwap0(160, 120);
    EXPECT_EQ(videoMemory.framebufferBytes, expected);
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
}

// ---- Control panel and edge conditions ----

TEST_F(VideoMemoryHost, UsedMemoryAddsEveryCounter) {
    const GLuint buffer = boundNewBuffer(GL_ARRAY_BUFFER);
    glBufferData(GL_ARRAY_BUFFER, 1000, nullptr, GL_STATIC_DRAW);
    const GLuint texture = boundNewTexture(GL_TEXTURE_2D);
    ASSERT_TRUE(upload2D(0, 16, 16));
    setFramebufferBytes(50000);
    // 1000 buffer bytes + 16 x 16 x 4 = 1024 texture bytes + 50000 framebuffer bytes.
    EXPECT_EQ(usedMemory(), 1000 + 1024 + 50000);
    ZORBEmuVideoMemoryUsed(nullptr); // does nothing
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    // The deletions give back their charges, but the framebuffer's 50000 bytes remain.
    EXPECT_EQ(usedMemory(), 50000);
}

TEST_F(VideoMemoryHost, WithoutACurrentRecordNothingBreaks) {
    ContextRecord *const saved = currentRecord;
    // With no current record there are no size registries. Textures then go uncharged, while
    // renderbuffers (8 x 8 x 2 bytes of RGBA4 = 128) and buffers are still counted.
    currentRecord = nullptr;
    EXPECT_EQ(currentTextureSizes(), nullptr);
    EXPECT_EQ(currentRenderbufferSizes(), nullptr);
    const GLuint texture = boundNewTexture(GL_TEXTURE_2D);
    EXPECT_TRUE(upload2D(0, 32, 32));
    EXPECT_EQ(videoMemory.textureBytes, 0) << "no registry to charge from";
    glGenerateMipmap(GL_TEXTURE_2D);
    EXPECT_EQ(levelWidth(GL_TEXTURE_2D, 1), 16);
    glDeleteTextures(1, &texture);
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    EXPECT_TRUE(chargeRenderbuffer(renderbuffer, GL_RGBA4, 8, 8, 1));
    EXPECT_EQ(videoMemory.renderbufferBytes, 128);
    glDeleteRenderbuffers(1, &renderbuffer);
    const GLuint buffer = boundNewBuffer(GL_ARRAY_BUFFER);
    glBufferData(GL_ARRAY_BUFFER, 10, nullptr, GL_STATIC_DRAW);
    EXPECT_EQ(videoMemory.vertexBytes, 10);
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(videoMemory.vertexBytes, 0);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    // Restores the record before TearDown runs.
    currentRecord = saved;
}

TEST_F(VideoMemoryHost, RegistriesBelongToTheirContext) {
    const GLuint texture = boundNewTexture(GL_TEXTURE_2D);
    ASSERT_TRUE(upload2D(0, 8, 8));
    ASSERT_NE(currentTextureSizes()->find(texture), nullptr);
    // Another handle makes a different context current, and its registry lacks the texture;
    // switching back finds the texture again.
    ASSERT_TRUE(__esMakeCurrent(reinterpret_cast<void *>(std::uintptr_t(0x5E1))));
    EXPECT_EQ(currentTextureSizes()->find(texture), nullptr);
    ASSERT_TRUE(__esMakeCurrent(reinterpret_cast<void *>(std::uintptr_t(0x5E0))));
    EXPECT_NE(currentTextureSizes()->find(texture), nullptr);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(videoMemory.textureBytes, 0);
}

// ---- The budget read at load ----

// Runs only in the CTest entry that points ES_CONTROL_FILE at tests/host/data's
// gpu_mem_1.conf: the library sets the budget up when it is loaded.
using LoadedBudget = testsupport::EsHostTest;

TEST_F(LoadedBudget, GpuMemOfOneMiB) {
    const char *path = std::getenv("ES_CONTROL_FILE");
    const std::string file = path ? path : "";
    const std::string name = "gpu_mem_1.conf";
    // Skips unless ES_CONTROL_FILE ends with the file name; compare returns nonzero on any
    // difference.
    if (file.size() < name.size() || file.compare(file.size() - name.size(), name.size(), name))
        GTEST_SKIP() << "needs ES_CONTROL_FILE naming " << name;
    ASSERT_EQ(emulatorSettings.gpuMemory, 1) << "not read at load";
    // A gpuMemory of 1 sets the limit and the reserve to 1 MiB each, so even 4 bytes of buffer
    // data are refused below.
    EXPECT_EQ(videoMemory.limitBytes, MiB);
    EXPECT_EQ(videoMemory.reserveBytes, MiB);
    ASSERT_TRUE(__esMakeCurrent(reinterpret_cast<void *>(std::uintptr_t(0x5E2))));
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::string text =
        logged([] { glBufferData(GL_ARRAY_BUFFER, 4, nullptr, GL_STATIC_DRAW); });
    EXPECT_EQ(text, errorLine("GL_OUT_OF_MEMORY", "glBufferData"));
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
    glDeleteBuffers(1, &buffer);
}

} // namespace

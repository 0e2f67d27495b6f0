// The video-memory arithmetic without a host: bits per format, the mipmap growth, the
// budget test with its messages, the texture, renderbuffer and buffer charges and the
// size registries.
#include "../support/debug_capture.h"
#include "context.h"
#include "entry.h"
#include "framebuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

// C entry point read by the control panel; the last test shows it writes the sum of the four usage
// counters into *bytes, without the reserve, and does nothing when given null.
extern "C" void ZORBEmuVideoMemoryUsed(int *bytes);

namespace {

// One mebibyte (1048576 bytes). setupVideoMemory multiplies its budget setting by this, and the
// reserve is always exactly this much.
constexpr std::int32_t MiB = 0x100000;
// The value that 32-bit counters and byte sizes stop at instead of wrapping to negative numbers.
constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();

// Builds the exact line the debugger log mode emits for an emulator error, prefix and newline
// included, so tests can compare the whole captured output.
std::string logLine(const std::string &text) {
    return "ES Emulator error: " + text + "\n";
}

// Only texture charges write this message when over budget; framebuffer, renderbuffer and buffer
// charges set GL_OUT_OF_MEMORY silently.
const std::string textureOverBudget = logLine("You have exceeded the maximum amount of memory "
                                              "allowed for the front/back/depth/stencil buffers.");

// The budget counters and the current context record are globals, so each test starts and ends
// with no budget, zeroed counters and no record; otherwise charges would leak between tests.
class VideoMemory : public testing::Test {
  protected:
    void SetUp() override {
        setLogMode(logDebuggerDefault);
        esResetErrors();
        currentRecord = nullptr;
        // Besides setting the limit to zero (no budget), this clears every counter, as the set-up
        // test checks.
        setupVideoMemory(0);
    }
    void TearDown() override {
        currentRecord = nullptr;
        setupVideoMemory(0);
    }
    // Runs the calls and returns only what they wrote to debug output, so a test can check a
    // return value inside the lambda and the exact message separately.
    template <typename F> static std::string logged(F &&calls) {
        return testsupport::captureDebugOutput(calls);
    }
    // The pending error, taken as the application's glGetError takes it.
    static GLenum takeError() { return glGetError(); }
};

// ---- Tables and arithmetic ----

TEST(VideoMemorySizes, TextureBitsFollowFormatAndType) {
    // A bit count of 0 marks a format and type pair that is not charged at all.
    const struct {
        GLenum format, type;
        int bits;
    } cases[] = {
        {GL_RGBA, GL_UNSIGNED_BYTE, 32},
        {GL_RGBA, GL_FLOAT, 128},
        {GL_RGBA, GL_HALF_FLOAT, 64},
        {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16},
        {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16},
        {GL_RGBA, GL_INT_2_10_10_10_REV, 32},
        {GL_RGBA, GL_UNSIGNED_SHORT_5_6_5, 0}, // not a combination the GPU takes
        {GL_RGB, GL_UNSIGNED_BYTE, 24},
        {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16},
        {GL_RGB, GL_UNSIGNED_INT_2_10_10_10_REV, 32},
        {GL_LUMINANCE_ALPHA, GL_HALF_FLOAT, 32},
        {GL_ALPHA, GL_FLOAT, 32},
        {GL_LUMINANCE, GL_UNSIGNED_BYTE, 8},
        {GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 16},
        {GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 24},
        {GL_DEPTH_COMPONENT, GL_FLOAT, 0},
        {GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, 8},
        {GL_STENCIL_INDEX8, GL_UNSIGNED_BYTE, 8},
        {GL_STENCIL_INDEX8, GL_UNSIGNED_SHORT, 0},
        {0x8D61, GL_HALF_FLOAT, 0}, // the OES half-float enum is not a format
        // Sized and compressed formats: the type plays no part.
        {GL_RGBA8, 0, 32},
        {GL_RGBA8, GL_FLOAT, 32},
        {GL_RGB565, GL_UNSIGNED_BYTE, 16},
        {0x8050, 0, 16}, // RGB5
        {GL_DEPTH32F_STENCIL8, 0, 40},
        {GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 32},
        {GL_RGB16F, 0, 48},
        {GL_RGB32I, 0, 96},
        {GL_RGBA32F, 0, 128},
        {0x8D64, 0, 4}, // ETC1
        {0x8C92, 0, 4}, // ATC RGB
        {0x8C93, 0, 8}, // ATC explicit alpha
        {0x87EE, 0, 8}, // ATC interpolated alpha
        {0x87F9, 0, 4}, // 3DC X
        {0x87FA, 0, 8}, // 3DC XY
        {0x8B90, 0, 4}, // first and last 4-bit palette
        {0x8B94, 0, 4},
        {0x8B95, 0, 8}, // first and last 8-bit palette
        {0x8B99, 0, 8},
        {GL_COMPRESSED_SIGNED_R11_EAC, 0, 4},
        {GL_COMPRESSED_RG11_EAC, 0, 8},
        {GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 4},
        {GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 8},
        {0x822A, 0, 0}, // R16 is not listed
        {0x9280, 0, 0}, // beyond the ETC2 range
        {0, 0, 0},
    };
    // The hex output makes a failing enum readable in the test log.
    for (const auto &c : cases)
        EXPECT_EQ(texBits(c.format, c.type), c.bits)
            << std::hex << "format 0x" << c.format << " type 0x" << c.type;
}

// rbBits knows only sized renderable formats; anything else gives 0, which makes the renderbuffer
// charge zero.
TEST(VideoMemorySizes, RenderbufferBitsFollowTheFormat) {
    const struct {
        GLenum format;
        int bits;
    } cases[] = {
        {GL_R8, 8},
        {GL_R8UI, 8},
        {GL_STENCIL_INDEX8, 8},
        {GL_RGBA4, 16},
        {GL_RGB5_A1, 16},
        {GL_RGB565, 16},
        {GL_DEPTH_COMPONENT16, 16},
        {GL_RGB8, 24},
        {GL_DEPTH_COMPONENT24, 24},
        {GL_RGBA8, 32},
        {GL_RGB10_A2UI, 32},
        {GL_DEPTH24_STENCIL8, 32},
        {GL_DEPTH_COMPONENT32F, 32},
        {GL_DEPTH32F_STENCIL8, 40},
        {GL_RGBA16F, 64},
        {GL_RG32UI, 64},
        {GL_RGBA32I, 128},
        // Texture-only formats take no renderbuffer bits.
        {GL_RGB, 0},
        {GL_SRGB8, 0},
        {GL_RGB9_E5, 0},
        {GL_RGB16F, 0},
        {GL_R8_SNORM, 0},
        {0x8D64, 0},
    };
    // The hex output makes a failing format readable in the test log.
    for (const auto &c : cases) EXPECT_EQ(rbBits(c.format), c.bits) << std::hex << c.format;
}

// Usable where the tables are: at compile time.
static_assert(texBits(GL_RGBA, GL_UNSIGNED_BYTE) == 32 && rbBits(GL_RGBA8) == 32);
static_assert(withMipmaps(262144) == 351272);

// Every case is the base times 1.34, truncated: 100 → 134, 3 → 4.02 → 4, 65536 → 87818.24 → 87818.
TEST(VideoMemorySizes, MipmapGrowthIsSinglePrecisionTruncated) {
    const struct {
        std::int32_t base, grown;
    } cases[] = {
        {262144, 351272},
        {65536, 87818},
        {0, 0},
        {1, 1},
        {3, 4},
        {100, 134},
        // In double precision these would be 22481469 and 16543209.
        {16777216, 22481470},
        {12345679, 16543210},
        // Beyond what the counter holds it stops at its largest value.
        {largest, largest},
    };
    // The base is streamed so a failure names the case.
    for (const auto &c : cases) EXPECT_EQ(withMipmaps(c.base), c.grown) << c.base;
}

// bits × width × height × depth / 8, truncated and capped: 24 × 3 / 8 = 9, and 128 × 4096 × 4096 ×
// 16 bits is 2^32 bytes, which stops at largest.
TEST(VideoMemorySizes, ImageBytesTruncateAndDoNotWrap) {
    const struct {
        int bits;
        GLsizei width, height, depth;
        std::int32_t bytes;
    } cases[] = {
        {32, 256, 256, 1, 262144},
        {4, 1, 1, 1, 0}, // half a byte truncates
        {4, 3, 1, 1, 1},
        {24, 3, 1, 1, 9},
        {32, 16, 16, 6, 6144},
        // 2^31 bits: a 32-bit product would charge -268435456.
        {128, 4096, 4096, 1, 268435456},
        {32, 2048, 2048, 64, 1073741824},
        {128, 4096, 4096, 16, largest},
    };
    for (const auto &c : cases)
        EXPECT_EQ(imageBytes(c.bits, c.width, c.height, c.depth), c.bytes)
            << c.bits << " bits " << c.width << "x" << c.height << "x" << c.depth;
}

// The channel and depth/stencil bit counts come first and samples last; 8+8+8+8+24+8 = 64 bits = 8
// bytes per pixel, so 800 × 600 × 8 = 3840000. Sample counts 0 and 1 both count once, and 4
// samples charge four times.
TEST(VideoMemorySizes, DefaultFramebufferBytes) {
    const struct {
        int width, height;
        FramebufferFormat format;
        std::int32_t bytes;
    } cases[] = {
        {800, 600, {8, 8, 8, 8, 24, 8, 0}, 3840000},
        {800, 600, {8, 8, 8, 8, 24, 8, 1}, 3840000},
        {800, 600, {8, 8, 8, 8, 24, 8, 4}, 15360000},
        {0, 0, {8, 8, 8, 8, 24, 8, 0}, 0},
        {160, 120, {5, 6, 5, 0, 16, 0, 0}, 160 * 120 * 4},
        // The bytes of one pixel are truncated once, after the samples: 12 × 2 / 8 = 3.
        {10, 10, {4, 4, 4, 0, 0, 0, 2}, 300},
        {10, 10, {4, 4, 4, 0, 0, 0, 0}, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(defaultFramebufferBytes(c.width, c.height, c.format), c.bytes)
            << c.width << "x" << c.height << " samples " << c.format.samples;
}

// ---- Set-up and the budget test ----

TEST_F(VideoMemory, SetUpFromTheGpuMemorySetting) {
    // The limit is mib × MiB while that fits in 32 bits (2047 × MiB = 2146435072). 2048 would be
    // exactly 2^31, and -1 read as unsigned is far larger, so both saturate at largest.
    const struct {
        int mib;
        std::int32_t limit;
    } cases[] = {
        {0, 0},
        {1, MiB},
        {2, 2 * MiB},
        {2047, 2047 * MiB},
        // The counters are 32-bit: larger budgets stop at their top, never at 0 (no
        // budget) or below.
        {2048, largest},
        {4096, largest},
        {-1, largest}, // a DWORD of 0xFFFFFFFF
    };
    for (const auto &c : cases) {
        // Seeded non-zero to show that set-up clears counters left over from before.
        videoMemory.textureBytes = 5;
        setupVideoMemory(c.mib);
        EXPECT_EQ(videoMemory.limitBytes, c.limit) << c.mib;
        EXPECT_EQ(videoMemory.reserveBytes, MiB);
        // The OR is zero only if all four counters are zero.
        EXPECT_EQ(videoMemory.vertexBytes | videoMemory.renderbufferBytes |
                      videoMemory.textureBytes | videoMemory.framebufferBytes,
                  0);
    }
}

// A charge fits when reserve plus all counters is at most the limit, and a limit of 0 means no
// budget. With 2048 the limit is largest, so largest − MiB plus the MiB reserve lands exactly on
// it. largest plus the reserve would wrap in 32 bits and must still fail.
TEST_F(VideoMemory, BudgetAllowsExactlyFullAndNoMore) {
    const struct {
        int mib;
        std::int32_t bytes;
        bool fits;
    } cases[] = {
        {0, largest, true},  // no budget
        {1, 0, true},        // the reserve alone fills 1 MiB
        {1, 1, false},       // so the first byte does not fit
        {2, MiB, true},      // equal to the budget
        {2, MiB + 1, false}, // one more
        {2048, largest - MiB, true},
        {2048, largest, false}, // the sum is taken without wrapping
    };
    for (const auto &c : cases) {
        setupVideoMemory(c.mib);
        // setFramebufferBytes returns whether the new total fits, and sets GL_OUT_OF_MEMORY when
        // it does not.
        std::string text = logged([&] { EXPECT_EQ(setFramebufferBytes(c.bytes), c.fits); });
        EXPECT_EQ(takeError(), c.fits ? GL_NO_ERROR : GL_OUT_OF_MEMORY) << c.mib << " " << c.bytes;
        EXPECT_EQ(text, "") << "only the texture path writes a message";
        // A refused framebuffer charge is not rolled back, unlike a refused buffer charge.
        EXPECT_EQ(videoMemory.framebufferBytes, c.bytes) << "the counter keeps the new value";
    }
}

// The framebuffer counter is set, not added to: the second call leaves 1000, not 3841000.
TEST_F(VideoMemory, FramebufferChargeReplacesThePreviousOne) {
    EXPECT_TRUE(setFramebufferBytes(3840000));
    EXPECT_TRUE(setFramebufferBytes(1000));
    EXPECT_EQ(videoMemory.framebufferBytes, 1000);
    // videoMemoryUsed leaves out the reserve, so it is 1000 rather than 1000 + MiB.
    EXPECT_EQ(videoMemoryUsed(), 1000);
}

// A counter driven below zero is logged with its own message, yet the call passes with no GL
// error, even under a budget that any positive sum would exceed.
TEST_F(VideoMemory, NegativeCountersAreReportedAndPass) {
    const struct {
        const char *counter;
        bool (*drive)();
        std::string message;
    } cases[] = {
        {"vertex",
         [] {
             // Charging 10 bytes against a counter at −100 leaves it at −90.
             videoMemory.vertexBytes = -100;
             return chargeBufferBytes(7, 10);
         },
         "Unknown error: Emulator registered a negative amount of vertex memory used"},
        {"renderbuffer",
         [] {
             // The old record stands for 64 × 64 × 4 = 16384 bytes, which are taken back from a
             // counter at zero before the 4096 bytes of the 32x32 storage are added.
             const RenderbufferSizeRecord old = {1, GL_RGBA8, false, 64, 64, 1};
             return chargeRenderbufferRecord(&old, true, GL_RGBA8, 32, 32, 1);
         },
         "Unknown error: Emulator registered a negative amount of render buffer memory used"},
        {"texture",
         [] {
             // The record claims 1000 bytes already accounted. Taking them back from a texture
             // counter at zero, before adding the 64 bytes of a 4x4 RGBA image, drives the counter
             // negative.
             TextureSizeRecord record = {3, GL_RGBA, GL_UNSIGNED_BYTE, false, 4,
                                         4, 1,       GL_TEXTURE_2D,    1000};
             // Re-charging the record for its 4x4 RGBA image, not mipmapped, adds only 64 bytes.
             return chargeTextureRecord(&record, true, 4, 0);
         },
         "Unknown error: Emulator registered a negative amount of texture memory used"},
        {"framebuffer", [] { return setFramebufferBytes(-1); },
         "Unknown error: Emulator registered a negative amount of memory used for "
         "front/back/depth/stencil buffers"},
        // A deletion cannot fail but still reports a counter it drives below zero.
        {"renderbuffer deletion",
         [] {
             // Deleting (format, sizes and samples all zero) gives back 16384 bytes the counter
             // never held.
             const RenderbufferSizeRecord old = {1, GL_RGBA8, false, 64, 64, 1};
             return chargeRenderbufferRecord(&old, true, 0, 0, 0, 0);
         },
         "Unknown error: Emulator registered a negative amount of render buffer memory used"},
    };
    for (const auto &c : cases) {
        // A 1 MiB limit equals the reserve, so only a negative sum can pass here.
        setupVideoMemory(1); // over the budget as soon as anything is charged
        const std::string text = logged([&] { EXPECT_TRUE(c.drive()) << c.counter; });
        EXPECT_EQ(text, logLine(c.message)) << c.counter;
        EXPECT_EQ(takeError(), GL_NO_ERROR) << c.counter;
        // Without a budget nothing is tested, so nothing is reported.
        setupVideoMemory(0);
        // The same drive again with no budget: the counter goes further negative, but nothing is
        // checked or logged.
        EXPECT_EQ(logged([&] { EXPECT_TRUE(c.drive()); }), "") << c.counter;
    }
}

// ---- Textures ----

TEST_F(VideoMemory, TextureChargeFollowsItsRecord) {
    // The returned reference is kept across later recordImage calls for the same name; the
    // registry test checks that the address stays the same.
    TextureSizeRegistry registry;
    TextureSizeRecord &record =
        registry.recordImage(9, GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, 256, 256, 1);
    // Each step may first re-specify an image and then re-charges name 9. Because only this
    // texture is charged, the record's accounted bytes and the global texture counter must agree.
    const struct {
        const char *step;
        void (*respecify)(TextureSizeRegistry &);
        GLsizei keep;
        GLint grow;
        std::int32_t accounted;
    } steps[] = {
        {"level 0", nullptr, 256, 0, 262144},
        {"level 0 again", nullptr, 256, 0, 262144},
        {"level 1 grows level 0's charge",
         [](TextureSizeRegistry &r) {
             r.recordImage(9, GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, 128, 128, 1);
         },
         128, 1, 351272},
        {"smaller level 0, still mipmapped",
         [](TextureSizeRegistry &r) {
             r.recordImage(9, GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, 128, 128, 1);
         },
         128, 0, 87818},
        {"level 3 grows what is charged",
         [](TextureSizeRegistry &r) {
             r.recordImage(9, GL_TEXTURE_2D, 3, GL_RGBA, GL_UNSIGNED_BYTE, 16, 16, 1);
         },
         16, 3, 87818},
        {"another format at level 0",
         [](TextureSizeRegistry &r) {
             r.recordImage(9, GL_TEXTURE_2D, 0, GL_RGB565, 0, 128, 128, 1);
         },
         128, 0, 43909},
        {"deletion", nullptr, 0, 0, 0},
        {"growth of nothing charged", nullptr, 128, 1, 0},
    };
    // Steps run in order and share the registry, so each expected value depends on every step
    // before it.
    for (const auto &s : steps) {
        if (s.respecify) s.respecify(registry);
        EXPECT_TRUE(chargeTextureRecord(registry.find(9), true, s.keep, s.grow)) << s.step;
        // Values traced: 128 × 128 × 4 = 65536, × 1.34 = 87818; 128 × 128 × 2 for RGB565 = 32768,
        // × 1.34 = 43909.
        EXPECT_EQ(record.accountedBytes, s.accounted) << s.step;
        EXPECT_EQ(videoMemory.textureBytes, s.accounted) << s.step;
    }
}

// Charges that add nothing must pass even when the reserve alone already fills the budget.
TEST_F(VideoMemory, TexturesWithoutChargeableStorage) {
    // An RGB image with GL_UNSIGNED_INT_10F_11F_11F_REV is not in the bits table, so it costs 0.
    TextureSizeRecord unknown = {
        1, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, false, 64, 64, 1, GL_TEXTURE_2D, 0};
    TextureSizeRecord notATexture = {2,  GL_RGBA, GL_UNSIGNED_BYTE, false, 64,
                                     64, 1,       GL_TEXTURE_2D,    0};
    setupVideoMemory(1); // the reserve alone fills the budget
    EXPECT_TRUE(chargeTextureRecord(&unknown, true, 64, 0)) << "an unlisted format charges 0";
    EXPECT_TRUE(chargeTextureRecord(nullptr, true, 64, 0)) << "no record reads as all zeros";
    EXPECT_TRUE(chargeTextureRecord(&notATexture, false, 64, 0)) << "nothing new is charged";
    // When the name is not a texture, nothing is charged and the record's accounted bytes stay
    // unchanged.
    EXPECT_EQ(notATexture.accountedBytes, 0);
    EXPECT_EQ(videoMemory.textureBytes, 0);
    EXPECT_EQ(takeError(), GL_NO_ERROR);
    // But a name the host does not know still runs the budget test on its own.
    setFramebufferBytes(1);
    // Clears the error from the framebuffer charge, so the next check sees only the texture's.
    takeError();
    std::string text;
    // Even a charge of zero runs the budget test on the existing sum, and it fails with the
    // texture message.
    text = logged([&] { EXPECT_FALSE(chargeTextureRecord(&notATexture, false, 64, 0)); });
    EXPECT_EQ(text, textureOverBudget);
    EXPECT_EQ(takeError(), GL_OUT_OF_MEMORY);
}

// A 1x1 RGBA image is 4 bytes; with the limit equal to the reserve it cannot fit, yet the counter
// keeps those 4 bytes.
TEST_F(VideoMemory, TextureOverTheBudget) {
    setupVideoMemory(1);
    TextureSizeRegistry registry;
    TextureSizeRecord &record =
        registry.recordImage(4, GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1, 1, 1);
    std::string text = logged([&] { EXPECT_FALSE(chargeTextureRecord(&record, true, 1, 0)); });
    EXPECT_EQ(text, textureOverBudget);
    EXPECT_EQ(takeError(), GL_OUT_OF_MEMORY);
    EXPECT_EQ(record.accountedBytes, 4) << "the counter keeps the new value";
    EXPECT_EQ(videoMemory.textureBytes, 4);
    // Deleting never fails, and gives back what was charged.
    text = logged([&] { EXPECT_TRUE(chargeTextureRecord(&record, true, 0, 0)); });
    EXPECT_EQ(text, "");
    EXPECT_EQ(takeError(), GL_NO_ERROR);
    EXPECT_EQ(videoMemory.textureBytes, 0);

    // Exactly full fits; the mip chain on top does not.
    setupVideoMemory(2);
    // 512 × 512 × 4 = 1 MiB, which with the 1 MiB reserve exactly fills the 2 MiB limit. Growing
    // it to 1048576 × 1.34 = 1405091 bytes goes over.
    registry.recordImage(4, GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, 512, 512, 1);
    EXPECT_TRUE(chargeTextureRecord(&record, true, 512, 0));
    EXPECT_EQ(videoMemory.textureBytes, MiB);
    logged([&] { EXPECT_FALSE(chargeTextureRecord(&record, true, 512, 1)); });
    EXPECT_EQ(takeError(), GL_OUT_OF_MEMORY);
    // A deletion while the sum is above the budget still succeeds, and gives back what
    // the record holds even when the host no longer knows the name.
    setFramebufferBytes(largest / 2);
    takeError();
    EXPECT_TRUE(chargeTextureRecord(&record, false, 0, 0));
    EXPECT_EQ(takeError(), GL_NO_ERROR);
    EXPECT_EQ(videoMemory.textureBytes, 0);
}

// recordImage updates a record differently for level 0 and for higher levels, and never touches
// accountedBytes.
TEST_F(VideoMemory, TextureRegistryUpdateRules) {
    TextureSizeRegistry registry;
    EXPECT_EQ(registry.find(5), nullptr);
    // First seen at level 2: the record takes what it is given and is mipmapped.
    TextureSizeRecord *record =
        &registry.recordImage(5, GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, 16, 8, 1);
    // A first image above level 0 marks the record mipmapped, and its sizes are taken as given.
    EXPECT_TRUE(record->mipmapped);
    EXPECT_EQ(record->width, 16);
    EXPECT_EQ(record->height, 8);
    // Set by hand to show that the registry leaves this field to the charge functions.
    record->accountedBytes = 77;

    // Level 0: sizes replaced, the mipmapped flag stays.
    EXPECT_EQ(&registry.recordImage(5, GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGB,
                                    GL_UNSIGNED_SHORT_5_6_5, 64, 32, 1),
              record);
    EXPECT_TRUE(record->mipmapped);
    EXPECT_EQ(record->width, 64);
    EXPECT_EQ(record->height, 32);
    // At level 0, format, type and target are replaced together with the sizes.
    EXPECT_EQ(record->internalFormat, GLenum(GL_RGB));
    EXPECT_EQ(record->type, GLenum(GL_UNSIGNED_SHORT_5_6_5));
    EXPECT_EQ(record->target, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X));
    // recordImage never changes accountedBytes; only the charge functions do.
    EXPECT_EQ(record->accountedBytes, 77) << "what was charged is the charge's business";

    // A higher level: format, type and target replaced, sizes kept.
    registry.recordImage(5, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 1, GL_RGBA8, 0, 32, 16, 1);
    EXPECT_EQ(record->width, 64);
    EXPECT_EQ(record->height, 32);
    EXPECT_EQ(record->internalFormat, GLenum(GL_RGBA8));
    EXPECT_EQ(record->type, 0u);
    EXPECT_EQ(record->target, GLenum(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z));

    // A texture specified at level 0 only is not mipmapped; removal touches one record.
    TextureSizeRecord *other = &registry.recordImage(6, GL_TEXTURE_3D, 0, GL_R8, 0, 4, 4, 4);
    EXPECT_FALSE(other->mipmapped);
    EXPECT_EQ(other->depth, 4);
    EXPECT_EQ(registry.size(), 2u);
    registry.remove(5);
    // Removing an unknown name changes nothing.
    registry.remove(99);
    EXPECT_EQ(registry.find(5), nullptr);
    EXPECT_EQ(registry.find(6), other);
    EXPECT_EQ(registry.size(), 1u);
}

// ---- Renderbuffers ----

TEST_F(VideoMemory, RenderbufferCharges) {
    // 64 × 64 × 4 = 16384 bytes. The mipmapped copy is given back grown: 16384 × 1.34 = 21954.
    const RenderbufferSizeRecord rgba8x64 = {1, GL_RGBA8, false, 64, 64, 1};
    const RenderbufferSizeRecord mipmapped = {1, GL_RGBA8, true, 64, 64, 1};
    // change is the expected difference from the counter's seeded value. Traced: RGB565 64x64 =
    // 8192; 4 samples of 64x64 D24S8 = 4096 × 4 × 4 = 65536. Zero samples charge nothing here,
    // unlike the default framebuffer, where 0 counts as one sample.
    const struct {
        const char *step;
        const RenderbufferSizeRecord *old;
        bool isRenderbuffer;
        GLenum format;
        GLsizei width, height, samples;
        std::int32_t change;
    } cases[] = {
        {"RGB565 64x64", nullptr, true, GL_RGB565, 64, 64, 1, 8192},
        {"RGBA8 64x64 to 32x32", &rgba8x64, true, GL_RGBA8, 32, 32, 1, 4096 - 16384},
        {"4 samples of D24S8", nullptr, true, GL_DEPTH24_STENCIL8, 64, 64, 4, 65536},
        {"deletion", &rgba8x64, true, 0, 0, 0, 0, -16384},
        {"mipmapped record grows", &mipmapped, true, 0, 0, 0, 0, -21954},
        {"not a renderbuffer", &rgba8x64, false, GL_RGBA8, 128, 128, 1, 0},
        {"unsized format", nullptr, true, GL_RGB, 64, 64, 1, 0},
        {"0 samples", nullptr, true, GL_RGBA8, 64, 64, 0, 0},
    };
    for (const auto &c : cases) {
        // Seeded high so deletions stay above zero and never trigger the negative-counter report.
        videoMemory.renderbufferBytes = 100000;
        EXPECT_TRUE(chargeRenderbufferRecord(c.old, c.isRenderbuffer, c.format, c.width, c.height,
                                             c.samples))
            << c.step;
        EXPECT_EQ(videoMemory.renderbufferBytes, 100000 + c.change) << c.step;
    }
}

// A 1x1 RGBA4 renderbuffer is 2 bytes; with the limit equal to the reserve, the charge fails with
// no message, but the counter keeps the 2 bytes.
TEST_F(VideoMemory, RenderbufferOverTheBudgetAndItsDeletion) {
    setupVideoMemory(1);
    std::string text =
        logged([&] { EXPECT_FALSE(chargeRenderbufferRecord(nullptr, true, GL_RGBA4, 1, 1, 1)); });
    EXPECT_EQ(text, "") << "renderbuffers exceed the budget silently";
    EXPECT_EQ(takeError(), GL_OUT_OF_MEMORY);
    EXPECT_EQ(videoMemory.renderbufferBytes, 2);
    // Deleting gives the bytes back and never fails, even with the sum still above.
    setFramebufferBytes(MiB);
    takeError();
    const RenderbufferSizeRecord old = {1, GL_RGBA4, false, 1, 1, 1};
    EXPECT_TRUE(chargeRenderbufferRecord(&old, true, 0, 0, 0, 0));
    EXPECT_EQ(takeError(), GL_NO_ERROR);
    EXPECT_EQ(videoMemory.renderbufferBytes, 0);
}

// recordStorage overwrites every field of an existing record, including resetting mipmapped to
// false.
TEST_F(VideoMemory, RenderbufferRegistryReplacesEverything) {
    RenderbufferSizeRegistry registry;
    RenderbufferSizeRecord *record = &registry.recordStorage(3, GL_RGBA8, 64, 64, 1);
    record->mipmapped = true;
    EXPECT_EQ(&registry.recordStorage(3, GL_DEPTH_COMPONENT16, 32, 16, 4), record);
    EXPECT_EQ(record->name, 3u);
    EXPECT_EQ(record->internalFormat, GLenum(GL_DEPTH_COMPONENT16));
    EXPECT_FALSE(record->mipmapped) << "always written as 0";
    EXPECT_EQ(record->width, 32);
    EXPECT_EQ(record->height, 16);
    EXPECT_EQ(record->samples, 4);
    registry.recordStorage(4, GL_RGB565, 1, 1, 1);
    EXPECT_EQ(registry.size(), 2u);
    registry.remove(3);
    EXPECT_EQ(registry.find(3), nullptr);
    ASSERT_NE(registry.find(4), nullptr);
    EXPECT_EQ(registry.find(4)->internalFormat, GLenum(GL_RGB565));
}

// ---- Buffers ----

TEST_F(VideoMemory, BufferChargesFollowEachBuffer) {
    EXPECT_TRUE(chargeBufferBytes(5, 1000));
    EXPECT_TRUE(chargeBufferBytes(6, 24));
    EXPECT_EQ(videoMemory.vertexBytes, 1024);
    EXPECT_TRUE(chargeBufferBytes(5, 400)) << "re-specified smaller";
    EXPECT_EQ(videoMemory.vertexBytes, 424);
    releaseBufferBytes(5);
    EXPECT_EQ(videoMemory.vertexBytes, 24);
    releaseBufferBytes(5); // a second deletion has nothing to give back
    releaseBufferBytes(42);
    EXPECT_EQ(videoMemory.vertexBytes, 24);
    releaseBufferBytes(6);
    EXPECT_EQ(videoMemory.vertexBytes, 0);
}

// A refused buffer charge is rolled back, so the counter stays at its old value (zero here). 3 <<
// 30 truncated to 32 bits would be negative and would slip through the budget test.
TEST_F(VideoMemory, RefusedBufferSizeIsTakenBack) {
    const struct {
        int mib;
        GLsizeiptr size;
        bool fits;
    } cases[] = {
        {1, 0, true},
        {1, 1, false},
        {2, MiB, true},
        {2, MiB + 1, false},
        {2047, GLsizeiptr(3) << 30, false}, // not truncated into a small or negative size
    };
    for (const auto &c : cases) {
        setupVideoMemory(c.mib);
        EXPECT_EQ(chargeBufferBytes(8, c.size), c.fits) << c.size;
        EXPECT_EQ(takeError(), c.fits ? GL_NO_ERROR : GL_OUT_OF_MEMORY) << c.size;
        EXPECT_EQ(videoMemory.vertexBytes, c.fits ? c.size : 0) << c.size;
        // Retrying does not pile up.
        if (!c.fits) {
            // A second attempt is measured against the rolled-back counter, so it fails the same
            // way and the counter stays at zero.
            EXPECT_FALSE(chargeBufferBytes(8, c.size));
        }
        takeError();
        EXPECT_EQ(videoMemory.vertexBytes, c.fits ? c.size : 0) << c.size;
    }
    // A deletion never fails, however full the budget.
    setupVideoMemory(2);
    ASSERT_TRUE(chargeBufferBytes(8, MiB));
    setFramebufferBytes(MiB);
    takeError();
    releaseBufferBytes(8);
    EXPECT_EQ(takeError(), GL_NO_ERROR);
    EXPECT_EQ(videoMemory.vertexBytes, 0);
}

// Buffer charges are keyed by the current context record as well as by buffer name; the two
// handles are only distinct values.
TEST_F(VideoMemory, BufferChargesBelongToTheirContext) {
    makeCurrentRecord(reinterpret_cast<void *>(0x7A1));
    EXPECT_TRUE(chargeBufferBytes(1, 100));
    makeCurrentRecord(reinterpret_cast<void *>(0x7B1));
    // Name 1 here belongs to the second record, which has charged nothing yet, so the first
    // record's 100 bytes stay.
    releaseBufferBytes(1); // another context's buffer 1
    EXPECT_EQ(videoMemory.vertexBytes, 100);
    EXPECT_TRUE(chargeBufferBytes(1, 50));
    EXPECT_EQ(videoMemory.vertexBytes, 150);
    makeCurrentRecord(reinterpret_cast<void *>(0x7A1));
    releaseBufferBytes(1);
    // Releasing from the first record removes only its own 100 bytes, leaving the second record's
    // 50.
    EXPECT_EQ(videoMemory.vertexBytes, 50);
}

// ---- What the control panel reads ----

TEST_F(VideoMemory, UsedMemoryIsTheSumWithoutTheReserve) {
    // Each counter fills a different decimal place, so 4321 shows each one is summed exactly once
    // and the reserve is left out.
    videoMemory.vertexBytes = 1;
    videoMemory.renderbufferBytes = 20;
    videoMemory.textureBytes = 300;
    videoMemory.framebufferBytes = 4000;
    int used = -1;
    ZORBEmuVideoMemoryUsed(&used);
    EXPECT_EQ(used, 4321);
    EXPECT_EQ(videoMemoryUsed(), 4321);
    ZORBEmuVideoMemoryUsed(nullptr); // does nothing, and does not crash
}

} // namespace

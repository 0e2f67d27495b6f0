// es-demo run as a user runs it: a few frames in a hidden window, the last one written as
// a PNG file. The file is decoded here with a reader of our own and checked: its size,
// the scene in the middle, the overlay's text in the top-left corner.
#include "os.h"
#include "../support/run_program.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

#if defined(_WIN32)
constexpr char demoName[] = "es-demo.exe";
#else
constexpr char demoName[] = "es-demo";
#endif

// es-demo is looked for in the folder platform::moduleFolder gives for the address of demoPath
// itself, so it is found beside the test binary rather than through the working directory.
std::string demoPath() {
    return platform::moduleFolder(reinterpret_cast<const void *>(&demoPath)) + demoName;
}

// ---- A PNG reader for 8-bit RGB files ----

std::uint32_t crc32(const std::uint8_t *data, std::size_t size) {
    // Bitwise CRC-32 as PNG uses it: the register starts at all ones, each byte is shifted through
    // eight steps with the reflected polynomial, and the result is inverted.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// PNG stores chunk lengths, image sizes and CRCs most significant byte first; the zlib Adler-32
// trailer uses the same order.
std::uint32_t bigEndian(const std::uint8_t *p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Deflate packs bits starting from the lowest bit of each byte. Reading past the end returns 0 and
// sets failed() instead of throwing, so callers check failed() after each decoded symbol. It keeps
// a reference, so the Bytes must outlive the reader.
class BitReader {
  public:
    BitReader(const Bytes &data, std::size_t start) : data_(data), position_(start) {}
    bool failed() const { return failed_; }
    std::size_t bytePosition() const { return position_; }
    int bit() {
        if (position_ >= data_.size()) {
            failed_ = true;
            return 0;
        }
        // bit_ is the next bit within the current byte, counting from 0; after bit 7 the reader
        // moves on to the next byte.
        const int value = data_[position_] >> bit_ & 1;
        if (++bit_ == 8) {
            bit_ = 0;
            ++position_;
        }
        return value;
    }
    // The first bit read becomes bit 0 of the result: reading 1, 0, 1 gives 0b101 = 5. Extra bits
    // and block headers are read this way.
    int bits(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) value |= bit() << i;
        return value;
    }
    // Jumps to a byte boundary; used after a stored block, whose bytes are copied directly instead
    // of read bit by bit.
    void skipTo(std::size_t bytePosition) {
        position_ = bytePosition;
        bit_ = 0;
    }
    // Drops the rest of a partly read byte; when already on a boundary it does nothing.
    void alignToByte() {
        if (bit_) {
            bit_ = 0;
            ++position_;
        }
    }

  private:
    const Bytes &data_;
    std::size_t position_;
    int bit_ = 0;
    bool failed_ = false;
};

// A canonical Huffman code from its code lengths, decoded bit by bit.
struct Huffman {
    // counts[n] is the number of symbols whose code is n bits long; symbols lists them sorted by
    // length, then by symbol value.
    std::array<int, 16> counts{};
    std::vector<int> symbols;

    // counts[0] is cleared so that unused symbols take no room. offsets[i] is where length-i
    // symbols begin. For lengths {2,1,3,3} it gives counts[1..3] = 1,1,2, offsets 0,1,2, and
    // symbols {1,0,2,3}.
    explicit Huffman(const std::vector<int> &lengths) {
        for (int length : lengths) ++counts[length];
        counts[0] = 0;
        std::array<int, 16> offsets{};
        for (int i = 1; i < 16; ++i) offsets[i] = offsets[i - 1] + counts[i - 1];
        symbols.resize(lengths.size());
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s]) symbols[offsets[lengths[s]]++] = int(s);
    }
    // Canonical decoding, with bits taken most significant first: `first` is the first code of the
    // current length and `index` the place of its symbol. Continuing the example, input bits 1,0
    // fail at length 1 (code 1, first 0, count 1), then match at length 2 with code 2 = first,
    // which gives symbols[1] = 0. The result is -1 when no code of up to 15 bits matches.
    int decode(BitReader &in) const {
        int code = 0, first = 0, index = 0;
        for (int length = 1; length < 16; ++length) {
            code |= in.bit();
            if (code - first < counts[length]) return symbols[index + code - first];
            index += counts[length];
            first = (first + counts[length]) << 1;
            code <<= 1;
        }
        return -1;
    }
};

// Base lengths and extra-bit counts for the deflate length symbols 257 to 285, indexed by symbol -
// 257. For example, symbol 265 is index 8: base 11 plus 1 extra bit gives 11 or 12.
constexpr int lengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int lengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Base distances and extra-bit counts for the deflate distance symbols 0 to 29.
constexpr int distanceBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int distanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A zlib stream with its Adler-32 checked; nullopt when anything is wrong.
std::optional<Bytes> inflate(const Bytes &stream) {
    // The zlib header must name method 8 (deflate) in its low nibble, be a multiple of 31 when
    // read as a 16-bit big-endian number, and have no preset dictionary (bit 0x20). Six bytes is
    // the smallest stream that can hold the header and the Adler-32.
    if (stream.size() < 6 || (stream[0] & 0x0F) != 8 || (stream[0] << 8 | stream[1]) % 31 ||
        stream[1] & 0x20)
        return std::nullopt;
    BitReader in(stream, 2);
    Bytes out;
    for (bool last = false; !last;) {
        // Each block begins with its final-block flag and then its 2-bit type: 0 stored, 1 fixed
        // codes, 2 dynamic codes, 3 invalid.
        last = in.bit();
        const int type = in.bits(2);
        if (type == 0) {
            in.alignToByte();
            const std::size_t p = in.bytePosition();
            if (p + 4 > stream.size()) return std::nullopt;
            const int length = stream[p] | stream[p + 1] << 8;
            // A stored block gives its length twice, little-endian, the second copy complemented,
            // so XOR of the two must be 0xFFFF.
            if ((length ^ (stream[p + 2] | stream[p + 3] << 8)) != 0xFFFF) return std::nullopt;
            if (p + 4 + length > stream.size()) return std::nullopt;
            out.insert(out.end(), stream.begin() + p + 4, stream.begin() + p + 4 + length);
            in.skipTo(p + 4 + length);
            continue;
        }
        if (type == 3) return std::nullopt;
        std::vector<int> literalLengths(288), distanceLengths(30);
        if (type == 1) {
            // Fixed block: code lengths are 8 bits for 0-143, 9 for 144-255, 7 for 256-279 and 8
            // for 280-287, and every distance code is 5 bits long.
            for (int s = 0; s < 288; ++s)
                literalLengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            std::fill(distanceLengths.begin(), distanceLengths.end(), 5);
        } else {
            // Dynamic header: counts of literal/length codes (257+), distance codes (1+) and
            // code-length codes (4+).
            const int literals = in.bits(5) + 257, distances = in.bits(5) + 1,
                      codes = in.bits(4) + 4;
            // Code-length code lengths arrive in this fixed order; any left unsent stay 0, meaning
            // unused.
            constexpr int order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
            std::vector<int> codeLengths(19);
            for (int i = 0; i < codes; ++i) codeLengths[order[i]] = in.bits(3);
            const Huffman lengthCode(codeLengths);
            std::vector<int> lengths;
            while (int(lengths.size()) < literals + distances) {
                const int symbol = lengthCode.decode(in);
                if (symbol < 0 || in.failed()) return std::nullopt;
                if (symbol < 16) {
                    lengths.push_back(symbol);
                    continue;
                }
                // Symbol 16 repeats the previous length, so it cannot come first.
                if (symbol == 16 && lengths.empty()) return std::nullopt;
                const int value = symbol == 16 ? lengths.back() : 0;
                // 16 copies the previous length 3 to 6 times; 17 writes 3 to 10 zeros; 18 writes
                // 11 to 138 zeros.
                const int repeat = symbol == 16   ? 3 + in.bits(2)
                                   : symbol == 17 ? 3 + in.bits(3)
                                                  : 11 + in.bits(7);
                lengths.insert(lengths.end(), repeat, value);
            }
            // A repeat that runs past the declared total is rejected rather than cut short.
            if (int(lengths.size()) != literals + distances) return std::nullopt;
            literalLengths.assign(lengths.begin(), lengths.begin() + literals);
            distanceLengths.assign(lengths.begin() + literals, lengths.end());
        }
        const Huffman literalCode(literalLengths), distanceCode(distanceLengths);
        for (;;) {
            const int symbol = literalCode.decode(in);
            if (symbol < 0 || in.failed()) return std::nullopt;
            if (symbol < 256) {
                out.push_back(std::uint8_t(symbol));
                continue;
            }
            if (symbol == 256) break;
            // 286 and 287 exist in the fixed code but never stand for a length.
            if (symbol > 285) return std::nullopt;
            const int length = lengthBase[symbol - 257] + in.bits(lengthExtra[symbol - 257]);
            const int d = distanceCode.decode(in);
            if (d < 0 || d > 29) return std::nullopt;
            const std::size_t distance = std::size_t(distanceBase[d] + in.bits(distanceExtra[d]));
            // A match cannot reach back before the first output byte.
            if (distance > out.size()) return std::nullopt;
            // Copying one byte at a time lets a match overlap its own output: after "a", distance
            // 1 with length 4 appends "aaaa".
            for (int i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
        }
    }
    // The Adler-32 trailer begins at the next byte boundary after the last block.
    in.alignToByte();
    const std::size_t p = in.bytePosition();
    if (p + 4 > stream.size()) return std::nullopt;
    // Adler-32: `a` is 1 plus the sum of the bytes, `b` the sum of the successive values of `a`,
    // both modulo 65521, and the stored value is b << 16 | a.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : out) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    if (bigEndian(&stream[p]) != (b << 16 | a)) return std::nullopt;
    return out;
}

// Pixels as R, G, B bytes, row by row, with no padding: `rgb` holds width * height * 3 bytes.
struct Image {
    int width = 0, height = 0;
    Bytes rgb; // top row first

    // The caller keeps x in [0, width) and y in [0, height); the index is (y * width + x) * 3.
    std::array<int, 3> at(int x, int y) const {
        const std::uint8_t *p = &rgb[(std::size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Paeth predictor: whichever of left (a), above (b) or upper-left (c) is closest to a + b - c,
// ties going to a, then to b. For a=10, b=20, c=15: p=15, so c wins with distance 0.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Reads an 8-bit RGB, non-interlaced PNG file, checking every chunk's CRC.
std::optional<Image> readPng(const std::string &path, std::string &problem) {
    // A missing or unreadable file reads as no bytes and is reported as having no signature.
    std::ifstream file(path, std::ios::binary);
    const Bytes data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() < 8 || !std::equal(signature, signature + 8, data.begin())) {
        problem = "no PNG signature";
        return std::nullopt;
    }
    Image image;
    Bytes compressed;
    bool ended = false;
    // Each chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, so 12 bytes besides
    // the body. Chunks of other types are CRC-checked and skipped.
    for (std::size_t p = 8; !ended;) {
        if (p + 12 > data.size()) {
            problem = "truncated before IEND";
            return std::nullopt;
        }
        const std::uint32_t length = bigEndian(&data[p]);
        if (p + 12 + length > data.size()) {
            problem = "truncated chunk";
            return std::nullopt;
        }
        const std::string type(data.begin() + p + 4, data.begin() + p + 8);
        const std::uint8_t *body = &data[p + 8];
        // The CRC covers the type and the body but not the length field.
        if (crc32(&data[p + 4], length + 4) != bigEndian(body + length)) {
            problem = "bad CRC in " + type;
            return std::nullopt;
        }
        if (type == "IHDR") {
            image.width = int(bigEndian(body));
            image.height = int(bigEndian(body + 4));
            // IHDR body bytes 8 to 12: bit depth must be 8, colour type 2 (RGB), and compression,
            // filter method and interlace all 0.
            if (length != 13 || body[8] != 8 || body[9] != 2 || body[10] || body[11] || body[12]) {
                problem = "not an 8-bit RGB non-interlaced image";
                return std::nullopt;
            }
        } else if (type == "IDAT") {
            // IDAT bodies join into one zlib stream, which may be split across chunks at any byte.
            compressed.insert(compressed.end(), body, body + length);
        } else if (type == "IEND") {
            ended = true;
        }
        p += 12 + length;
    }
    const std::optional<Bytes> rows = inflate(compressed);
    const std::size_t rowBytes = std::size_t(image.width) * 3;
    // Every row starts with one filter-type byte: for 320x200 that is (960 + 1) * 200 = 192200
    // bytes.
    if (!rows || rows->size() != (rowBytes + 1) * image.height) {
        problem = "bad image data";
        return std::nullopt;
    }
    image.rgb.resize(rowBytes * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t *in = &(*rows)[(rowBytes + 1) * y];
        std::uint8_t *row = &image.rgb[rowBytes * y];
        // The row above is taken from the already reconstructed output, since the filters predict
        // from decoded bytes, not from filtered ones.
        const std::uint8_t *above = y ? row - rowBytes : nullptr;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // a, b and c are the same channel of the pixel to the left, above and upper-left, 3
            // bytes apart; outside the image they are 0.
            const int a = i >= 3 ? row[i - 3] : 0, b = above ? above[i] : 0;
            const int c = above && i >= 3 ? above[i - 3] : 0;
            const int predictor = in[0] == 1   ? a
                                  : in[0] == 2 ? b
                                  : in[0] == 3 ? (a + b) / 2
                                  : in[0] == 4 ? paeth(a, b, c)
                                               : 0;
            if (in[0] > 4) {
                problem = "unknown row filter";
                return std::nullopt;
            }
            // The sum wraps modulo 256 through the uint8_t cast, as PNG filtering requires.
            row[i] = std::uint8_t(in[1 + i] + predictor);
        }
    }
    return image;
}

// Sum of absolute channel differences, from 0 (same colour) to 765 (black against white).
int difference(const std::array<int, 3> &a, const std::array<int, 3> &b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST(Demo, DrawsTheSceneAndTheOverlayIntoItsScreenshot) {
    // The low 16 bits of a stack address vary the file name between runs; any stale file of that
    // name is deleted first, so an old screenshot cannot pass for a new one.
    const std::string shot = platform::tempFolder() + "es-demo-smoke-" +
                             std::to_string(reinterpret_cast<std::uintptr_t>(&shot) & 0xFFFF) +
                             ".png";
    std::remove(shot.c_str());
    const testsupport::ProgramRun run = testsupport::runProgram(
        demoPath(), {"--frames", "5", "--hidden", "--size", "320x200", "--screenshot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("GL_RENDERER: Vantrel OpenGL ES 3.0 Emulator"), std::string::npos)
        << run.out;

    std::string problem;
    const std::optional<Image> image = readPng(shot, problem);
    // Removed before the asserts, so a failing check still leaves no file behind.
    std::remove(shot.c_str());
    ASSERT_TRUE(image) << problem;
    ASSERT_EQ(image->width, 320);
    ASSERT_EQ(image->height, 200);

    // The middle is the large cube: never the clear colour (black), and unlike the
    // background beside it on the same row (the background is a vertical gradient).
    const std::array<int, 3> clearColor = {0, 0, 0};
    // A 20x20 block around the centre (160, 100) of the 320x200 frame.
    for (int y = 90; y < 110; ++y)
        for (int x = 150; x < 170; ++x)
            ASSERT_NE(image->at(x, y), clearColor) << "at " << x << ", " << y;
    // (2, 100) is background on the centre's row. A sum of channel differences above 60 means the
    // centre was drawn over, not left as background.
    EXPECT_GT(difference(image->at(160, 100), image->at(2, 100)), 60);
    EXPECT_NE(image->at(2, 100), clearColor) << "the background was drawn";

    // The overlay's white text over the dark top-left corner.
    int whitePixels = 0;
    // Counts near-white pixels in the top-left 150x50 area; more than 50 means text was drawn
    // there.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 150; ++x) {
            const auto [r, g, b] = image->at(x, y);
            whitePixels += r > 220 && g > 220 && b > 220;
        }
    EXPECT_GT(whitePixels, 50);
}

} // namespace

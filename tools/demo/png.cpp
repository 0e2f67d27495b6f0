// The PNG writer. Screenshots are mostly smooth gradients and flat faces, so each row
// takes the filter that leaves it the smallest residues, and the deflate stream is one
// block with the fixed codes: no code tables to build, and little lost against dynamic
// codes on residues that are mostly zero.
#include "png.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace png {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int bytesPerPixel = 3;

// Table-driven CRC-32: the table is built once, on the first call, and passing an earlier result
// as crc continues one checksum over data in pieces.
std::uint32_t crc32(const std::uint8_t *data, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Adler-32 of the uncompressed bytes: a sums the bytes plus one, b sums each successive a, both
// modulo 65521, and b fills the high half.
std::uint32_t adler32(const Bytes &data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void putBigEndian(Bytes &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// The length field counts only the data, while the CRC covers the type and the data, from start
// onward; the literal's terminating NUL is not copied.
void putChunk(Bytes &out, const char (&type)[5], const Bytes &data) {
    putBigEndian(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32(&out[start], out.size() - start));
}

// Picks whichever of left, above and upper-left lies closest to left + above − upper-left, ties
// going to left, then above. E.g. a=10, b=20, c=12: p=18, distances 8, 2, 6, so above wins.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Each row behind its filter byte, the filter chosen by the smallest sum of the residues
// read as signed bytes.
Bytes filterRows(const std::uint8_t *pixels, int width, int height) {
    const std::size_t rowBytes = std::size_t(width) * bytesPerPixel;
    Bytes out;
    out.reserve((rowBytes + 1) * height);
    Bytes candidate(rowBytes), best(rowBytes);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *row = pixels + rowBytes * y;
        // On the first row b and c read as 0, so Up gives the same residues as None there.
        const std::uint8_t *above = y > 0 ? row - rowBytes : nullptr;
        long bestCost = -1;
        int bestFilter = 0;
        for (int filter = 0; filter < 5; ++filter) {
            long cost = 0;
            for (std::size_t i = 0; i < rowBytes; ++i) {
                const int a = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
                const int b = above ? above[i] : 0;
                const int c = above && i >= bytesPerPixel ? above[i - bytesPerPixel] : 0;
                const int predictor = filter == 1   ? a
                                      : filter == 2 ? b
                                      : filter == 3 ? (a + b) / 2
                                      : filter == 4 ? paeth(a, b, c)
                                                    : 0;
                // Residues wrap modulo 256; read as signed bytes, 255 costs 1, so small negative
                // differences score as low as small positive ones.
                candidate[i] = std::uint8_t(row[i] - predictor);
                cost += std::abs(int(std::int8_t(candidate[i])));
            }
            // Only a strictly lower cost wins, so ties keep the lower filter number; the swap
            // hands the old best buffer back to be overwritten.
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestFilter = filter;
                best.swap(candidate);
            }
        }
        out.push_back(std::uint8_t(bestFilter));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

// Bits go out least significant first; Huffman codes are sent from their top bit down.
class BitWriter {
  public:
    explicit BitWriter(Bytes &out) : out_(out) {}
    // used_ stays below 8 between calls, so count may reach 24 within the 32-bit buffer; value
    // must have no bits at or above count.
    void bits(std::uint32_t value, int count) {
        buffer_ |= value << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(std::uint8_t(buffer_));
            buffer_ >>= 8;
            used_ -= 8;
        }
    }
    // Reverses the code so its top bit leaves first: value 6 of length 3 (110) becomes 011, sent
    // as 1, 1, 0.
    void code(std::uint32_t value, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= (value >> i & 1) << (length - 1 - i);
        bits(reversed, length);
    }
    void flush() {
        if (used_ > 0) out_.push_back(std::uint8_t(buffer_));
        buffer_ = 0;
        used_ = 0;
    }

  private:
    Bytes &out_;
    std::uint32_t buffer_ = 0;
    int used_ = 0;
};

constexpr std::array<int, 29> lengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                            15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                            67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> distanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> distanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed literal/length code.
void putSymbol(BitWriter &writer, int symbol) {
    // Fixed literal/length code: 0–143 take 8 bits from 0x30, 144–255 9 bits from 0x190, 256–279 7
    // bits from 0, 280–287 8 bits from 0xC0. End of block, 256, is seven zero bits.
    if (symbol < 144)
        writer.code(0x30 + symbol, 8);
    else if (symbol < 256)
        writer.code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        writer.code(symbol - 256, 7);
    else
        writer.code(0xC0 + symbol - 280, 8);
}

void putMatch(BitWriter &writer, int length, int distance) {
    // Scans down to the last base not above length. E.g. length 20: base 19 at index 12, symbol
    // 269, 2 extra bits holding 1.
    int l = 28;
    while (lengthBase[l] > length) --l;
    putSymbol(writer, 257 + l);
    writer.bits(length - lengthBase[l], lengthExtra[l]);
    int d = 29;
    while (distanceBase[d] > distance) --d;
    // A fixed distance code is the 5-bit index itself. E.g. distance 100: base 97 at index 13,
    // then 5 extra bits holding 3.
    writer.code(d, 5);
    writer.bits(distance - distanceBase[d], distanceExtra[d]);
}

// A zlib stream of one final block with the fixed codes; greedy matching over hash chains
// of three-byte prefixes in the 32 KiB window.
Bytes deflate(const Bytes &data) {
    constexpr int windowSize = 32768, hashSize = 1 << 15, maxChain = 48, maxLength = 258;
    // The zlib header, whose check bits make 0x7801 a multiple of 31.
    Bytes out = {0x78, 0x01};
    BitWriter writer(out);
    writer.bits(1, 1); // final block
    writer.bits(1, 2); // fixed codes
    // head holds the newest position per hash; previous links each position, slotted modulo the
    // window, to the next older one with that hash; -1 ends a chain.
    const auto head = std::make_unique<int[]>(hashSize);
    const auto previous = std::make_unique<int[]>(windowSize);
    std::fill(head.get(), head.get() + hashSize, -1);
    const std::size_t size = data.size();
    const auto hashAt = [&](std::size_t i) {
        return (std::uint32_t(data[i]) << 10 ^ std::uint32_t(data[i + 1]) << 5 ^ data[i + 2]) &
               (hashSize - 1);
    };
    const auto insert = [&](std::size_t i) {
        // hashAt reads two bytes ahead, so the last two positions are never hashed.
        if (i + 2 >= size) return;
        const std::uint32_t h = hashAt(i);
        previous[i % windowSize] = head[h];
        head[h] = int(i);
    };
    std::size_t i = 0;
    while (i < size) {
        int bestLength = 0, bestDistance = 0;
        if (i + 2 < size) {
            // With length below limit, the comparison stays inside data; a match may overlap the
            // current position.
            const int limit = int(std::min<std::size_t>(maxLength, size - i));
            int candidate = head[hashAt(i)];
            for (int chain = 0; candidate >= 0 && chain < maxChain; ++chain) {
                const int distance = int(i) - candidate;
                // Also ends the search at head entries left from beyond the window.
                if (distance > windowSize - 1) break;
                int length = 0;
                while (length < limit && data[candidate + length] == data[i + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                    if (length == limit) break;
                }
                const int next = previous[candidate % windowSize];
                if (next >= candidate) break; // the slot was reused by a newer position
                candidate = next;
            }
        }
        // Greedy: the longest match is taken at once; under 3 bytes deflate has no length code, so
        // a literal goes out.
        if (bestLength >= 3) {
            putMatch(writer, bestLength, bestDistance);
            // Each covered position joins the chains, so later matches can start inside this one.
            for (int k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            putSymbol(writer, data[i]);
            insert(i);
            ++i;
        }
    }
    // After the end-of-block symbol, the flush pads to a byte before the Adler-32 trailer.
    putSymbol(writer, 256);
    writer.flush();
    putBigEndian(out, adler32(data));
    return out;
}

} // namespace

std::vector<std::uint8_t> encodeRgb(const std::uint8_t *pixels, int width, int height) {
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBigEndian(header, std::uint32_t(width));
    putBigEndian(header, std::uint32_t(height));
    // Width and height must already precede these five bytes to make the 13-byte IHDR.
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no interlace
    putChunk(file, "IHDR", header);
    // pixels must hold width × height × 3 bytes; the whole image goes into one IDAT chunk.
    putChunk(file, "IDAT", deflate(filterRows(pixels, width, height)));
    putChunk(file, "IEND", {});
    return file;
}

bool writeRgb(const char *path, const std::uint8_t *pixels, int width, int height) {
    const Bytes file = encodeRgb(pixels, width, height);
    std::FILE *out = std::fopen(path, "wb");
    if (!out) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose writes out buffered data, so its failure also counts as a failed write.
    return std::fclose(out) == 0 && written;
}

} // namespace png

// A small PNG writer for the demo's screenshots, with no library behind it: filtered rows,
// one fixed-code deflate block found by a hash-chain match search, CRC-32 and Adler-32.
#pragma once

#include <cstdint>
#include <vector>

namespace png {

// Encodes width × height pixels of three bytes (red, green, blue), top row first, as a
// complete PNG file.
std::vector<std::uint8_t> encodeRgb(const std::uint8_t *pixels, int width, int height);

// Writes the encoding above to `path`; false when the file cannot be written.
bool writeRgb(const char *path, const std::uint8_t *pixels, int width, int height);

} // namespace png

// The built-in font of the text overlay: its fixed rows, the glyph rectangles in the
// atlas, and that the overlay's texture coordinates find each glyph upright.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <iterator>

namespace font {
#include "overlay_font.inc"
}

namespace {

constexpr int atlasWidth = font::overlayFontInfo[0];
constexpr int atlasHeight = font::overlayFontInfo[1];
constexpr int lineHeight = font::overlayFontInfo[4];
constexpr int glyphCount = font::overlayFontInfo[5];

struct Glyph {
    int code, x, y, width, height, xOffset, yOffset, xAdvance;
};

Glyph glyph(int row) {
    const int *e = font::overlayGlyphTable[row];
    return {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7]};
}

bool empty(const Glyph &g) {
    return g.width == 0 || g.height == 0;
}

// The texel at column x of the row that the overlay samples at t = (row + 0.5) / height;
// the overlay puts t0 = (height - g.height - g.y) / height at a glyph's bottom edge and
// t1 = (height - g.y) / height at its top edge.
int texel(int x, int row) {
    return font::overlayFontAtlas[row * atlasWidth + x];
}

// Texel (column, line) of a glyph's bitmap as seen on screen, line 0 at its top.
int glyphTexel(const Glyph &g, int column, int line) {
    int topRow = atlasHeight - g.y - 1; // the row just below t1
    return texel(g.x + column, topRow - line);
}

TEST(OverlayFont, FontInfo) {
    const std::array<int, 8> expected = {256, 256, 1, 8, 28, 216, 0, 0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(font::overlayFontInfo[i], expected[i]) << "field " << i;
    EXPECT_EQ(std::size(font::overlayGlyphTable), static_cast<std::size_t>(glyphCount));
    EXPECT_EQ(std::size(font::overlayFontAtlas),
              static_cast<std::size_t>(atlasWidth) * atlasHeight);
}

TEST(OverlayFont, FixedRows) {
    const std::array<std::array<int, 8>, 2> fixed = {{
        {32, 0, 0, 1, 0, 0, 28, 8},
        {33, 251, 126, 4, 18, 3, 4, 11},
    }};
    for (std::size_t row = 0; row < fixed.size(); ++row)
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(font::overlayGlyphTable[row][i], fixed[row][i])
                << "row " << row << " field " << i;
}

TEST(OverlayFont, CodesAscendAndCoverPrintableAscii) {
    for (int row = 0; row < glyphCount; ++row) {
        Glyph g = glyph(row);
        EXPECT_GE(g.code, 32);
        EXPECT_LE(g.code, 255);
        if (row > 0) {
            EXPECT_LT(glyph(row - 1).code, g.code) << "row " << row;
        }
        if (row <= 126 - 32) {
            EXPECT_EQ(g.code, 32 + row) << "printable ASCII comes first";
        }
    }
}

TEST(OverlayFont, RectanglesLieInTheAtlasApartFromEachOther) {
    for (int row = 0; row < glyphCount; ++row) {
        Glyph a = glyph(row);
        SCOPED_TRACE(a.code);
        EXPECT_GE(a.width, 0);
        EXPECT_GE(a.height, 0);
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.width, atlasWidth);
        EXPECT_LE(a.y + a.height, atlasHeight);
        if (empty(a)) continue;
        for (int other = row + 1; other < glyphCount; ++other) {
            Glyph b = glyph(other);
            if (empty(b)) continue;
            // One blank texel between glyphs, so that no quad samples its neighbour.
            bool apart = a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y ||
                         b.y + b.height < a.y;
            EXPECT_TRUE(apart) << "codes " << a.code << " and " << b.code;
        }
    }
}

TEST(OverlayFont, InkLiesOnlyInsideGlyphs) {
    std::array<bool, atlasWidth * atlasHeight> covered{};
    for (int row = 0; row < glyphCount; ++row) {
        Glyph g = glyph(row);
        if (empty(g)) continue;
        bool ink = false;
        for (int line = 0; line < g.height; ++line) {
            for (int column = 0; column < g.width; ++column) {
                int x = g.x + column, atlasRow = atlasHeight - g.y - 1 - line;
                covered[atlasRow * atlasWidth + x] = true;
                ink = ink || texel(x, atlasRow) != 0;
            }
        }
        EXPECT_TRUE(ink) << "code " << g.code << " has no ink";
    }
    int stray = 0;
    for (int i = 0; i < atlasWidth * atlasHeight; ++i)
        if (!covered[i] && font::overlayFontAtlas[i] != 0) ++stray;
    EXPECT_EQ(stray, 0) << "texels with ink outside every glyph";
}

TEST(OverlayFont, ExclamationMarkIsUpright) {
    Glyph g = glyph(1);
    auto lineHasInk = [&](int line) {
        for (int column = 0; column < g.width; ++column)
            if (glyphTexel(g, column, line) != 0) return true;
        return false;
    };
    // On screen: the bar from the top line down, then a blank gap, then the dot ending
    // on the bottom line.
    EXPECT_TRUE(lineHasInk(0));
    EXPECT_TRUE(lineHasInk(g.height - 1));
    int firstBlank = 0;
    while (firstBlank < g.height && lineHasInk(firstBlank)) ++firstBlank;
    EXPECT_GT(firstBlank, g.height / 2) << "the gap belongs below the bar, above the dot";
    EXPECT_LT(firstBlank, g.height - 1);
}

TEST(OverlayFont, GlyphsFitTheLineAndAdvance) {
    for (int row = 0; row < glyphCount; ++row) {
        Glyph g = glyph(row);
        SCOPED_TRACE(g.code);
        if (empty(g)) continue;
        EXPECT_GT(g.xAdvance, 0);
        EXPECT_LE(g.yOffset + g.height, lineHeight) << "bottom below the line";
        EXPECT_GE(g.yOffset, -lineHeight / 4) << "top far above the line";
    }
}

} // namespace

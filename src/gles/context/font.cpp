// The overlay's built-in font data.
#include "context.h"

namespace {
#include "overlay_font.inc"
} // namespace

const OverlayFont &builtInFont() {
    static constexpr OverlayFont font = {overlayFontInfo, overlayGlyphTable, overlayFontAtlas};
    return font;
}

#!/usr/bin/env python3
"""Renders the built-in bitmap font of the on-screen text overlay and writes it as C++
initialiser data (src/gles/context/overlay_font.inc by default):

  overlayFontInfo[8]          atlas width, atlas height, texel format (1 = one-byte
                              luminance), 8 (unused), line height, glyph count, 0, 0
  overlayGlyphTable[216][8]   code, x, y, width, height, xOffset, yOffset, xAdvance
  overlayFontAtlas[256 * 256] luminance texels (0 = background, 255 = full ink), in the
                              order glTexImage2D receives them

A developer-time tool only; the build uses the checked-in output. Needs Pillow with
FreeType (Debian: python3-pil) and the DejaVu fonts (Debian: fonts-dejavu-core), e.g.
  /usr/bin/python3 scripts/gen_overlay_font.py
The same font file and FreeType give the same output, byte for byte. The font's licence
is kept next to the output in overlay_font.LICENSE.txt.

Metrics (all in atlas pixels): a line is LINE_HEIGHT pixels tall and its baseline lies
BASELINE pixels below the top of the line. xOffset is the glyph's left edge right of the
pen, yOffset the glyph's top edge below the top of the line, xAdvance the pen advance.

Where a glyph's top is stored: the overlay gives a glyph the texture coordinates
  t0 = (atlasHeight - height - y) / atlasHeight   at the quad's bottom edge,
  t1 = (atlasHeight - y) / atlasHeight            at the quad's top edge,
and GL puts t = 0 at the first texel row that glTexImage2D receives. So the glyph's top
row is stored in row atlasHeight - 1 - y of the uploaded data and its bottom row in row
atlasHeight - height - y: the data is an upright image stored bottom row first, and y is
measured downwards from the top of that upright image. This tool therefore draws an
upright atlas with each glyph's top-left corner at (x, y) and writes its rows from the
last to the first.
"""
import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PIXEL_SIZE = 25  # pixels per em: capitals and '!' come out 18 pixels tall
ATLAS_SIZE = 256
LINE_HEIGHT = 28
BASELINE = 22
GAP = 1  # blank texels kept around every glyph, so that no quad samples a neighbour
GLYPH_COUNT = 216

# Rows whose values are fixed: space, and '!' at a fixed place in the atlas.
FIXED_ROWS = {
    32: (0, 0, 1, 0, 0, 28, 8),
    33: (251, 126, 4, 18, 3, 4, 11),
}

# The ES library gets single-byte text (the Windows ANSI code page in western locales),
# so the codes are those of Windows-1252: printable ASCII, the printable characters of
# 0x80-0x9F, and 0xA0-0xFF (the same as Latin-1). The two spacing accents 0x88 and 0x98
# are left out to make 216; a code without a row draws nothing and does not move the pen.
LEFT_OUT = {0x88, 0x98}


def glyph_codes():
    codes = []
    for code in range(32, 256):
        if code == 0x7F or code in LEFT_OUT:
            continue
        try:
            bytes([code]).decode("cp1252")
        except UnicodeDecodeError:
            continue  # 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character
        codes.append(code)
    return codes


def render(font, char):
    """The glyph drawn with its pen at (pad, pad + BASELINE) on a blank canvas whose
    row pad is the top of the line."""
    pad = PIXEL_SIZE * 2
    image = Image.new("L", (PIXEL_SIZE * 3 + 2 * pad, LINE_HEIGHT + 2 * pad), 0)
    ImageDraw.Draw(image).text((pad, pad + BASELINE), char, font=font, fill=255, anchor="ls")
    return image, pad


def measure(font, code, missing):
    """(x offset, y offset, width, height, advance, bitmap) of one character."""
    char = bytes([code]).decode("cp1252")
    image, pad = render(font, char)
    if char != " " and image.tobytes() == missing:
        sys.exit(f"the font has no glyph for code {code:#04x} ({char!r})")
    advance = round(font.getlength(char))
    if code in FIXED_ROWS:
        _, _, width, height, x_offset, y_offset, advance = FIXED_ROWS[code]
        box = (pad + x_offset, pad + y_offset, pad + x_offset + width, pad + y_offset + height)
        ink = image.getbbox()
        if ink and not (box[0] <= ink[0] and box[1] <= ink[1] and ink[2] <= box[2]
                        and ink[3] <= box[3]):
            sys.exit(f"code {code:#04x}: the glyph's ink {ink} overflows its fixed box {box}")
    else:
        box = image.getbbox()
        if box is None:  # no ink: an empty box, like the space's
            return (0, LINE_HEIGHT, 1, 0, advance, None)
        x_offset, y_offset = box[0] - pad, box[1] - pad
    return (x_offset, y_offset, box[2] - box[0], box[3] - box[1], advance, image.crop(box))


def overlaps(a, b):
    """Whether two (x, y, width, height) rectangles, each grown by GAP, touch."""
    return (a[0] < b[0] + b[2] + GAP and b[0] < a[0] + a[2] + GAP
            and a[1] < b[1] + b[3] + GAP and b[1] < a[1] + a[3] + GAP)


def pack(sizes, fixed):
    """Shelf packing, tallest first, each glyph on the first shelf with room; fixed
    rectangles are kept clear. sizes maps code to (width, height); returns code to (x, y)."""
    order = sorted(sizes, key=lambda code: (-sizes[code][1], -sizes[code][0], code))
    shelves = []  # [y, height, next free x]
    places = {}
    for code in order:
        width, height = sizes[code]

        def fit(shelf):
            x = shelf[2]
            while x + width <= ATLAS_SIZE:
                blocker = next((r for r in fixed if overlaps((x, shelf[0], width, height), r)),
                               None)
                if blocker is None:
                    return x
                x = blocker[0] + blocker[2] + GAP
            return None

        for shelf in shelves:
            if height <= shelf[1]:
                x = fit(shelf)
                if x is not None:
                    break
        else:
            top = shelves[-1][0] + shelves[-1][1] + GAP if shelves else 0
            if top + height > ATLAS_SIZE:
                sys.exit(f"the glyphs do not fit in {ATLAS_SIZE} x {ATLAS_SIZE} texels")
            shelf = [top, height, 0]
            shelves.append(shelf)
            x = fit(shelf)
            if x is None:
                sys.exit(f"code {code:#04x} fits on no shelf")
        places[code] = (x, shelf[0])
        shelf[2] = x + width + GAP
    return places


def build(font_path):
    font = ImageFont.truetype(font_path, PIXEL_SIZE)
    missing = render(font, "\U0010FFFD")[0].tobytes()  # what an absent character draws
    codes = glyph_codes()
    assert len(codes) == GLYPH_COUNT, len(codes)
    glyphs = {code: measure(font, code, missing) for code in codes}

    fixed = [FIXED_ROWS[code][:4] for code in FIXED_ROWS]
    sizes = {code: g[2:4] for code, g in glyphs.items() if g[5] is not None
             and code not in FIXED_ROWS}
    places = pack(sizes, fixed)
    for code in FIXED_ROWS:
        places[code] = FIXED_ROWS[code][:2]

    atlas = Image.new("L", (ATLAS_SIZE, ATLAS_SIZE), 0)
    rows = []
    for code in codes:
        x_offset, y_offset, width, height, advance, bitmap = glyphs[code]
        x, y = places.get(code, (0, 0))
        if bitmap is not None:
            atlas.paste(bitmap, (x, y))
        rows.append((code, x, y, width, height, x_offset, y_offset, advance))
    return rows, atlas


def write(rows, atlas, font_path, out):
    name = os.path.basename(font_path)
    out.write(f"// The built-in bitmap font of the on-screen text overlay: {name} at "
              f"{PIXEL_SIZE} pixels\n// per em. Generated by scripts/gen_overlay_font.py; "
              "do not edit. Font licence:\n// overlay_font.LICENSE.txt. Meant to be "
              "included inside a namespace of a .cpp file.\n// clang-format off\n\n")
    out.write("// atlas width, atlas height, texel format (1: one-byte luminance), 8 (unused),\n"
              "// line height, glyph count, 0, 0\n")
    info = [ATLAS_SIZE, ATLAS_SIZE, 1, 8, LINE_HEIGHT, len(rows), 0, 0]
    out.write(f"constexpr int overlayFontInfo[8] = {{{', '.join(map(str, info))}}};\n\n")

    out.write("// code, x, y, width, height, xOffset, yOffset, xAdvance, in atlas pixels; codes "
              "ascending.\n// (x, y) is the glyph's top-left corner in the upright atlas; "
              "xOffset and yOffset\n// place it right of the pen and below the top of the "
              f"line; the baseline is {BASELINE} below that top.\n")
    out.write(f"constexpr int overlayGlyphTable[{len(rows)}][8] = {{\n")
    for row in rows:
        out.write(f"    {{{', '.join(map(str, row))}}},\n")
    out.write("};\n\n")

    out.write(f"// {ATLAS_SIZE} x {ATLAS_SIZE} luminance texels in upload order: the upright "
              "atlas from its bottom row\n// up. Each texel row starts a new line.\n")
    out.write(f"constexpr unsigned char overlayFontAtlas[{ATLAS_SIZE} * {ATLAS_SIZE}] = {{\n")
    data = atlas.transpose(Image.Transpose.FLIP_TOP_BOTTOM).tobytes()
    for start in range(0, len(data), ATLAS_SIZE):
        line = "   "
        for value in data[start:start + ATLAS_SIZE]:
            item = f" {value},"
            if len(line) + len(item) > 100:
                out.write(line + "\n")
                line = "   "
            line += item
        out.write(line + "\n")
    out.write("};\n\n// clang-format on\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--font", default=FONT, help="TrueType file (default: %(default)s)")
    parser.add_argument("--output", default=os.path.join(root, "src/gles/context/overlay_font.inc"))
    args = parser.parse_args()
    rows, atlas = build(args.font)
    os.makedirs(os.path.dirname(args.output), exist_ok=True)
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        write(rows, atlas, args.font, out)


if __name__ == "__main__":
    main()

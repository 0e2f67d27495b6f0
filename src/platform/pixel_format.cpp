// Pixel-format choice shared by both window systems: the smallest window-capable
// format that has at least every requested size.
#include "wsi.h"

#include <iterator>

namespace wsi {

// Returns the 1-based index of the fitting format with the least surplus, or 0 when no format is
// window-capable, has the requested double-buffering and meets every wanted size.
int choosePixelFormat(Display *display, const PixelFormat &wanted) {
    const int want[] = {wanted.redBits,   wanted.greenBits,   wanted.blueBits, wanted.alphaBits,
                        wanted.depthBits, wanted.stencilBits, wanted.samples};
    int best = 0, bestExcess = 0;
    for (int index = 1; index <= pixelFormatCount(display); ++index) {
        PixelFormat f;
        if (!describePixelFormat(display, index, f)) continue;
        const int have[] = {f.redBits,   f.greenBits,   f.blueBits, f.alphaBits,
                            f.depthBits, f.stencilBits, f.samples};
        bool fits = f.window && f.doubleBuffer == wanted.doubleBuffer;
        int excess = 0;
        for (size_t i = 0; i < std::size(have); ++i) {
            fits = fits && have[i] >= want[i];
            excess += have[i] - want[i];
        }
        // Surplus is the sum of all seven differences; on a tie the earlier index stays, because
        // only a strictly smaller surplus replaces it. For example, surpluses of 8 and then 0 pick
        // the second format.
        if (fits && (!best || excess < bestExcess)) best = index, bestExcess = excess;
    }
    return best;
}

} // namespace wsi

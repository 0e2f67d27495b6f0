// Entry point of the converter. Block decoders register here by format code; until a
// format has a decoder, it is refused as unsupported and the target is left untouched.
#include "pixmorph.h"

extern "C" int Parvert(const ParvertImage *source, ParvertImage *target, int options) {
    if (!source || !target || options != 0 || source->width <= 0 || source->height <= 0 ||
        source->dataSize < 0 || (source->dataSize > 0 && !source->data))
        return PARVERT_BAD_ARGUMENT;
    return PARVERT_UNSUPPORTED;
}

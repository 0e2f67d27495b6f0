// The texture converter: decodes blocks of mobile compressed texture formats into
// plain texels. Its one entry point, Parvert, is called twice per image: first with a
// null target data pointer to learn the decoded size, then with the destination.
#pragma once

#include <cstdint>

struct ParvertImage {
    int32_t width;
    int32_t height;
    int32_t format; // source format code on input, target format code on output
    int32_t padding0;
    uint64_t reserved;
    int32_t dataSize; // input: compressed length; output: filled in by the converter
    int32_t padding1;
    void *data; // input: compressed bytes; output: null on the first call
};
static_assert(sizeof(ParvertImage) == 40, "ParvertImage is a fixed 40-byte layout");

// Return codes.
enum : int {
    PARVERT_OK = 0,
    PARVERT_BAD_ARGUMENT = 1,
    PARVERT_UNSUPPORTED = 2,
};

#if defined(_WIN32)
#define PIXMORPH_API
#else
#define PIXMORPH_API __attribute__((visibility("default")))
#endif

extern "C" PIXMORPH_API int Parvert(const ParvertImage *source, ParvertImage *target, int options);

// The table lookup behind glGetIntegerv, glGetFloatv and glGetBooleanv, shared by the
// limits and the query entry points of this folder.
#pragma once

#include <GLES3/gl31.h>

#include <cstdint>

// Which of the three value queries answer a name from the emulated table.
enum QueryKind : std::uint8_t {
    integerQuery = 1,
    floatQuery = 2,
    booleanQuery = 4,
};

// The longest answer: the list of compressed texture formats.
inline constexpr int maxEmulatedValues = 26;

// The values one name answers with, as they stand at the time of the query. Integers
// are held exactly; only the interpolation offsets and patch levels have fractions.
struct EmulatedValues {
    int count = 0;
    double values[maxEmulatedValues];
};

// Fills `out` and returns true when `kind` answers `pname` from the emulated table.
bool emulatedValues(GLenum pname, QueryKind kind, EmulatedValues &out);

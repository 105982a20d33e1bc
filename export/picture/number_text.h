#pragma once
// Coordinates as short decimal text. The picture writes millions of them,
// and most are whole or have few decimals: those take a fast path of
// integer arithmetic, the rest std::to_chars. The exact values of the data
// attributes are written by the programs' one number writer
// (batch/number_text.h), as JSON and DXF write them.
namespace karvel::picture {

// Room for any number write_short writes.
inline constexpr int kNumberSize = 32;

// Ten significant digits, nine decimals at most, no exponent between
// 1e-4 and 1e15; "0" for zero, for "-0" and for values that are not
// finite. Returns the end of the text.
char* write_short(char* out, double value);
}  // namespace karvel::picture

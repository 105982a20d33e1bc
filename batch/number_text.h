#pragma once
// Numbers as text: the shortest digits that read back to the same double,
// in the notation std::to_chars takes (fixed where it is no longer than
// the scientific, so 100000 is "1e+05"), the sign of -0 kept. The one
// number writer of both programs' JSON, the DXF and the pictures' data
// attributes, whose readers all parse it exactly; and the pictures'
// coordinates in a short form of their own.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

namespace karvel::batch {

// Room for any number these functions write.
inline constexpr int kNumberTextSize = 32;

// Writes `value` at `out` and returns the end; "nan", "inf" and "-inf"
// for values that are not finite (JSON writes those as null).
char* write_double(char* out, double value);
char* write_integer(char* out, std::int64_t value);
char* write_unsigned(char* out, std::uint64_t value);
// A coordinate of the pictures, short rather than exact: ten significant
// digits, nine decimals at most, no exponent between 1e-4 and 1e15; "0"
// for zero, for -0 and for values that are not finite.
char* write_short(char* out, double value);
// Hexadecimal in upper case without leading zeros ("1A2F", "0").
char* write_hex(char* out, std::uint64_t value);
// Bytes as two hexadecimal digits each, in upper case ("00FF1A"): binary
// extended data, which no code page decodes.
std::string hex_bytes(std::string_view bytes);

// The drawing stores angles in radians; JSON and DXF give degrees.
inline double degrees(double radians) { return radians * (180.0 / std::numbers::pi); }

}  // namespace karvel::batch

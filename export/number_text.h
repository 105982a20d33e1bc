#pragma once
// Numbers as text: the shortest digits that read back to the same double
// (std::to_chars), which both JSON and DXF readers parse exactly.
#include <cmath>
#include <cstdint>
#include <numbers>

namespace karvel::exporter {

// Room for any number these functions write.
inline constexpr int kNumberTextSize = 32;

// Writes `value` at `out` and returns the end. `value` must be finite.
char* write_double(char* out, double value);
char* write_integer(char* out, std::int64_t value);
char* write_unsigned(char* out, std::uint64_t value);
// Hexadecimal in upper case without leading zeros ("1A2F", "0").
char* write_hex(char* out, std::uint64_t value);

// The drawing stores angles in radians; JSON and DXF give degrees.
inline double degrees(double radians) { return radians * (180.0 / std::numbers::pi); }

}  // namespace karvel::exporter

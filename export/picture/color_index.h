#pragma once
// The 256-entry colour index of the drafting program, as red, green and
// blue for a picture on a light background.
#include <cstdint>

namespace karvel::picture {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of index 1..255. Index 7 (white on the drafting program's
// dark screen) is drawn black, as plotters draw it on paper; any index
// outside 1..255 is taken as 7.
Rgb index_color(int index);

// "#rrggbb" into `out`, which holds at least 8 bytes; returns the 7 written.
int write_hex(Rgb color, char* out);

}  // namespace karvel::picture

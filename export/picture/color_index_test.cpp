/*
 * Checks index_color() at indices from the fixed first ten, the wheel, both ends of the greys and
 * outside the range, and write_hex() on one colour.
 */
#include "export/picture/color_index.h"

#include <gtest/gtest.h>

namespace karvel::picture {
namespace {

// Index 30 shows the cut: its hue is (3 - 1) * 15 = 30 degrees, halfway through a sector, so green
// is 127.5 and must come out as 127.
TEST(ColorIndex, KnownColours) {
  struct Case {
    int index;
    Rgb rgb;
    const char* what;
  } cases[] = {
      {1, {255, 0, 0}, "red"},
      {2, {255, 255, 0}, "yellow"},
      {5, {0, 0, 255}, "blue"},
      {7, {0, 0, 0}, "white on the screen, black on paper"},
      {8, {128, 128, 128}, "dark grey"},
      {10, {255, 0, 0}, "the wheel starts at red"},
      {11, {255, 127, 127}, "odd: half saturated"},
      {12, {204, 0, 0}, "the second brightness"},
      {14, {153, 0, 0}, "the third brightness"},
      {18, {76, 0, 0}, "the darkest brightness"},
      {30, {255, 127, 0}, "30 degrees: orange"},
      {130, {0, 255, 255}, "180 degrees: cyan"},
      {250, {51, 51, 51}, "the darkest grey"},
      {255, {255, 255, 255}, "white"},
      {0, {0, 0, 0}, "by block, unresolved: as 7"},
      {256, {0, 0, 0}, "by layer, unresolved: as 7"},
      {-3, {0, 0, 0}, "a negative number: as 7"},
  };
  for (const Case& c : cases) EXPECT_EQ(index_color(c.index), c.rgb) << c.index << ": " << c.what;
}

TEST(ColorIndex, HexText) {
  // Seven characters and the closing NUL fill this exactly.
  char hex[8];
  EXPECT_EQ(write_hex({255, 128, 0}, hex), 7);
  EXPECT_STREQ(hex, "#ff8000");
}

}  // namespace
}  // namespace karvel::picture

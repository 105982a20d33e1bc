/*
 * Runs dash_array() over tables of patterns and compares the lengths and the offset with values
 * worked out by hand. The first test leaves the shortest dash at its default of 0, so no dash
 * grows and only joining, turning and rejecting patterns show. The second sets it to 0.05 to show
 * the growth.
 */
#include "export/picture/dash_pattern.h"

#include <gtest/gtest.h>

namespace karvel::picture {
namespace {

// For gaps at both ends, the last 0.2 joins the first 0.1 as a gap of 0.3 that moves behind the
// dash; the offset is 0.2 + (0.8 - 0.3) = 0.7.
TEST(DashPattern, LinetypesAsDashArrays) {
  struct Case {
    std::vector<double> pattern;
    double scale;
    std::vector<double> lengths;
    double offset;
    const char* what;
  } cases[] = {
      {{0.5, -0.25}, 1.0, {0.5, 0.25}, 0.0, "dash and gap"},
      {{0.5, -0.25}, 2.0, {1.0, 0.5}, 0.0, "scaled by LTSCALE"},
      {{0.0, -0.25}, 1.0, {0.0, 0.25}, 0.0, "a dot is a dash of no length"},
      {{-0.25, 0.5}, 1.0, {0.5, 0.25}, 0.5, "starting with a gap: the gap moves to the end"},
      {{0.5, -0.25, 0.25}, 1.0, {0.75, 0.25}, 0.25, "ending with a dash: it runs into the first"},
      {{0.5, -0.1, -0.1, 0.25, -0.2}, 1.0, {0.5, 0.2, 0.25, 0.2}, 0.0, "two gaps in a row are one"},
      {{-0.1, 0.5, -0.2}, 1.0, {0.5, 0.3}, 0.7, "gaps at both ends"},
      {{0.5}, 1.0, {}, 0.0, "a dash alone is continuous"},
      {{-0.5}, 1.0, {}, 0.0, "a gap alone would draw nothing: continuous"},
      {{}, 1.0, {}, 0.0, "no pattern"},
      {{0.001, -0.001}, 1.0, {}, 0.0, "too fine to see"},
  };
  for (const Case& c : cases) {
    const DashArray d = dash_array(c.pattern, c.scale, 0.01);
    // The loop below indexes both lists by the expected size, so a wrong size has to stop the test
    // here.
    ASSERT_EQ(d.lengths.size(), c.lengths.size()) << c.what;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) EXPECT_NEAR(d.lengths[i], c.lengths[i], 1e-12) << c.what;
    EXPECT_NEAR(d.offset, c.offset, 1e-12) << c.what;
  }
}

// With one dash and one gap, the gap before and the gap after are the same piece and it pays both
// halves: 0.25 - 0.025 - 0.025 = 0.2. Among narrow gaps the growth is min(0.05, 0.02 / 2) = 0.01.
TEST(DashPattern, DotsAndShortDashesGrowAboutTheirMiddle) {
  struct Case {
    std::vector<double> pattern;
    std::vector<double> lengths;
    double offset;
    const char* what;
  } cases[] = {
      {{0.0, -0.25}, {0.05, 0.2}, 0.025, "a dot: half its growth from the gap before it, half from the one after"},
      {{0.5, -0.25, 0.0, -0.25}, {0.5, 0.225, 0.05, 0.225}, 0.0, "dash dot: the dot centred in its gaps"},
      {{0.03, -0.25}, {0.05, 0.23}, 0.01, "a dash shorter than the shortest"},
      {{0.0, -0.02}, {0.01, 0.01}, 0.005, "a dot among narrow gaps takes at most half of them"},
      {{0.5, -0.25}, {0.5, 0.25}, 0.0, "long dashes stay"},
  };
  for (const Case& c : cases) {
    const DashArray d = dash_array(c.pattern, 1.0, 0.01, 0.05);
    ASSERT_EQ(d.lengths.size(), c.lengths.size()) << c.what;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) EXPECT_NEAR(d.lengths[i], c.lengths[i], 1e-12) << c.what;
    EXPECT_NEAR(d.offset, c.offset, 1e-12) << c.what;
  }
}

}  // namespace
}  // namespace karvel::picture

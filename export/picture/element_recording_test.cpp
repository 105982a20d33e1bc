/*
 * Checks recordings at two levels. The ElementRecording tests feed it short upright lines whose
 * start x serves as their identity, replay the order through for_each and compare it with what
 * went in, along with the distinct count and the budget. The CairoPicture tests build or open
 * drawings and write each one with 32 MiB for the recording and again with 0 bytes, which forces
 * the second walk, and require identical output. The second walk is thus the reference the
 * recording is held to.
 */
#include "export/picture/element_recording.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/picture/cairo_picture.h"
#include "export/picture/pdf_writer.h"
#include "export/picture/png_writer.h"
#include "export/picture/test_drawings.h"
#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"

namespace karvel::picture {
namespace {

using namespace karvel::testing;
constexpr std::int16_t v = 4;  // AC1009

// Element `n` of a test: a line from (n, 0), told apart by its start.
Path line(double n) {
  Path p;
  p.move_to({n, 0});
  p.line_to({n, 1});
  return p;
}

// What a recording gives back: the start of each line in its order.
std::vector<double> played(const ElementRecording& r) {
  std::vector<double> out;
  Path p;
  // for_each stops at the first false, so the callback returns true to see the whole order. Step 0
  // is the move_to made by line(), so its x is the number the line was made from.
  r.for_each([&](std::uint32_t i) {
    r.path_of(r.element(i), p);
    out.push_back(p.steps.at(0).point.x);
    return true;
  });
  return out;
}

// size() counts repeats, distinct() does not, and the replay must equal the input. For the period
// of three that means 10, 3 and the same ten numbers, which for_each can rebuild from three single
// runs and one copy of 7 elements from distance 3.
TEST(ElementRecording, GivesBackTheOrderWithEachDistinctElementOnce) {
  struct Case {
    const char* what;
    std::vector<double> order;
    std::size_t distinct;
  };
  std::vector<Case> cases = {
      {"all different", {0, 1, 2, 3}, 4},
      {"one again and again", std::vector<double>(1000, 7), 1},
      {"a period of three", {1, 2, 3, 1, 2, 3, 1, 2, 3, 1}, 3},
      {"a period broken and taken up again", {1, 2, 3, 1, 2, 9, 1, 2, 3, 1, 2, 3}, 4},
      {"the same one twice within a period", {1, 1, 2, 1, 1, 2, 1, 1, 2}, 2},
  };
  // A period longer than the runs may copy from: each element is found
  // kept, but written as itself.
  Case long_period{"a period past the window", {}, 5000};
  // Replay keeps the last 4096 indices by place modulo 4096, so a copy from 5000 back would read
  // an overwritten slot: at place 5000 it would want index 0 from slot 0, which place 4096 has
  // since filled with index 4096. Hence 15000 entries in the order, 5000 of them distinct.
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 5000; ++i) long_period.order.push_back(i);
  cases.push_back(long_period);
  for (const Case& c : cases) {
    // A gibibyte keeps the bound out of these cases, since a recording that overflows drops what
    // it holds. The budget comes first because the recording keeps a reference to it.
    RecordingBudget budget{1u << 30};
    ElementRecording r(budget);
    for (const double n : c.order) r.path({}, line(n), Paint::stroke, 0.0);
    EXPECT_FALSE(r.overflowed()) << c.what;
    EXPECT_EQ(r.size(), c.order.size()) << c.what;
    EXPECT_EQ(r.distinct(), c.distinct) << c.what;
    EXPECT_EQ(played(r), c.order) << c.what;
  }
}

// Each case records the red line at 0 first and then one more element, so a distinct count of 1
// means the two were merged and 2 that they were kept apart. The -0 case rules out comparing
// numbers with ==, which holds 0.0 and -0.0 equal.
TEST(ElementRecording, ElementsDifferingInAnyPartAreKeptApart) {
  Style red, blue, dashed;
  red.color = {255, 0, 0};
  blue.color = {0, 0, 255};
  dashed.color = red.color;
  // The colour is the red line's, so the dash alone tells the two apart.
  dashed.dash = 2;
  TextPlacement place, other_font = place;
  other_font.font = "romans.shx";
  struct Case {
    const char* what;
    void (*second)(ElementRecording&, const Style&, const Style&, const Style&);
    std::size_t distinct;
  } cases[] = {
      {"the same line", [](ElementRecording& r, const Style& s, const Style&, const Style&) {
         r.path(s, line(0), Paint::stroke, 0.0);
       }, 1},
      {"another colour", [](ElementRecording& r, const Style&, const Style& b, const Style&) {
         r.path(b, line(0), Paint::stroke, 0.0);
       }, 2},
      {"another dash", [](ElementRecording& r, const Style&, const Style&, const Style& d) {
         r.path(d, line(0), Paint::stroke, 0.0);
       }, 2},
      {"filled", [](ElementRecording& r, const Style& s, const Style&, const Style&) {
         r.path(s, line(0), Paint::fill, 0.0);
       }, 2},
      {"wider", [](ElementRecording& r, const Style& s, const Style&, const Style&) {
         r.path(s, line(0), Paint::stroke, 0.5);
       }, 2},
      {"at -0 (another bit)", [](ElementRecording& r, const Style& s, const Style&, const Style&) {
         r.path(s, line(-0.0), Paint::stroke, 0.0);
       }, 2},
      {"an ellipse", [](ElementRecording& r, const Style& s, const Style&, const Style&) {
         r.ellipse(s, {0, 0}, {1, 0}, {0, 1});
       }, 2},
  };
  for (const Case& c : cases) {
    RecordingBudget budget{1u << 30};
    ElementRecording r(budget);
    r.path(red, line(0), Paint::stroke, 0.0);
    c.second(r, red, blue, dashed);
    EXPECT_EQ(r.distinct(), c.distinct) << c.what;
  }
  // Texts: the characters and the font count too.
  RecordingBudget budget{1u << 30};
  // Four texts go in and three are distinct: the second "A" merges with the first, while "B" and
  // the "A" in another font stay apart. The replay still gives four entries, with the font name
  // restored to each.
  ElementRecording r(budget);
  r.text(red, place, "A");
  r.text(red, place, "A");
  r.text(red, place, "B");
  r.text(red, other_font, "A");
  EXPECT_EQ(r.distinct(), 3u);
  std::vector<std::string> texts;
  r.for_each([&](std::uint32_t i) {
    const auto& e = r.element(i);
    texts.push_back(std::string(r.characters_of(e)) + "/" + std::string(r.placement_of(e).font));
    return true;
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"A/", "A/", "B/", "A/romans.shx"}));
}

TEST(ElementRecording, GivesUpPastItsBudgetAndHandsTheBytesBack) {
  RecordingBudget budget{200'000};
  ElementRecording model(budget), paper(budget);
  RecordingBudget one{200'000};
  // Left empty, this shows what a fresh recording charges to its budget, so the comparison below
  // needs no byte count: once model gives up, the untouched paper should be the one charge left on
  // the shared budget.
  const ElementRecording alone(one);
  // The count is a backstop: 100,000 distinct lines would have two bytes each in this budget, less
  // than a single Element takes.
  for (int i = 0; i < 100'000 && !model.overflowed(); ++i) model.path({}, line(i), Paint::stroke, 0.0);
  EXPECT_TRUE(model.overflowed()) << "distinct elements past the budget";
  EXPECT_EQ(model.distinct(), 0u) << "nothing kept once given up";
  EXPECT_EQ(budget.left, one.left) << "all it held is free for the other space";
  // Ten distinct lines in a steady period fit easily in what model handed back, although the order
  // is 1000 long.
  for (int i = 0; i < 1000; ++i) paper.path({}, line(i % 10), Paint::stroke, 0.0);
  EXPECT_FALSE(paper.overflowed());
  EXPECT_EQ(played(paper).size(), 1000u);

  RecordingBudget none{0};
  ElementRecording empty(none);
  EXPECT_TRUE(empty.overflowed()) << "a budget of nothing records nothing";
}

// A drawing with layer 0 and the continuous linetype.
DrawingBuilder plain() {
  // Layers are named by their place in the table, so "OFF" has to be added second for layer(1) in
  // the cases below to mean it.
  DrawingBuilder d(v);
  d.vars.extmin = {1e20, 1e20, 1e20};
  d.vars.extmax = {-1e20, -1e20, -1e20};
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  d.add_record(kLayerTable, layer_record(v, "OFF", -1, 0));
  d.add_record(kLinetypeTable, linetype_record(v, "CONTINUOUS", "Solid line"));
  return d;
}

template <class Write>
std::string written(const Drawing& drawing, Write write, std::size_t recording_bytes, int width) {
  PictureOptions options;
  // With 0 bytes the recording gives up as soon as it is made, and the picture is drawn by walking
  // the drawing again.
  options.recording_bytes = recording_bytes;
  options.png_width = width;
  options.created = "1993-04-15T13:45:12";  // else the PDF says when it was made
  std::ostringstream out;
  write(drawing, out, options);
  return out.str();
}

// The picture drawn from the recording is the picture the second walk
// draws, byte for byte; figures whose size follows the picture's are
// drawn by the second walk.
TEST(CairoPicture, DrawsFromTheRecordingWhatTheSecondWalkWouldDraw) {
  const Bytes red_line = EntityBytes(v, 1).color(1).xyz(0, 50, 0).xyz(100, 50, 0);
  // The line at y = 50 crosses this square from 20 to 80, so order shows: in the case that
  // alternates them, a repeat that was dropped instead of replayed would leave the line under the
  // fill.
  const Bytes solid = EntityBytes(v, 11).color(3).xy(20, 20).xy(80, 20).xy(20, 80).xy(80, 80);
  const Bytes circle = circle_record(v, {50, 50, 0}, 30);
  const Bytes text = text_record(v, {10, 10}, 5, "REPEATED TEXT");
  struct Case {
    const char* what;
    std::vector<Bytes> entities;
    bool recorded;
  } cases[] = {
      {"lines, circles and texts piled", {red_line, circle, text, red_line, circle, text, red_line, circle, text}, true},
      {"a repeat over a fill drawn again", {red_line, solid, red_line, solid, red_line}, true},
      {"on a layer that is off", {red_line, EntityBytes(v, 1).layer(1).xyz(0, 0, 0).xyz(9, 9, 0), red_line}, true},
      {"a thickness straight up", {red_line, EntityBytes(v, 3).thickness(3).xy(10, 0).f64(1)}, true},
      {"a point, as large as a part of the picture", {red_line, EntityBytes(v, 2).xy(30, 30)}, false},
      {"a shape without a size", {red_line, EntityBytes(v, 4).xy(30, 30).f64(0).u8(1)}, false},
      {"a thickness seen from the side",
       {red_line, EntityBytes(v, 3).thickness(3).options(0x0001).xy(0, 0).f64(1).xyz(1, 0, 0)}, false},
  };
  for (const Case& c : cases) {
    DrawingBuilder d = plain();
    // Solids are filled with FILLMODE on; the case of a repeat over a fill depends on it.
    d.vars.fillmode = 1;
    for (const Bytes& e : c.entities) d.add_entity(e);
    auto drawing = Drawing::open(d.build(), "TEST.DWG");
    ASSERT_TRUE(drawing) << c.what;
    PictureOptions options;
    CairoPicture picture(*drawing, options);
    // Measured apart from the writers because their output doesn't tell which way it was drawn.
    // Without this check, a case that fell back to the second walk would compare that walk with
    // itself and pass.
    picture.measure();
    EXPECT_EQ(picture.recorded(), c.recorded) << c.what;
    for (const int width : {64, 301}) {
      const std::string walked = written(*drawing, write_png, 0, width);
      // Two empty outputs would also compare equal.
      EXPECT_FALSE(walked.empty()) << c.what;
      EXPECT_TRUE(written(*drawing, write_png, 32u << 20, width) == walked) << c.what << " at " << width << " pixels";
    }
    EXPECT_TRUE(written(*drawing, write_pdf, 32u << 20, 0) == written(*drawing, write_pdf, 0, 0)) << c.what;
  }
}

TEST(CairoPicture, TheSamplesAndRealDrawingsDrawnFromTheRecordingAsByTheSecondWalk) {
  const std::vector<std::string> paths = sample_and_real_drawings();
  // Too few files is a notice, not a failure: the samples are still compared.
  if (paths.size() < 10) std::fprintf(stderr, "no real drawings at %s: samples only\n", KARVEL_CORPUS_DIR);
  for (const std::string& path : paths) {
    const auto drawing = Drawing::open(path);
    ASSERT_TRUE(drawing) << path;
    // Small pictures: a line across a pixel is a repeat of another there.
    EXPECT_TRUE(written(*drawing, write_png, 32u << 20, 200) == written(*drawing, write_png, 0, 200)) << path;
  }
}

}  // namespace
}  // namespace karvel::picture

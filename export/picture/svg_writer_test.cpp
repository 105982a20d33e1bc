/*
 * Checks the SVG writer from end to end: each test encodes a small drawing record by record, opens
 * it from memory, writes it out and searches the resulting text. The helpers rely on the writer's
 * layout, with one element to a line and attributes in a fixed order, so a change of that layout
 * shows up here even where the picture looks the same. Coordinates are chosen so that the expected
 * numbers can be worked out by hand. The last tests cut a sample file short at many places and
 * look at the HTML page.
 */
#include "export/picture/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/picture/bounds_canvas.h"
#include "export/picture/html_writer.h"
#include "export/picture/painter.h"
#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/samples.h"
#include "testing/table_bytes.h"

namespace karvel::picture {
namespace {

using namespace karvel::testing;
constexpr std::int16_t v = 4;  // AC1009

// A drawing with layer 0 (and `layers` after it), the continuous linetype
// and the standard style, to which a test adds its entities and blocks.
DrawingBuilder drawing_with(const std::vector<Bytes>& layers = {}) {
  DrawingBuilder d(v);
  // The header's box is inside out, its minimum above its maximum, so a test that finds sensible
  // extents must have got them from the geometry.
  d.vars.extmin = {1e20, 1e20, 1e20};
  d.vars.extmax = {-1e20, -1e20, -1e20};
  d.vars.ltscale = 1.0;
  d.vars.fillmode = 1;
  // Entities name their layer by its place in the table: layer 0 comes first, so the first layer a
  // test passes is number 1, the next number 2.
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  for (const Bytes& layer : layers) d.add_record(kLayerTable, layer);
  d.add_record(kLinetypeTable, linetype_record(v, "CONTINUOUS", "Solid line"));
  StyleValues standard("STANDARD");
  standard.shape_name = "txt";
  d.add_record(kStyleTable, style_record(v, standard));
  return d;
}

// Adds a block definition (begin, `entities`, end) and its table record.
void add_block(DrawingBuilder& d, const std::string& name, const std::vector<Bytes>& entities) {
  // The position is taken before the begin record is added, because the table record must point at
  // the block's start. Inserts name a block by the order of these calls, counted from 0.
  const std::uint32_t at = d.block_position();
  d.add_block_entity(block_begin_record(v, {0, 0}));
  for (const Bytes& e : entities) d.add_block_entity(e);
  d.add_block_entity(block_end_record(v));
  d.add_record(kBlockTable, block_record(v, name, at));
}

std::string svg_of(const DrawingBuilder& d, const PictureOptions& options = {}) {
  const Bytes bytes = d.build();
  auto drawing = Drawing::open(bytes, "TEST.DWG");
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
  // that returns a string. A drawing that does not open gives an empty string.
  EXPECT_TRUE(drawing) << (drawing ? "" : drawing.error().message);
  if (!drawing) return {};
  std::ostringstream out;
  write_svg(*drawing, out, options);
  return out.str();
}

// The lines of the picture that hold an element of kind `type` (the
// writer puts every element on a line of its own).
std::vector<std::string> elements(const std::string& svg, const std::string& type) {
  // Found in the order of the file. The quotes around the type keep LINE from matching POLYLINE.
  // For an element written as a group over several lines, such as an insert, only the line of its
  // opening tag is returned.
  std::vector<std::string> found;
  std::istringstream lines(svg);
  for (std::string line; std::getline(lines, line);)
    if (line.find("data-type=\"" + type + "\"") != std::string::npos) found.push_back(line);
  return found;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search moves on by one character, so overlapping matches would count too; the strings
  // passed here do not overlap themselves.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Every group opened is closed, and the file ends with the root element.
void expect_balanced(const std::string& svg) {
  // A group may also close itself in its own tag. Tags that close themselves at the end of a line,
  // less the paths and circles, are therefore counted as closed groups. A test whose picture holds
  // another kind of self-closing element on its own line, an ellipse for instance, would have to
  // subtract that as well.
  EXPECT_EQ(count(svg, "<g ") + count(svg, "<g>"), count(svg, "</g>") + count(svg, "/>\n") -
                                                      (count(svg, "<path") + count(svg, "<circle")));
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgWriter, EmptyDrawingIsAnEmptyPicture) {
  const std::string svg = svg_of(drawing_with());
  // Found at 0 means that the file begins with the declaration. With nothing drawn, the view box
  // falls back to a unit square and the attribute for the extents is left out.
  EXPECT_EQ(svg.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "), 0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 1 1\""), std::string::npos);
  EXPECT_NE(svg.find("<g id=\"karvel-model\" data-view-box=\"0 0 1 1\" transform=\"scale(1 -1)\""), std::string::npos)
      << svg;
  EXPECT_EQ(svg.find("karvel-paper"), std::string::npos);
  EXPECT_EQ(svg.find("data-type"), std::string::npos);
  EXPECT_EQ(svg.find("data-extents"), std::string::npos);
  expect_balanced(svg);
}

TEST(SvgWriter, ExtentsComeFromTheGeometryNotTheHeader) {
  DrawingBuilder d = drawing_with();
  d.add_entity(line_record(v, {0, 0, 0}, {100, 50, 0}));
  // The circle about (100, 50) with radius 10 reaches (110, 60), and the line starts at the
  // origin. The margin is 2% of 110, or 2.2, on each side, which makes the box 114.4 by 64.4; at
  // 1000 pixels wide the height is 1000 * 64.4 / 114.4 = 562.9, rounded to 563.
  d.add_entity(EntityBytes(v, 3).xy(100, 50).f64(10));
  const std::string svg = svg_of(d);
  EXPECT_NE(svg.find("data-extents=\"0 0 110 60\""), std::string::npos) << svg;
  // A margin of 2% of the larger side; y negated for the root's flip.
  EXPECT_NE(svg.find("viewBox=\"-2.2 -62.2 114.4 64.4\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("width=\"1000\" height=\"563\""), std::string::npos) << svg;
}

// A wide polyline's extents are its outline: butt ends, the tips of its
// corners up to the miter limit, the sides of its arcs. Width 2.
TEST(SvgWriter, WideStrokesExtentsAreTheirOutlines) {
  struct Vertex2 {
    double x, y, bulge;
  };
  // Half the width is 1. For the corner of 45 degrees the tip lies 1 / tan(22.5 degrees) = 2.414
  // past (10, 0), so x1 is 12.414. A bulge of 1 is a half circle run counterclockwise: from (0, 0)
  // to (10, 0) it dips to y -5, and its outer side to -6, while the butt ends keep the top at 0.
  struct Case {
    const char* what;
    std::vector<Vertex2> vertices;
    bool closed;
    double x0, y0, x1, y1;
  } cases[] = {
      {"a straight piece: no width past its ends", {{0, 0, 0}, {10, 0, 0}}, false, 0, -1, 10, 1},
      {"a right angle: its corner's tip", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false, 0, -1, 11, 10},
      {"a corner of 45 degrees: its tip, within the limit", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, false,
       -std::sqrt(0.5), -1, 10 + 1 / std::tan(std::numbers::pi / 8), 10 + std::sqrt(0.5)},
      // The tip would reach some 20 past (10, 0): cut at the limit, the
      // corner's bevel stays within the width.
      {"a sharp corner past the miter limit: cut", {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}}, false,
       -1 / std::hypot(10.0, 1.0), -1, 10 + 1 / std::hypot(10.0, 1.0), 1 + 10 / std::hypot(10.0, 1.0)},
      {"a half circle below its chord", {{0, 0, 1}, {10, 0, 0}}, false, -1, -6, 11, 0},
      {"a closed square", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true, -1, -1, 11, 11},
  };
  for (const Case& c : cases) {
    DrawingBuilder d = drawing_with();
    // The option bits announce the fields that follow: the flags byte, then the width at the start
    // and at the end. Bytes and bits have to agree, or the rest of the record is read out of step.
    d.add_entity(EntityBytes(v, 19).options(0x01 | 0x02 | 0x04).u8(c.closed ? 1 : 0).f64(2).f64(2));
    for (const Vertex2& p : c.vertices) {
      // A vertex without a bulge leaves out both the bit and the value, so straight pieces use the
      // short form of the record.
      if (p.bulge != 0.0) d.add_entity(EntityBytes(v, 20).options(0x0004).xy(p.x, p.y).f64(p.bulge));
      else d.add_entity(EntityBytes(v, 20).xy(p.x, p.y));
    }
    d.add_entity(EntityBytes(v, 17).u32(0));
    const std::string svg = svg_of(d);
    const auto at = svg.find("data-extents=\"");
    ASSERT_NE(at, std::string::npos) << c.what;
    // Read back as numbers, since tips and slanted ends have no short decimal form to compare as
    // text. The 14 skips the attribute's name, equals sign and opening quote.
    double x0, y0, x1, y1;
    ASSERT_EQ(std::sscanf(svg.c_str() + at + 14, "%lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4) << c.what;
    EXPECT_NEAR(x0, c.x0, 1e-6) << c.what;
    EXPECT_NEAR(y0, c.y0, 1e-6) << c.what;
    EXPECT_NEAR(x1, c.x1, 1e-6) << c.what;
    EXPECT_NEAR(y1, c.y1, 1e-6) << c.what;
  }
}

TEST(SvgWriter, TextsAndNamesAreEscapedUtf8) {
  DrawingBuilder d = drawing_with({layer_record(v, "R&D <\x81>", 3, 0)});
  // Four conversions in one string: the byte 81 becomes a u with diaeresis, the control character
  // 01, which XML 1.0 does not allow, becomes the replacement character U+FFFD, %%d becomes the
  // degree sign, and the markup characters become entities.
  d.add_entity(EntityBytes(v, 7).layer(1).xy(0, 0).f64(1).string("A<B & \"C\" \x81\x01 45%%d"));
  const std::string svg = svg_of(d);
  EXPECT_NE(svg.find("data-layer=\"R&amp;D &lt;\xC3\xBC&gt;\""), std::string::npos) << svg;
  EXPECT_NE(svg.find(">A&lt;B &amp; &quot;C&quot; \xC3\xBC\xEF\xBF\xBD 45\xC2\xB0</text>"), std::string::npos) << svg;
}

TEST(SvgWriter, LayersAreGroupsOfConsecutiveEntities) {
  DrawingBuilder d = drawing_with({layer_record(v, "RED", 1, 0), layer_record(v, "OFF", -2, 0),
                                   layer_record(v, "FROZEN", 4, 0, 0x01)});
  // The run of layer 1 is broken by layers 2 and 3, so RED opens a second group for the last line:
  // four groups for five lines. A negative colour number means that the layer is off, and 2 still
  // gives its yellow; hidden layers keep their elements in the file.
  for (const int layer : {1, 1, 2, 3, 1})
    d.add_entity(EntityBytes(v, 1).layer(static_cast<std::uint16_t>(layer)).xyz(0, layer, 0).xyz(1, layer, 0));
  const std::string svg = svg_of(d);
  EXPECT_EQ(count(svg, "<g data-layer=\"RED\" stroke=\"#ff0000\">"), 2u) << svg;
  EXPECT_EQ(count(svg, "<g data-layer=\"OFF\" stroke=\"#ffff00\" display=\"none\">"), 1u) << svg;
  EXPECT_EQ(count(svg, "<g data-layer=\"FROZEN\" stroke=\"#00ffff\" display=\"none\">"), 1u) << svg;
  EXPECT_EQ(elements(svg, "LINE").size(), 5u);
}

// The opening tag of the group with `id`; empty when there is none.
std::string group_tag(const std::string& svg, const std::string& id) {
  // The closing quote is part of the search, so that asking for karvel-model does not find
  // karvel-model-space.
  const auto at = svg.find("<g id=\"" + id + "\"");
  return at == std::string::npos ? std::string() : svg.substr(at, svg.find('>', at) - at + 1);
}

TEST(SvgWriter, EachSpaceInAGroupOfItsOwnTheOneTheDrawingWasLeftInShown) {
  // The view boxes follow from the two lines. Model space's is 1 long, so its margin is 0.02 and
  // its box 1.04 by 0.04; paper space's reaches (20, 10), so its margin is 0.4 and its box 20.8 by
  // 10.8, with its top at -10.4.
  struct Case {
    const char* name;
    int tilemode;
    bool model, paper;
    const char* shown;
    const char* view_box;
  } cases[] = {
      {"model space left current: paper space hidden", 1, true, true, "model", "viewBox=\"-0.02 -0.02 1.04 0.04\""},
      {"paper space left current (TILEMODE 0)", 0, true, true, "paper", "viewBox=\"-0.4 -10.4 20.8 10.8\""},
      {"paper space alone shows even in model space", 1, false, true, "paper", "viewBox=\"-0.4 -10.4 20.8 10.8\""},
      {"TILEMODE 0 without paper space shows model space", 0, true, false, "model", "viewBox=\"-0.02 -0.02 1.04 0.04\""},
  };
  for (const Case& c : cases) {
    DrawingBuilder d = drawing_with();
    d.vars.tilemode = static_cast<std::int16_t>(c.tilemode);
    if (c.model) d.add_entity(line_record(v, {0, 0, 0}, {1, 0, 0}));
    if (c.paper) {
      // At 100 by 100 about (5, 5) this frame would stretch the box far beyond the line's, so the
      // expected view box also proves that viewport 1 is left out of the extents.
      d.add_entity(EntityBytes(v, 24).extra_word(1).xyz(5, 5, 0).f64(100).f64(100).u16(1));  // paper space's own view
      d.add_entity(EntityBytes(v, 1).extra_word(1).xyz(0, 0, 0).xyz(20, 10, 0));
      // Centre (5, 5), 4 wide and 2 high: the frame runs from (3, 4) to (7, 6), inside the line's
      // extents, so it leaves the view box alone.
      d.add_entity(EntityBytes(v, 24).extra_word(1).xyz(5, 5, 0).f64(4).f64(2).u16(2));  // a window onto model space
    }
    // At y 9 it would make model space's box higher if it were measured.
    d.add_entity(EntityBytes(v, 1).deleted().xyz(0, 9, 0).xyz(1, 9, 0));  // erased: in neither
    const std::string svg = svg_of(d);
    EXPECT_NE(svg.find(std::string("data-space=\"") + c.shown + "\""), std::string::npos) << c.name;
    EXPECT_NE(svg.find(c.view_box), std::string::npos) << c.name << "\n" << svg;
    const std::string model = group_tag(svg, "karvel-model"), paper = group_tag(svg, "karvel-paper");
    ASSERT_FALSE(model.empty()) << c.name;
    EXPECT_EQ(model.find("display=\"none\"") != std::string::npos, std::string(c.shown) == "paper") << c.name;
    EXPECT_EQ(paper.empty(), !c.paper) << c.name;
    if (c.paper) {
      EXPECT_EQ(paper.find("display=\"none\"") != std::string::npos, std::string(c.shown) == "model") << c.name;
      EXPECT_NE(paper.find("data-view-box=\"-0.4 -10.4 20.8 10.8\""), std::string::npos) << c.name;
    }
    // Model space is written first, so where it has a line, that line is at index 0.
    const auto lines = elements(svg, "LINE");
    ASSERT_EQ(lines.size(), (c.model ? 1u : 0u) + (c.paper ? 1u : 0u)) << c.name;
    if (c.model) {
      EXPECT_NE(lines[0].find("d=\"M0 0L1 0\""), std::string::npos) << c.name;
    }
    const auto viewports = elements(svg, "VIEWPORT");
    ASSERT_EQ(viewports.size(), c.paper ? 1u : 0u) << "the frame of viewport 2 alone: " << c.name;
    if (c.paper) {
      EXPECT_NE(viewports[0].find("d=\"M3 4L7 4L7 6L3 6Z\""), std::string::npos) << viewports[0];
    }
    expect_balanced(svg);
  }
}

// Model space seen through a viewport of paper space framed from (5, 5) to
// (35, 25), its view 10 high about (100, 100): twice as large, (100, 100)
// at (20, 15). Model space: a circle of radius 2 at (100, 100) on layer 0
// and a line from (90, 100) to (110, 100) on layer WALLS.
TEST(SvgWriter, ViewportsShowModelSpaceThroughTheirViews) {
  // The frame is 20 high and the view 10, hence the scale of 2. The matrix then has to bring (100,
  // 100) to (20, 15): 2 * 100 - 180 = 20 and 2 * 100 - 185 = 15.
  ViewportViewValues plan;
  plan.height = 10;
  plan.center_x = 100;
  plan.center_y = 100;
  ViewportViewValues frozen = plan, side = plan, perspective = plan, own = plan;
  // Layer 1 is WALLS, the line's layer, as each drawing below adds it right after layer 0.
  frozen.frozen_layers = {1};
  // Seen along y with the target at (100, 100, 0), the view's centre is counted from the target
  // and so is 0. The line's ends lie 10 to either side of it and land at 20 - 20 = 0 and 20 + 20 =
  // 40, the same place as in plan.
  side.target = {100, 100, 0};
  side.direction = {0, -1, 0};
  side.center_x = side.center_y = 0;
  perspective.view_mode = 1;
  struct Case {
    const char* name;
    std::uint16_t id;
    const ViewportViewValues* view;  // nullptr: a viewport without its list
    // What paper space holds: a reference to model space's group, the
    // model's line drawn into it again (and where), a note of a view left out.
    bool reference;
    const char* walked_line;
    bool left_out;
  } cases[] = {
      {"a plan view refers to model space's group", 2, &plan, true, nullptr, false},
      {"a layer frozen in the view: model space drawn again without it", 2, &frozen, false, "d=\"M0 15L40 15\"",
       false},
      {"seen from the side: a parallel projection drawn", 2, &side, false, "d=\"M0 15L40 15\"", false},
      {"a perspective view: the frame alone", 2, &perspective, false, nullptr, true},
      {"a viewport without its view: the frame alone", 2, nullptr, false, nullptr, true},
      {"viewport 1 is paper space's own view", 1, &own, false, nullptr, false},
  };
  for (const Case& c : cases) {
    DrawingBuilder d = drawing_with({layer_record(v, "WALLS", 1, 0)});
    d.vars.tilemode = 0;
    d.add_entity(EntityBytes(v, 3).xy(100, 100).f64(2));
    d.add_entity(EntityBytes(v, 1).layer(1).xyz(90, 100, 0).xyz(110, 100, 0));
    // Paper space gets a line of its own in each case. It is the first LINE found there, and a
    // line of model space drawn through the view comes second.
    d.add_entity(EntityBytes(v, 1).extra_word(1).xyz(0, 0, 0).xyz(40, 30, 0));
    if (c.view)
      d.add_entity(viewport_record({20, 15}, 30, 20, c.id, *c.view));
    else
      d.add_entity(EntityBytes(v, 24).extra_word(1).xyz(20, 15, 0).f64(30).f64(20).u16(c.id));
    const std::string svg = svg_of(d);
    expect_balanced(svg);
    const std::string paper = svg.substr(svg.find("<g id=\"karvel-paper\""));
    // The group is written whenever a viewport shows model space, even if that view is walked
    // again and no reference to the group results: the measuring walk counts the views without
    // telling the two kinds apart.
    EXPECT_EQ(count(svg, "<g id=\"karvel-model-space\">"), c.reference || c.walked_line ? 1u : 0u) << c.name;
    EXPECT_EQ(count(paper, "<use href=\"#karvel-model-space\" transform=\"matrix(2 0 0 2 -180 -185)\""),
              c.reference ? 1u : 0u)
        << c.name << "\n" << paper;
    // Both ways of showing a view are clipped to the frame. Viewport 1 and the views left out get
    // no clip path at all.
    const bool view = c.reference || c.walked_line;
    EXPECT_EQ(count(paper, "<clipPath id=\"karvel-view-1\">\n<path d=\"M5 5L35 5L35 25L5 25Z\"/>\n</clipPath>"),
              view ? 1u : 0u)
        << c.name;
    EXPECT_EQ(count(paper, "clip-path=\"url(#karvel-view-1)\""), view ? 1u : 0u) << c.name;
    const auto lines = elements(paper, "LINE");
    ASSERT_EQ(lines.size(), c.walked_line ? 2u : 1u) << c.name << "\n" << paper;
    if (c.walked_line) {
      EXPECT_NE(lines[1].find(c.walked_line), std::string::npos) << c.name << "\n" << lines[1];
    }
    EXPECT_EQ(count(svg, "viewports drawn as their frames alone"), c.left_out ? 1u : 0u) << c.name;
  }
  // Frozen in the view, the line's layer is hidden there alone.
  DrawingBuilder d = drawing_with({layer_record(v, "WALLS", 1, 0)});
  d.vars.tilemode = 0;
  d.add_entity(EntityBytes(v, 1).layer(1).xyz(90, 100, 0).xyz(110, 100, 0));
  d.add_entity(viewport_record({20, 15}, 30, 20, 2, frozen));
  const std::string svg = svg_of(d);
  // The text is split at paper space's group, because the same layer's tag is expected in both
  // halves and only the one in the view may be hidden.
  const std::string model = svg.substr(0, svg.find("<g id=\"karvel-paper\""));
  const std::string paper = svg.substr(svg.find("<g id=\"karvel-paper\""));
  EXPECT_EQ(count(model, "<g data-layer=\"WALLS\" stroke=\"#ff0000\">"), 1u) << model;
  EXPECT_EQ(count(paper, "<g data-layer=\"WALLS\" stroke=\"#ff0000\" display=\"none\">"), 1u) << paper;
}

TEST(SvgWriter, ThicknessShowsWhereTheExtrusionIsTilted) {
  DrawingBuilder d = drawing_with();
  // Extrusion +X: object (x, y, z) is world (z, x, y) seen from the side;
  // in plan a circle of radius 1 at the origin is an edge from y -1 to 1,
  // and a thickness 3 moves its copy 3 along x.
  d.add_entity(EntityBytes(v, 3).thickness(3).options(0x0001).xy(0, 0).f64(1).xyz(1, 0, 0));
  // Straight up the thickness shows nothing.
  d.add_entity(EntityBytes(v, 3).thickness(3).xy(10, 0).f64(1));
  // A solid: its base filled, its top and sides as edges.
  d.add_entity(EntityBytes(v, 11).thickness(2).options(0x0001).xy(0, 0).xy(1, 0).xy(0, 1).xy(1, 1).xyz(0, 1, 0));
  const std::string svg = svg_of(d);
  // A solid with a thickness becomes a group of three lines: the opening tag, the filled base and
  // the edges. Only the first carries the type, so the other two are found by the line breaks that
  // follow it.
  const auto solids = elements(svg, "SOLID");
  ASSERT_EQ(solids.size(), 1u) << svg;
  EXPECT_EQ(solids[0].find("<g"), 0u) << solids[0];
  const auto base = svg.find('\n', svg.find("data-type=\"SOLID\"")) + 1;
  const auto edges = svg.find('\n', base) + 1;
  const std::string base_line = svg.substr(base, edges - base), edges_line = svg.substr(edges, svg.find('\n', edges) - edges);
  EXPECT_NE(base_line.find(" fill=\""), std::string::npos) << base_line;
  // Each outline or edge starts with its own M: one for the top and one for each of the four
  // sides.
  EXPECT_EQ(count(edges_line, "M"), 5u) << "the top, then four side edges: " << edges_line;
  const auto circles = elements(svg, "CIRCLE");
  ASSERT_EQ(circles.size(), 2u) << svg;
  // The tilted circle is a path, because it holds two rims; the upright one stays a plain circle
  // although it has the same thickness.
  EXPECT_EQ(circles[0].find("<path"), 0u) << circles[0];
  EXPECT_NE(circles[0].find("ZM3 1A"), std::string::npos) << "the copy's rim starts at (3, 1): " << circles[0];
  EXPECT_EQ(circles[1].find("<circle"), 0u) << circles[1];
}

TEST(SvgWriter, InsertColoursByBlockAndByLayer) {
  DrawingBuilder d = drawing_with({layer_record(v, "PARTS", 1, 0), layer_record(v, "OWN", 5, 0)});
  // Colour 0 stands for the insert's own colour. The three lines take their colour from three
  // places: the insert, the insert's layer, and the layer they name themselves.
  add_block(d, "B", {EntityBytes(v, 1).color(0).xyz(0, 0, 0).xyz(1, 0, 0),  // by block
                     line_record(v, {0, 1, 0}, {1, 1, 0}),                   // layer 0, by layer
                     EntityBytes(v, 1).layer(2).xyz(0, 2, 0).xyz(1, 2, 0)}); // its own layer
  // The insert: colour 3 on layer PARTS.
  d.add_entity(EntityBytes(v, 14).layer(1).color(3).u16(0).xy(10, 0));
  const std::string svg = svg_of(d);
  const auto insert = elements(svg, "INSERT");
  ASSERT_EQ(insert.size(), 1u);
  EXPECT_NE(insert[0].find("stroke=\"#00ff00\""), std::string::npos) << insert[0];
  const auto lines = elements(svg, "LINE");
  ASSERT_EQ(lines.size(), 3u) << svg;
  // An element writes only what differs from the group around it, so a missing stroke is the right
  // result here and a green one would be a needless repetition.
  EXPECT_EQ(lines[0].find("stroke="), std::string::npos) << "by block: the insert's green, inherited";
  EXPECT_NE(lines[1].find("stroke=\"#ff0000\""), std::string::npos) << "layer 0: the insert's layer's red";
  EXPECT_EQ(lines[1].find("data-layer"), std::string::npos) << "layer 0 lies on the insert's layer";
  EXPECT_NE(lines[2].find("data-layer=\"OWN\" stroke=\"#0000ff\""), std::string::npos) << lines[2];
  EXPECT_NE(lines[0].find("d=\"M10 0L11 0\""), std::string::npos) << lines[0];
}

TEST(SvgWriter, NestedInsertsCompose) {
  DrawingBuilder d = drawing_with();
  add_block(d, "INNER", {line_record(v, {0, 0, 0}, {1, 0, 0})});
  // OUTER holds INNER at (10, 0), turned a quarter.
  add_block(d, "OUTER", {EntityBytes(v, 14).options(0x04).u16(0).xy(10, 0).f64(std::numbers::pi / 2)});
  // Model space: OUTER at (100, 0), scaled 2.
  d.add_entity(EntityBytes(v, 14).options(0x01 | 0x02).u16(1).xy(100, 0).f64(2).f64(2));
  const std::string svg = svg_of(d);
  const auto lines = elements(svg, "LINE");
  ASSERT_EQ(lines.size(), 1u) << svg;
  // From the inside out: the quarter turn at (10, 0) makes the line run from (10, 0) to (10, 1),
  // the scale of 2 makes that (20, 0) to (20, 2), and the shift by 100 gives (120, 0) to (120, 2).
  EXPECT_NE(lines[0].find("d=\"M120 0L120 2\""), std::string::npos) << lines[0];
  EXPECT_EQ(elements(svg, "INSERT").size(), 2u);
}

TEST(SvgWriter, ABlockThatInsertsItselfIsDrawnOnce) {
  DrawingBuilder d = drawing_with();
  // The block is the first one added, so the insert of block 0 inside it names the block itself.
  // The outer insert draws the line once, and the inner one is cut.
  add_block(d, "SELF", {line_record(v, {0, 0, 0}, {1, 0, 0}), EntityBytes(v, 14).u16(0).xy(5, 5)});
  d.add_entity(EntityBytes(v, 14).u16(0).xy(0, 0));
  const std::string svg = svg_of(d);
  EXPECT_EQ(elements(svg, "LINE").size(), 1u);
  EXPECT_EQ(elements(svg, "INSERT").size(), 2u) << "the inner insert stays, empty";
  EXPECT_NE(svg.find("<!-- 1 inserts not drawn whole"), std::string::npos);
  expect_balanced(svg);
}

TEST(SvgWriter, ArrayInsertsStopAtTheLimitOfBlockEntities) {
  DrawingBuilder d = drawing_with();
  add_block(d, "DOT", {EntityBytes(v, 3).xy(0, 0).f64(0.5)});
  // The option bits announce two counts and two spacings, 10 by 10 cells set 2 apart, which makes
  // 100 circles under the default limit.
  d.add_entity(EntityBytes(v, 14).options(0x10 | 0x20 | 0x40 | 0x80).u16(0).xy(0, 0).u16(10).u16(10).f64(2).f64(2));
  PictureOptions options;
  EXPECT_EQ(elements(svg_of(d, options), "CIRCLE").size(), 100u);
  // Each cell and each circle count: 4 cells drawn whole, the fifth cut.
  options.max_block_entities = 9;
  const std::string svg = svg_of(d, options);
  EXPECT_EQ(elements(svg, "CIRCLE").size(), 4u);
  EXPECT_NE(svg.find("inserts not drawn whole"), std::string::npos);
  expect_balanced(svg);
}

TEST(SvgWriter, AHugeArrayOfAnEmptyBlockEndsAtTheLimit) {
  DrawingBuilder d = drawing_with();
  add_block(d, "EMPTY", {});
  // Cells count towards the limit even when the block holds nothing. A limit that counted only the
  // entities drawn would never be reached here, and the walk would go through every cell.
  d.add_entity(EntityBytes(v, 14).options(0x10 | 0x20).u16(0).xy(0, 0).u16(65535).u16(65535));
  const std::string svg = svg_of(d);  // 4.3e9 cells: ends only by the limit
  EXPECT_EQ(elements(svg, "INSERT").size(), 1u);
  EXPECT_NE(svg.find("<!-- 1 inserts not drawn whole"), std::string::npos);
}

TEST(SvgWriter, TheBlockCacheStaysWithinItsBoundAndDrawsTheSame) {
  // 40 blocks of a line and a circle, each inserted three times, and one
  // block that inserts two of them, itself inserted twice.
  DrawingBuilder d = drawing_with();
  for (int i = 0; i < 40; ++i) {
    std::string name = "B";
    name += std::to_string(i);
    add_block(d, name, {line_record(v, {0, 0, 0}, {1, 0, 0}), EntityBytes(v, 3).xy(0, 0).f64(0.5)});
  }
  // The block comes after the forty others and so is number 40. It draws blocks 3 and 4 through a
  // second level of inserts, which lets the cache meet the same blocks at two depths.
  add_block(d, "OUTER", {EntityBytes(v, 14).u16(3).xy(0, 0), EntityBytes(v, 14).u16(4).xy(2, 0)});
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 40; ++i) d.add_entity(EntityBytes(v, 14).u16(static_cast<std::uint16_t>(i)).xy(i * 2.0, round * 2.0));
  for (int k = 0; k < 2; ++k) d.add_entity(EntityBytes(v, 14).u16(40).xy(0, 10.0 + k));
  const Bytes bytes = d.build();
  auto drawing = Drawing::open(bytes, "TEST.DWG");
  ASSERT_TRUE(drawing);
  std::string pictures[3];
  // From no cache at all, through one too small for all the blocks, to the default. The picture
  // drawn without a cache is the measure for the other two.
  const std::size_t bounds[3] = {0, 10'000, PictureOptions{}.block_cache_bytes};
  for (int i = 0; i < 3; ++i) {
    PictureOptions options;
    options.block_cache_bytes = bounds[i];
    // A painter of the test's own is needed to read how much the cache holds, as write_svg does
    // not give access to the one it uses.
    Painter painter(*drawing, options);
    BoundsCanvas canvas;
    painter.paint(canvas);
    EXPECT_LE(painter.block_cache_bytes(), bounds[i]);
    if (i > 0) {
      EXPECT_GT(painter.block_cache_bytes(), 0u) << "some blocks kept";
    }
    std::ostringstream out;
    write_svg(*drawing, out, options);
    pictures[i] = out.str();
  }
  // Forty blocks inserted three times give 120 circles, and two inserts of OUTER with two circles
  // each add 4.
  EXPECT_EQ(elements(pictures[0], "CIRCLE").size(), 40u * 3 + 2 * 2);
  EXPECT_EQ(pictures[1], pictures[0]) << "a cache that fills up draws as walking again does";
  EXPECT_EQ(pictures[2], pictures[0]) << "a cache that holds every block draws the same";
}

TEST(SvgWriter, HiddenLayerInsideAnInsert) {
  DrawingBuilder d = drawing_with({layer_record(v, "OFF", -1, 0)});
  add_block(d, "B", {EntityBytes(v, 1).layer(1).xyz(0, 0, 0).xyz(1, 0, 0)});
  d.add_entity(EntityBytes(v, 14).u16(0).xy(0, 0));
  const auto lines = elements(svg_of(d), "LINE");
  ASSERT_EQ(lines.size(), 1u);
  // Inside an insert there are no groups by layer, so the line itself has to carry the layer's
  // name, colour and hidden state.
  EXPECT_NE(lines[0].find("data-layer=\"OFF\" stroke=\"#ff0000\" display=\"none\""), std::string::npos) << lines[0];
}

TEST(SvgWriter, AttributesBelongToTheirInsert) {
  DrawingBuilder d = drawing_with();
  add_block(d, "B", {line_record(v, {0, 0, 0}, {1, 0, 0}),
                     // A definition is a template: not drawn in the insert.
                     EntityBytes(v, 15).xy(0, 1).f64(0.2).string("DEFAULT").string("PROMPT").string("TAG").u8(0)});
  // The flag 0x80 says that attributes follow. They belong to this insert up to the record of type
  // 17, which ends the sequence; the line added after it is model space's own again.
  d.add_entity(EntityBytes(v, 14).flags(0x80).u16(0).xy(0, 0));
  d.add_entity(EntityBytes(v, 16).xy(0, 1).f64(0.2).string("SHOWN").string("TAG").u8(0));
  d.add_entity(EntityBytes(v, 16).xy(0, 2).f64(0.2).string("HIDDEN").string("TAG2").u8(1));  // invisible
  d.add_entity(EntityBytes(v, 17).u32(0));
  d.add_entity(line_record(v, {5, 5, 0}, {6, 5, 0}));
  const std::string svg = svg_of(d);
  EXPECT_TRUE(elements(svg, "ATTDEF").empty());
  const auto attributes = elements(svg, "ATTRIB");
  ASSERT_EQ(attributes.size(), 2u) << svg;
  EXPECT_NE(attributes[0].find(">SHOWN</text>"), std::string::npos);
  EXPECT_NE(attributes[1].find("display=\"none\""), std::string::npos) << attributes[1];
  EXPECT_NE(attributes[1].find("data-invisible=\"1\""), std::string::npos);
  // Both inside the insert's group, which closes at the sequence end.
  const auto insert_at = svg.find("data-type=\"INSERT\""), close_at = svg.find("</g>", insert_at);
  // The first closing tag after the insert is taken for the insert's own, which holds because
  // nothing inside it opens another group.
  EXPECT_LT(svg.find(">HIDDEN<"), close_at);
  EXPECT_GT(svg.find("d=\"M5 5L6 5\""), close_at);
}

TEST(SvgWriter, PolylineWidthsAndBulges) {
  DrawingBuilder d = drawing_with();
  // The widths given here hold for the vertices that name none; the third vertex replaces them for
  // the piece that starts at it.
  d.add_entity(EntityBytes(v, 19).flags(0x80).options(0x01 | 0x02 | 0x04).u8(0).f64(0.5).f64(0.5));
  d.add_entity(EntityBytes(v, 20).xy(0, 0));
  d.add_entity(EntityBytes(v, 20).options(0x04).xy(10, 0).f64(-1.0));  // a clockwise half circle
  d.add_entity(EntityBytes(v, 20).options(0x01 | 0x02).xy(20, 0).f64(0.0).f64(2.0));  // tapered
  d.add_entity(EntityBytes(v, 20).xy(30, 0));
  d.add_entity(EntityBytes(v, 17).u32(0));
  const std::string svg = svg_of(d);
  // One polyline in two paths: the run of constant width and the tapered piece cannot share a
  // stroke. The arc from (10, 0) to (20, 0) has radius 5 and sweep 0, which is clockwise with y
  // up, and the taper grows from nothing at x 20 to 1 on either side at x 30.
  ASSERT_EQ(elements(svg, "POLYLINE").size(), 1u);
  // The constant width: a stroke of 0.5 with the arc; the taper: a filled outline.
  EXPECT_NE(svg.find("<path stroke-width=\"0.5\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" "
                     "d=\"M0 0L10 0A5 5 0 0 0 20 0\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<path fill=\"#000000\" stroke=\"none\" d=\"M20 0L30 1L30 -1L20 0Z\"/>"), std::string::npos)
      << svg;
}

TEST(SvgWriter, LongPolylinesAreWrittenInParts) {
  DrawingBuilder d = drawing_with();
  d.add_entity(EntityBytes(v, 19).flags(0x80).options(0x01).u8(1));
  for (int i = 0; i < 10000; ++i) d.add_entity(EntityBytes(v, 20).xy(i, i % 2));
  d.add_entity(EntityBytes(v, 17).u32(0));
  const std::string svg = svg_of(d);
  // The closed outline has 10001 points, the first one repeated at the end. The first part holds
  // 4096 of them, and each later part repeats the last point before it so that no gap shows. The
  // closing point is written out because a Z would lead back only to the start of the last part.
  const std::size_t parts = count(svg, "<path d=\"M");
  EXPECT_EQ(parts, 3u);
  // Each part starts where the last ended; the last closes the outline.
  EXPECT_NE(svg.find("L4095 1\"/>\n<path d=\"M4095 1L4096 0"), std::string::npos);
  EXPECT_NE(svg.find("L9999 1L0 0\"/>"), std::string::npos);
}

TEST(SvgWriter, MeshesAsTheirEdges) {
  DrawingBuilder d = drawing_with();
  // A 3 x 3 mesh: 6 edges along the rows, 6 along the columns.
  d.add_entity(EntityBytes(v, 19).flags(0x80).options(0x01 | 0x10 | 0x20).u8(16).u16(3).u16(3));
  for (int m = 0; m < 3; ++m)
    for (int n = 0; n < 3; ++n) d.add_entity(EntityBytes(v, 20).options(0x08).xy(n, m).u8(64));
  d.add_entity(EntityBytes(v, 17).u32(0));
  const std::string svg = svg_of(d);
  ASSERT_EQ(elements(svg, "POLYLINE").size(), 1u);
  const auto at = svg.find("<path d=\"");
  ASSERT_NE(at, std::string::npos) << svg;
  const std::string path = svg.substr(at, svg.find('\n', at) - at);
  // Each edge is a stroke with an M of its own: three rows of two edges and three columns of two.
  EXPECT_EQ(count(path, "M"), 12u) << path;
}

TEST(SvgWriter, EveryCutOfASampleGivesAWholeFile) {
  const Bytes whole = samples().back().drawing.build();
  int stopped = 0;
  for (std::size_t size = 0x400; size < whole.size(); size += 37) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    auto drawing = Drawing::open(cut, "CUT.DWG");
    // A cut that leaves too little to open gives no drawing to write, so only those that open are
    // checked.
    if (!drawing) continue;
    Error error;
    std::uint64_t walked[2] = {};
    PictureOptions options;
    options.walk_error = &error;
    options.on_entity = [&](const EntityCommon&, int walk) { ++walked[walk]; };
    std::ostringstream out;
    write_svg(*drawing, out, options);
    const std::string svg = out.str();
    expect_balanced(svg);
    // A walk that stops early says so, in the file and to the caller.
    EXPECT_EQ(svg.find("<!-- the walk of the entities stopped early") != std::string::npos, bool(error)) << size;
    // The measuring walk and the writing walk must stop at the same record; otherwise the view box
    // would not belong to what is drawn.
    EXPECT_EQ(walked[0], walked[1]) << "both walks see the same records";
    if (error) ++stopped;
  }
  // Without a cut that really stops a walk, the loop above would pass without having tested the
  // error path.
  EXPECT_GT(stopped, 0);
}

TEST(HtmlWriter, OnePageWithTheLayersAndNothingLoaded) {
  const Bytes bytes = samples().back().drawing.build();
  auto drawing = Drawing::open(bytes, "samples/R11.DWG");
  ASSERT_TRUE(drawing);
  std::ostringstream out;
  write_html(*drawing, out);
  const std::string html = out.str();
  EXPECT_EQ(html.find("<!DOCTYPE html>"), 0u);
  EXPECT_EQ(html.find("<?xml"), std::string::npos) << "no XML declaration inside the page";
  // The title is the file's name alone; the folder given to open is dropped.
  EXPECT_NE(html.find("<title>R11.DWG</title>"), std::string::npos);
  EXPECT_NE(html.find("AC1009 (release 11 or 12)"), std::string::npos);
  EXPECT_NE(html.find("<input type=\"checkbox\" data-layer=\"WALLS\" checked>"), std::string::npos);
  EXPECT_NE(html.find("<input type=\"checkbox\" data-layer=\"HIDDEN_LINES\"><"), std::string::npos) << "off: unticked";
  EXPECT_NE(html.find("<dd id=\"units\" data-lunits=\"2\" data-luprec=\"4\">decimal, 4 places</dd>"), std::string::npos);
  EXPECT_NE(html.find("<body class=\"loading\">\n<div id=\"loading\""), std::string::npos) << "a loading indicator first";
  EXPECT_NE(html.find("<script>\n"), std::string::npos);
  // The page has to work on its own from a single file, so even a reference within the page in one
  // of these forms fails the check.
  for (const char* loads : {"src=", "href=", "url(", "@import"}) EXPECT_EQ(html.find(loads), std::string::npos) << loads;
  EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");
}

}  // namespace
}  // namespace karvel::picture

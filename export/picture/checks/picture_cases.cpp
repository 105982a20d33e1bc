#include "export/picture/checks/picture_cases.h"

#include <cmath>
#include <numbers>

#include "testing/entity_bytes.h"
#include "testing/started_drawing.h"
#include "testing/table_bytes.h"

namespace karvel::picture::checks {
namespace {

using namespace karvel::testing;
constexpr std::int16_t kVersion = 4;  // AC1009
constexpr double kPi = std::numbers::pi;

// A started drawing with its extents unset, fill on, and a rectangle of
// four lines from (x0, y0) to (x1, y1) that fixes the picture's extents.
DrawingBuilder framed(double x0, double y0, double x1, double y1) {
  DrawingBuilder d = started_drawing(kVersion);
  d.vars.extmin = {1e20, 1e20, 1e20};
  d.vars.extmax = {-1e20, -1e20, -1e20};
  d.vars.fillmode = 1;  // solids, traces and wide polylines filled
  const Point3 corners[5] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}};
  for (int i = 0; i < 4; ++i) d.add_entity(line_record(kVersion, corners[i], corners[i + 1]));
  return d;
}

Probe drawn(double x, double y, std::string what) { return {true, x, y, x, y, std::move(what)}; }
Probe empty(double x, double y, std::string what) { return {false, x, y, x, y, std::move(what)}; }
Probe drawn_in(double x0, double y0, double x1, double y1, std::string what) {
  return {true, x0, y0, x1, y1, std::move(what)};
}
Probe empty_in(double x0, double y0, double x1, double y1, std::string what) {
  return {false, x0, y0, x1, y1, std::move(what)};
}

PictureCase arc_case() {
  DrawingBuilder d = framed(-12, -12, 12, 12);
  // Radius 10 about the origin, counter-clockwise from 0 to 90 degrees.
  d.add_entity(EntityBytes(kVersion, 8).xy(0, 0).f64(10).f64(0).f64(kPi / 2));
  const double c = 10 * std::cos(kPi / 4);
  return {"arc",
          std::move(d),
          {drawn(c, c, "the arc at 45 degrees"),
           drawn(10, 0, "its start at 0 degrees"),
           drawn(0, 10, "its end at 90 degrees"),
           empty(-c, c, "135 degrees, outside the arc"),
           empty(-c, -c, "225 degrees"),
           empty(c, -c, "315 degrees: the arc runs counter-clockwise"),
           empty(0, 0, "the centre")}};
}

PictureCase bulge_case() {
  DrawingBuilder d = framed(-2, -8, 12, 8);
  // From (0, 0) to (10, 0) with bulge 1: a half circle, counter-clockwise,
  // so it passes below the chord through (5, -5).
  const std::int32_t polyline = d.main_position();
  d.add_entity(EntityBytes(kVersion, 19).flags(0x80).options(0x0001).u8(0));
  d.add_entity(EntityBytes(kVersion, 20).options(0x0004).xy(0, 0).f64(1.0));
  d.add_entity(EntityBytes(kVersion, 20).xy(10, 0));
  d.add_entity(EntityBytes(kVersion, 17).u32(static_cast<std::uint32_t>(polyline)));
  return {"bulge",
          std::move(d),
          {drawn(5, -5, "the lowest point of the half circle"),
           drawn(5 - 5 * std::cos(kPi / 4), -5 * std::sin(kPi / 4), "the arc at 225 degrees about (5, 0)"),
           empty(5, 5, "above the chord: a clockwise arc would pass here"),
           empty(5, 0, "the chord's middle: no straight segment")}};
}

PictureCase array_case() {
  DrawingBuilder d = framed(-4, -4, 24, 12);
  // Block B: a circle of radius 1 at its base point.
  const std::uint32_t definition = d.block_position();
  d.add_block_entity(block_begin_record(kVersion, {0, 0}));
  d.add_block_entity(EntityBytes(kVersion, 3).xy(0, 0).f64(1.0));
  d.add_block_entity(block_end_record(kVersion));
  d.add_record(kBlockTable, block_record(kVersion, "B", definition));
  // Scaled by 2, 3 columns 10 apart, 2 rows 8 apart.
  d.add_entity(EntityBytes(kVersion, 14)
                   .options(0x01 | 0x02 | 0x10 | 0x20 | 0x40 | 0x80)
                   .u16(0)
                   .xy(0, 0)
                   .f64(2)
                   .f64(2)
                   .u16(3)
                   .u16(2)
                   .f64(10)
                   .f64(8));
  PictureCase c{"array", std::move(d), {}};
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 2; ++row) {
      const double x = column * 10.0, y = row * 8.0;
      const std::string cell = "cell " + std::to_string(column) + "," + std::to_string(row);
      c.probes.push_back(drawn(x + 2, y, cell + ": its circle of radius 2"));
      c.probes.push_back(empty(x, y, cell + ": the circle's centre"));
    }
  c.probes.push_back(empty(5, 4, "between the cells"));
  return c;
}

PictureCase rotated_text_case() {
  DrawingBuilder d = framed(-12, -4, 12, 30);
  // Height 5, rotated 90 degrees: the text reads upwards, its glyphs to
  // the left of the insertion point.
  d.add_entity(EntityBytes(kVersion, 7).options(0x0001).xy(0, 0).f64(5).string("HHHH").f64(kPi / 2));
  return {"rotated_text",
          std::move(d),
          {drawn_in(-4.5, 1, -0.5, 18, "the glyphs, left of the baseline and above the insertion point"),
           empty_in(1, -3, 11, 29, "right of the baseline"),
           empty_in(-11, -3.5, 11, -0.8, "below the insertion point, where an unrotated text would not be either")}};
}

PictureCase layer_off_case() {
  DrawingBuilder d = framed(-2, -2, 12, 8);
  d.add_record(kLayerTable, layer_record(kVersion, "SHOWN", 1, 0));
  d.add_record(kLayerTable, layer_record(kVersion, "OFF", -3, 0));  // a negative colour: turned off
  d.add_entity(EntityBytes(kVersion, 1).layer(1).xyz(0, 0, 0).xyz(10, 0, 0));
  d.add_entity(EntityBytes(kVersion, 1).layer(2).xyz(0, 5, 0).xyz(10, 5, 0));
  return {"layer_off",
          std::move(d),
          {drawn(5, 0, "the line on layer SHOWN"), empty_in(1, 4, 9, 6, "the line on layer OFF, hidden")}};
}

// Block B holds a line on layer 0 at y = 0 and one on layer SHOWN at
// y = 5, inserted on layer HOST: turned off, the insert still shows its
// line on SHOWN (the layer-0 line takes HOST's look and goes with it);
// frozen, it hides all of it.
PictureCase insert_on_hidden_layer_case(const std::string& name, std::uint8_t host_flags, std::int16_t host_color) {
  DrawingBuilder d = framed(-2, -2, 12, 8);
  d.add_record(kLayerTable, layer_record(kVersion, "SHOWN", 1, 0));
  d.add_record(kLayerTable, layer_record(kVersion, "HOST", host_color, 0, host_flags));
  const std::uint32_t definition = d.block_position();
  d.add_block_entity(block_begin_record(kVersion, {0, 0}));
  d.add_block_entity(line_record(kVersion, {0, 0, 0}, {10, 0, 0}));
  d.add_block_entity(EntityBytes(kVersion, 1).layer(1).xyz(0, 5, 0).xyz(10, 5, 0));
  d.add_block_entity(block_end_record(kVersion));
  d.add_record(kBlockTable, block_record(kVersion, "B", definition));
  d.add_entity(EntityBytes(kVersion, 14).layer(2).u16(0).xy(0, 0));
  const bool frozen = host_flags & 1;
  return {name,
          std::move(d),
          {empty_in(1, -1, 9, 1, "the block's layer-0 line, on the insert's hidden layer"),
           frozen ? empty_in(1, 4, 9, 6, "the line on SHOWN: a frozen insert hides all it holds")
                  : drawn(5, 5, "the line on SHOWN: an insert turned off still shows it")}};
}

PictureCase solid_case() {
  DrawingBuilder d = framed(-2, -2, 12, 12);
  // Corners stored as 0 (0,0), 1 (10,0), 2 (0,10), 3 (10,10): the outline
  // is 0, 1, 3, 2, a square; in stored order it would be a bow tie.
  d.add_entity(EntityBytes(kVersion, 11).xy(0, 0).xy(10, 0).xy(0, 10).xy(10, 10));
  return {"solid",
          std::move(d),
          {drawn(2, 5, "the square's left middle, outside a bow tie"),
           drawn(8, 5, "its right middle"),
           drawn(5, 5, "its centre"),
           empty(-1, 5, "outside the square")}};
}

// FILLMODE 0: a solid and a wide polyline drawn as their outlines.
PictureCase fill_off_case() {
  DrawingBuilder d = framed(-2, -2, 22, 12);
  d.vars.fillmode = 0;
  d.add_entity(EntityBytes(kVersion, 11).xy(0, 0).xy(8, 0).xy(0, 8).xy(8, 8));
  // From (12, 4) to (20, 4), 4 wide.
  const std::int32_t polyline = d.main_position();
  d.add_entity(EntityBytes(kVersion, 19).flags(0x80).options(0x0002 | 0x0004).f64(4).f64(4));
  d.add_entity(EntityBytes(kVersion, 20).xy(12, 4));
  d.add_entity(EntityBytes(kVersion, 20).xy(20, 4));
  d.add_entity(EntityBytes(kVersion, 17).u32(static_cast<std::uint32_t>(polyline)));
  return {"fill_off",
          std::move(d),
          {drawn(0, 4, "the solid's left side"),
           drawn(4, 8, "its top side"),
           empty_in(2, 2, 6, 6, "inside the solid: not filled"),
           drawn(16, 6, "the wide polyline's upper edge"),
           drawn(16, 2, "its lower edge"),
           drawn(12, 4, "its start, closing the outline"),
           empty_in(13, 3, 19, 5, "inside the band: not filled")}};
}

PictureCase extrusion_case() {
  DrawingBuilder d = framed(-10, -4, 10, 4);
  // Extrusion (0, 0, -1): object x runs along world -x, so the centre
  // (5, 0) lies at world (-5, 0).
  d.add_entity(EntityBytes(kVersion, 3).options(0x0001).xy(5, 0).f64(2).xyz(0, 0, -1));
  return {"extrusion",
          std::move(d),
          {drawn(-7, 0, "the circle's left"),
           drawn(-3, 0, "the circle's right"),
           empty_in(2, -1, 8, 1, "where the circle would be without the extrusion")}};
}

PictureCase dashed_case() {
  DrawingBuilder d = framed(-2, -4, 42, 4);
  LinetypeValues dashed("DASHED");
  dashed.description = "__  __  __";
  dashed.pattern_length = 8;
  dashed.elements = {4, -4};
  d.add_record(kLinetypeTable, linetype_record(kVersion, dashed));
  // Linetype index 1, LTSCALE 1: dashes of 4 from x = 0, gaps of 4.
  d.add_entity(EntityBytes(kVersion, 1).linetype(1).xyz(0, 0, 0).xyz(40, 0, 0));
  return {"dashed",
          std::move(d),
          {drawn(2, 0, "the first dash"),
           empty(6, 0, "the first gap"),
           drawn(10, 0, "the second dash"),
           empty(14, 0, "the second gap")}};
}

PictureCase aligned_text_case() {
  DrawingBuilder d = framed(-2, -2, 22, 8);
  // "HHHH" aligned (horizontal alignment 3) between (0, 0) and (20, 0),
  // stored 1 high: scaled whole to that length, it stands about 4.8 high.
  d.add_entity(EntityBytes(kVersion, 7).options(0x20 | 0x40).xy(0, 0).f64(1).string("HHHH").u8(3).xy(20, 0));
  return {"aligned_text",
          std::move(d),
          {drawn_in(0.5, 3.2, 19.5, 4.4, "the glyphs' upper parts, above a text 1 high"),
           empty_in(0.5, 5.6, 19.5, 7.5, "above the glyphs"),
           empty_in(20.8, -1.5, 21.8, 7.5, "past the second point")}};
}

PictureCase text_rules_case() {
  DrawingBuilder d = framed(-2, -4, 32, 10);
  // Height 4 from (0, 0): "AB" under a line, then "CD" over one.
  d.add_entity(EntityBytes(kVersion, 7).xy(0, 0).f64(4).string("%%uAB%%u%%oCD"));
  return {"text_rules",
          std::move(d),
          {drawn(3, -0.12 * 4 / 0.72, "the underline, below AB"),
           empty_in(0.5, -2, 7, -1.2, "below the underline"),
           drawn(12, 0.81 * 4 / 0.72, "the overline, above CD"),
           empty_in(1, 4.3, 6, 6, "no overline above AB"),
           empty_in(9, -1.2, 15, -0.4, "no underline below CD")}};
}

// Points as PDMODE draws them, PDSIZE 4 across: a plus in a circle (2 +
// 32) and a square alone (1 + 64), at (5, 5).
PictureCase point_mode_case(const std::string& name, std::int16_t pdmode, std::vector<Probe> probes) {
  DrawingBuilder d = framed(-2, -2, 12, 12);
  d.vars.pdmode = pdmode;
  d.vars.pdsize = 4;
  d.add_entity(EntityBytes(kVersion, 2).xyz(5, 5, 0));
  return {name, std::move(d), std::move(probes)};
}

PictureCase long_layer_name_case() {
  DrawingBuilder d = framed(-2, -2, 12, 8);
  d.add_record(kLayerTable, layer_record(kVersion, "A_LAYER_WHOSE_NAME_RUNS_FAR_LONGER_THAN_THE_PANEL_BESIDE_THE_PICTURE_IS_WIDE", 5, 0));
  d.add_entity(EntityBytes(kVersion, 1).layer(1).xyz(0, 3, 0).xyz(10, 3, 0));
  return {"long_layer_name", std::move(d), {drawn(5, 3, "the line on the layer of the long name")}};
}

PictureCase dotted_case() {
  DrawingBuilder d = framed(-2, -4, 42, 4);
  LinetypeValues dot("DOT");
  dot.description = ". . . .";
  dot.pattern_length = 4;
  dot.elements = {0, -4};
  d.add_record(kLinetypeTable, linetype_record(kVersion, dot));
  // Dots every 4 units from x = 0: each drawn as a short dash about its
  // place, so that it shows.
  d.add_entity(EntityBytes(kVersion, 1).linetype(1).xyz(0, 0, 0).xyz(40, 0, 0));
  return {"dotted",
          std::move(d),
          {drawn(4, 0, "the second dot"),
           drawn(20, 0, "the sixth dot"),
           empty(2, 0, "between the first two dots"),
           empty(18, 0, "between the fifth and the sixth")}};
}

PictureCase paper_space_case() {
  // Left in paper space (TILEMODE 0), with a border and a circle there;
  // model space holds a frame far away that does not show.
  DrawingBuilder d = framed(100, 100, 140, 120);
  d.vars.tilemode = 0;
  const Point3 corners[5] = {{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i)
    d.add_entity(EntityBytes(kVersion, 1).extra_word(1).xyz(corners[i].x, corners[i].y, 0).xyz(corners[i + 1].x, corners[i + 1].y, 0));
  d.add_entity(EntityBytes(kVersion, 3).extra_word(1).xy(10, 10).f64(5));
  return {"paper_space",
          std::move(d),
          {drawn(20, 0, "the border's lower side"),
           drawn(15, 10, "the circle's right"),
           empty(10, 10, "the circle's centre"),
           empty(30, 10, "inside the border, right of the circle")}};
}

// Left in paper space, a border (0, 0) to (40, 30) and a viewport framed
// from (5, 5) to (35, 25) onto model space: its view is 10 high about
// (100, 100), so model space shows twice as large, (100, 100) at the
// frame's centre (20, 15). Model space holds a circle of radius 2 at
// (100, 100) on layer 0, a line through it from (90, 100) to (110, 100)
// on layer WALLS, and a circle at (130, 100) that lies outside the view.
DrawingBuilder viewport_drawing(const ViewportViewValues& view) {
  DrawingBuilder d = started_drawing(kVersion);
  d.vars.extmin = {1e20, 1e20, 1e20};
  d.vars.extmax = {-1e20, -1e20, -1e20};
  d.vars.tilemode = 0;
  d.add_record(kLayerTable, layer_record(kVersion, "WALLS", 1, 0));
  d.add_entity(EntityBytes(kVersion, 3).xy(100, 100).f64(2));
  d.add_entity(EntityBytes(kVersion, 1).layer(1).xyz(90, 100, 0).xyz(110, 100, 0));
  d.add_entity(EntityBytes(kVersion, 3).xy(130, 100).f64(2));
  ViewportViewValues own;  // paper space's own view: drawn by no picture
  own.height = 30;
  own.center_x = 20;
  own.center_y = 15;
  d.add_entity(viewport_record({20, 15}, 40, 30, 1, own));
  const Point3 corners[5] = {{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i)
    d.add_entity(EntityBytes(kVersion, 1).extra_word(1).xyz(corners[i].x, corners[i].y, 0).xyz(corners[i + 1].x, corners[i + 1].y, 0));
  d.add_entity(viewport_record({20, 15}, 30, 20, 2, view));
  return d;
}

ViewportViewValues plan_view() {
  ViewportViewValues view;
  view.height = 10;
  view.center_x = 100;
  view.center_y = 100;
  return view;
}

PictureCase viewport_case() {
  return {"viewport",
          viewport_drawing(plan_view()),
          {drawn(20 + 4 * std::cos(kPi / 4), 15 + 4 * std::sin(kPi / 4), "the circle at 45 degrees, twice as large"),
           drawn(20, 19, "its top"),
           empty_in(18.5, 16, 21.5, 18, "inside the circle, above the line"),
           drawn(30, 15, "the line on WALLS inside the frame"),
           drawn(5, 20, "the frame's left side"),
           empty_in(1, 14, 4, 16, "the line left of the frame: clipped"),
           empty_in(36, 14, 39, 16, "and right of it"),
           empty_in(6, 6, 16, 12, "inside the frame, below the line")}};
}

PictureCase viewport_frozen_layer_case() {
  ViewportViewValues view = plan_view();
  view.frozen_layers = {1};  // WALLS frozen in this viewport
  return {"viewport_frozen_layer",
          viewport_drawing(view),
          {drawn(24, 15, "the circle on layer 0"),
           empty_in(27, 14, 34, 16, "the line on WALLS, frozen in the viewport"),
           empty_in(6, 14, 15, 16, "left of the circle too")}};
}

PictureCase viewport_twisted_case() {
  ViewportViewValues view = plan_view();
  view.twist = kPi / 2;  // model space turned a quarter turn counter-clockwise
  return {"viewport_twisted",
          viewport_drawing(view),
          {drawn(20, 22, "the line, upright above the circle"),
           drawn(20, 8, "and below it"),
           drawn(16, 15, "the circle's left"),
           empty_in(26, 14, 34, 16, "where the line lies untwisted")}};
}

PictureCase viewport_from_the_side_case() {
  // Seen from -Y towards +Y: model x runs across the frame, model z up;
  // every point of the plane z = 0 lies on the frame's middle line.
  ViewportViewValues view = plan_view();
  view.target = {100, 100, 0};
  view.direction = {0, -1, 0};
  view.center_x = 0;
  view.center_y = 0;
  return {"viewport_from_the_side",
          viewport_drawing(view),
          {drawn(30, 15, "the line, edge on"),
           drawn(22, 15, "the circle, edge on"),
           empty_in(6, 17, 34, 24, "above the plane"),
           empty_in(6, 6, 34, 13, "below it")}};
}

}  // namespace

std::vector<PictureCase> picture_cases() {
  std::vector<PictureCase> cases;
  cases.push_back(arc_case());
  cases.push_back(bulge_case());
  cases.push_back(array_case());
  cases.push_back(rotated_text_case());
  cases.push_back(layer_off_case());
  cases.push_back(insert_on_hidden_layer_case("insert_layer_off", 0, -3));
  cases.push_back(insert_on_hidden_layer_case("insert_layer_frozen", 1, 3));
  cases.push_back(solid_case());
  cases.push_back(fill_off_case());
  cases.push_back(extrusion_case());
  cases.push_back(dashed_case());
  cases.push_back(dotted_case());
  cases.push_back(paper_space_case());
  cases.push_back(viewport_case());
  cases.push_back(viewport_frozen_layer_case());
  cases.push_back(viewport_twisted_case());
  cases.push_back(viewport_from_the_side_case());
  cases.push_back(long_layer_name_case());
  cases.push_back(aligned_text_case());
  cases.push_back(text_rules_case());
  const double c = 2 * std::cos(kPi / 4);
  cases.push_back(point_mode_case("point_plus_circle", 2 + 32,
                                  {drawn(6.5, 5, "the plus's right arm"),
                                   drawn(5, 3.5, "its lower arm"),
                                   drawn(5 + c, 5 + c, "the circle at 45 degrees"),
                                   empty_in(5.4, 5.4, 6.2, 6.2, "between the arms, inside the circle"),
                                   empty_in(7.6, 7.6, 11, 11, "outside the circle")}));
  cases.push_back(point_mode_case("point_square", 1 + 64,
                                  {drawn(7, 5, "the square's right side"),
                                   drawn(5, 3, "its lower side"),
                                   drawn(7, 7, "its corner"),
                                   empty_in(4, 4, 6, 6, "its inside: no mark at the point"),
                                   empty_in(7.5, 3, 11, 11, "outside the square")}));
  return cases;
}

}  // namespace karvel::picture::checks

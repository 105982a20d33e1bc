#pragma once
// What a viewport entity of paper space shows of model space. The record
// itself holds only its frame (center, width, height, id); the view lives
// in its extended data, as the list the drafting program writes under the
// application "ACAD":
//
//   1001 ACAD, 1000 "MVIEW", 1002 "{",
//   1070 the list's version (16),
//   1010 view target, 1010 view direction (from the target towards the eye),
//   1040 twist, 1040 view height, 1040 view center x, 1040 view center y,
//   1040 lens length, 1040 front clip, 1040 back clip,
//   1070 view mode, circle zoom, fast zoom, UCS icon, snap, grid, snap
//        style, snap isopair,
//   1040 snap angle, snap base x, snap base y, snap x, snap y, grid x, grid y,
//   1070 hidden in plots,
//   1002 "{", 1003 each layer frozen in the viewport, 1002 "}",
//   1002 "}"
//
// viewport_view() reads that list into the struct below, item by item: the
// first item of the wrong kind, or the end of the data, ends the reading,
// and what comes after it is left missing (std::nullopt, `complete` false).
// It never reads beyond the items the entity holds.
#include "karvel/version.h"  // and the C++20 check
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "karvel/entities.h"
#include "karvel/geometry.h"

namespace karvel {

struct ViewportView {
  // The list was found: an "MVIEW" string opening a list, behind the
  // application "ACAD" (or behind an application the drawing's tables do
  // not name, as in a drawing without an application table).
  bool found = false;
  // Every item of the layout above was there, of its kind, with the frozen
  // layers' list and the whole list closed.
  bool complete = false;
  std::optional<std::int16_t> version;
  // The view: model space seen from `target` + `direction` towards
  // `target`, turned by `twist` (radians, counter-clockwise, as the
  // drawing stores its angles), `height` drawing units of model space
  // high across the viewport's height, centred on `center` (display
  // coordinates: x and y across the view, from the target).
  std::optional<Vec3> target, direction;
  std::optional<double> twist, height;
  std::optional<Vec2> center;
  std::optional<double> lens_length, front_clip, back_clip;
  // VIEWMODE: 1 perspective, 2 front clipping, 4 back clipping, 8 the view
  // follows the UCS, 16 the front clip not at the eye.
  std::optional<std::int16_t> view_mode;
  std::optional<std::int16_t> circle_zoom, fast_zoom, ucs_icon, snap, grid, snap_style, snap_isopair;
  std::optional<double> snap_angle;
  std::optional<Vec2> snap_base, snap_spacing, grid_spacing;
  std::optional<std::int16_t> hidden_in_plots;
  // The layers frozen in this viewport alone: their names where the
  // layer table names them (empty where it does not), and the table
  // indices as stored.
  std::vector<std::string> frozen_layers;
  std::vector<std::uint16_t> frozen_layer_indices;

  // A view straight down onto model space: direction (0, 0, d) with d > 0,
  // no perspective. What the painters of plan views can show.
  bool plan() const;
};

[[nodiscard]] ViewportView viewport_view(const Viewport& viewport);
[[nodiscard]] ViewportView viewport_view(const XData& xdata);

}  // namespace karvel

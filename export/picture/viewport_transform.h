#pragma once
// Where a viewport of paper space shows model space: its frame and the
// map from model space's world coordinates to paper space that its view
// (<karvel/viewport_view.h>) gives.
#include <optional>

#include "export/picture/canvas.h"
#include <karvel/entities.h>
#include <karvel/viewport_view.h>

namespace karvel::picture {

// The model view of `viewport` without its frozen layers; nothing where
// the view cannot be drawn: no view list, a value of the view missing or
// not finite, a frame or view height of no size, a direction of no length,
// or a perspective view (which no parallel projection shows).
//
// Model space is seen from the view's target along its direction: the
// display coordinates are those of the plane through the target normal to
// the direction (its x and y axes by the arbitrary-axis rule, as for an
// extrusion); the view's center in them lies at the frame's center, the
// view's height spans the frame's height, and the twist turns the view
// counter-clockwise about the frame's center.
std::optional<ModelView> viewport_transform(const Viewport& viewport, const ViewportView& view);

}  // namespace karvel::picture

#pragma once
// What the painter draws, in world coordinates of the plan view, and the
// canvases it draws on: one that measures the extents (bounds_canvas.h),
// one that writes SVG (svg_canvas.h) and one that draws with cairo for
// PNG and PDF (cairo_canvas.h).
#include <string>
#include <string_view>
#include <vector>

#include "export/picture/color_index.h"
#include "export/picture/plan_transform.h"
#include <karvel/geometry.h>

namespace karvel::picture {

// How a layer draws what lies on it.
struct LayerLook {
  std::string name;  // UTF-8
  Rgb color;
  int dash = -1;  // index into the painter's dash arrays, -1 continuous
  bool hidden = false;  // off or frozen
  bool frozen = false;  // frozen: an insert on it hides all it holds
};

// An element's look, resolved: by layer and by block are already replaced.
struct Style {
  const LayerLook* layer = nullptr;  // the layer it is drawn on
  Rgb color;
  int dash = -1;
  bool hidden = false;  // its layer is hidden, or it is an invisible attribute
};

struct ElementInfo {
  const char* type = nullptr;  // "LINE"...; nullptr for a part of the entity whose group is open
  Style style;
  std::string_view data;  // data- attributes, formatted and escaped
};

// A path of lines and elliptic arcs. An arc is the part of the ellipse
// center + u cos t + v sin t from t0 to t1 (t1 > t0); the current point is
// where it starts.
struct PathStep {
  enum Kind { move, line, arc, close } kind = move;
  Vec2 point;  // move, line: the point reached; arc: its end, when exact_end
  Vec2 center, u, v;
  double t0 = 0.0, t1 = 0.0;
  bool exact_end = false;  // the arc ends at `point` (a polyline's next vertex)
};

struct Path {
  std::vector<PathStep> steps;
  void clear() { steps.clear(); }
  bool empty() const { return steps.empty(); }
  void move_to(Vec2 p) { steps.push_back({PathStep::move, p, {}, {}, {}, 0, 0, false}); }
  void line_to(Vec2 p) { steps.push_back({PathStep::line, p, {}, {}, {}, 0, 0, false}); }
  void arc(Vec2 center, Vec2 u, Vec2 v, double t0, double t1) {
    steps.push_back({PathStep::arc, {}, center, u, v, t0, t1, false});
  }
  // An arc that ends at `end`, written as that point rather than as the
  // point the angles give, which differs in the last bits.
  void arc_to(Vec2 center, Vec2 u, Vec2 v, double t0, double t1, Vec2 end) {
    steps.push_back({PathStep::arc, end, center, u, v, t0, t1, true});
  }
  void close() { steps.push_back({PathStep::close, {}, {}, {}, {}, 0, 0, false}); }
};

enum class Paint {
  stroke,     // outlined with the element's colour
  fill,       // filled and outlined (solids, traces)
  fill_only,  // filled, no outline (the tapered parts of a wide polyline)
};

// A text's frame: glyph coordinates (x along the baseline, y up, in
// drawing units) to world x' = a x + c y + e, y' = b x + d y + f.
struct TextPlacement {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  double font_size = 1.0;
  int anchor = 0;           // 0 start, 1 middle, 2 end
  double fit_length = 0.0;  // > 0: the glyphs are stretched to this length
  // The box the glyphs cover in glyph coordinates, by the advances of the
  // font the pictures name (glyph_advances.h); the fonts the drawing names
  // are the reader's, which may set them otherwise.
  double box_x0 = 0, box_y0 = 0, box_x1 = 0, box_y1 = 0;
  std::string_view font;  // the style's font file, UTF-8
};

// A viewport of paper space onto model space, as the painter gives it
// once the viewport's frame is drawn.
struct ModelView {
  Vec2 corners[4];  // the frame in paper space, counter-clockwise from its lower left
  // World coordinates of model space to paper space: for a plan view a
  // map of the plane (moved, scaled, turned by the view's twist); else a
  // parallel projection along the view's direction.
  Affine to_paper;
  bool plan = true;
  double scale = 1.0;  // paper units per unit of model space
  // The layers frozen in this viewport alone (the layer table's).
  std::vector<const LayerLook*> frozen;
};

// What a canvas does with a model view.
enum class ViewShown {
  frame_only,  // nothing of model space (the extents need only the frame)
  walk,        // the painter draws model space through to_paper, then calls end_view()
  shown,       // the canvas showed model space itself (a reference to its drawing)
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  // Whether the painter should make data attributes (only the SVG keeps
  // them) and the texts' characters (the measuring canvas needs neither).
  virtual bool wants_details() const = 0;
  virtual bool wants_texts() const = 0;
  // `stroke_width` 0 draws the picture's hairline.
  virtual void path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) = 0;
  virtual void ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) = 0;
  virtual void text(const ElementInfo& info, const TextPlacement& place, std::string_view utf8) = 0;
  // A group holds the parts of one entity (a polyline's paths, an
  // insert's block); groups nest.
  virtual void open_group(const ElementInfo& info) = 0;
  virtual void close_group() = 0;
  // Whether the output has failed (a write error, or the bytes a picture
  // may write used up): the painter then stops, as nothing more can come
  // of the walk.
  virtual bool stopped() const { return false; }
  // An entity with nothing to draw (values that are not finite or lie
  // impossibly far out): it still appears, so that every entity does.
  virtual void placeholder(const ElementInfo& info) = 0;
  // A viewport's view of model space (see ModelView), inside the group of
  // the viewport's frame's space.
  virtual ViewShown model_view(const ModelView&) { return ViewShown::frame_only; }
  virtual void end_view() {}
};

}  // namespace karvel::picture

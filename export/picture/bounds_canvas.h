#pragma once
// The canvas of the first walk: measures the extents of what is drawn,
// because the extents a header stores are often stale or unset.
#include <cstdint>
#include <vector>

#include "export/picture/canvas.h"

namespace karvel::picture {

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;
  void add(Vec2 p);
  void add_box(const Box& b);
};

class BoundsCanvas : public Canvas {
 public:
  bool wants_details() const override { return false; }
  bool wants_texts() const override { return false; }
  void path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) override;
  void ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) override;
  void text(const ElementInfo& info, const TextPlacement& place, std::string_view utf8) override;
  void open_group(const ElementInfo& info) override;
  void close_group() override;
  void placeholder(const ElementInfo&) override {}
  // An element counted whose points are in the extents already (a repeat
  // of one measured).
  void count(const ElementInfo& info) { box_for(info); }
  // The view lies inside the viewport's frame, which is measured already.
  ViewShown model_view(const ModelView&) override {
    ++model_views_;
    return ViewShown::frame_only;
  }

  // The extents of what is shown; of everything when nothing is shown.
  Box extents() const;
  // Paths, ellipses and texts drawn that are shown.
  std::uint64_t shown_elements() const { return shown_elements_; }
  // Viewports whose view of model space the painter would draw.
  std::uint64_t model_views() const { return model_views_; }

 private:
  Box& box_for(const ElementInfo& info);
  Box shown_, all_;
  std::uint64_t shown_elements_ = 0;
  std::uint64_t model_views_ = 0;
  std::vector<bool> hidden_groups_;
};

// The points of an ellipse arc that bound it: its ends and the extremes
// in x and y that lie on it.
void add_arc_bounds(Box& box, const PathStep& arc);

}  // namespace karvel::picture

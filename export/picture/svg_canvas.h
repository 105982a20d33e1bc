#pragma once
// The canvas of the second walk: writes each element as it is drawn.
// Model-space entities go into groups of consecutive entities on one
// layer, <g data-layer="NAME">, which carry the layer's colour, linetype
// and visibility; an element writes only what differs from its group.
#include <vector>

#include "export/picture/canvas.h"
#include "export/picture/dash_pattern.h"
#include "export/picture/xml_out.h"

namespace karvel::picture {

class SvgCanvas : public Canvas {
 public:
  // `root` is the look of the root group (its stroke colour).
  SvgCanvas(XmlOut& out, const std::vector<DashArray>& dashes, Rgb root);

  bool wants_details() const override { return true; }
  bool wants_texts() const override { return true; }
  void path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) override;
  void ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) override;
  void text(const ElementInfo& info, const TextPlacement& place, std::string_view utf8) override;
  void open_group(const ElementInfo& info) override;
  void close_group() override;
  void placeholder(const ElementInfo& info) override;
  bool stopped() const override { return out_.failed(); }

  // Closes every group still open.
  void finish();

 private:
  struct GroupLook {
    const LayerLook* layer = nullptr;
    Rgb color;
    int dash = -1;
    bool hidden = false;
  };
  // -1 for every continuous linetype, so that they compare equal.
  int canonical(int dash) const;
  void enter(const ElementInfo& info);
  void attributes(const ElementInfo& info, Paint paint);
  void dash_attributes(int dash, int outer);
  void path_data(const Path& path);
  void arc_data(const PathStep& arc, double t0, double t1);

  XmlOut& out_;
  const std::vector<DashArray>& dashes_;
  std::vector<GroupLook> groups_;  // [0] the root, [1] the layer run when open
  bool run_open_ = false;
};

}  // namespace karvel::picture

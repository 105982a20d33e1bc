#pragma once
// The canvas of the second walk: writes each element as it is drawn.
// Model-space entities go into groups of consecutive entities on one
// layer, <g data-layer="NAME">, which carry the layer's colour, linetype
// and visibility; an element writes only what differs from its group.
#include <string>
#include <string_view>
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
  // A view is a group clipped to the viewport's frame: a <use> of the
  // group of model space where one was set and the view can show it as
  // it is (a plan view with no layer frozen in it), else what the
  // painter's walk draws into it.
  ViewShown model_view(const ModelView& view) override;
  void end_view() override;
  // The id of the group that holds model space's elements, and the width
  // of this canvas's hairline: a <use> of it draws its lines that wide.
  void set_model_reference(std::string_view id, double hairline) {
    model_id_ = id;
    hairline_ = hairline;
  }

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
  std::string model_id_;
  double hairline_ = 0.0;
  int views_ = 0;  // for the clip paths' ids
  // The groups outside the view being walked.
  std::vector<GroupLook> outer_groups_;
};

}  // namespace karvel::picture

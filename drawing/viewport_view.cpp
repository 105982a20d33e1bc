// A viewport's view read from its extended data, item by item in the
// order the list's layout gives (see viewport_view.h).
#include "karvel/viewport_view.h"

namespace karvel {
namespace {

// The items of the list in turn; a read of the wrong kind, or past the
// last item, fails and fails every read after it.
class ListReader {
 public:
  ListReader(XData::iterator at, XData::iterator end) : at_(at), end_(end) {}

  bool failed() const { return failed_; }

  template <class T>
  void integer(std::optional<T>& out) {
    if (const XDataItem* item = take(1070)) out = static_cast<T>(item->integer);
  }
  void real(std::optional<double>& out) {
    if (const XDataItem* item = take(1040)) out = item->real;
  }
  void point(std::optional<Vec3>& out) {
    if (const XDataItem* item = take(1010)) out = item->point;
  }
  // Two reals, x and y: a pair with either missing is missing.
  void pair(std::optional<Vec2>& out) {
    std::optional<double> x, y;
    real(x);
    real(y);
    if (x && y) out = Vec2{*x, *y};
  }
  bool brace(char which) {
    const XDataItem* item = take(1002);
    return item && item->text.size() == 1 && item->text[0] == which;
  }
  // The next item, when it is a layer name; nothing is taken otherwise.
  const XDataItem* layer() {
    if (failed_ || at_ == end_) return nullptr;
    current_ = *at_;
    if (current_.code != 1003) return nullptr;
    ++at_;
    return &current_;
  }

 private:
  const XDataItem* take(std::int16_t code) {
    if (failed_ || at_ == end_) return fail();
    current_ = *at_;
    if (current_.code != code) return fail();
    ++at_;
    return &current_;
  }
  const XDataItem* fail() {
    failed_ = true;
    return nullptr;
  }

  XData::iterator at_, end_;
  XDataItem current_;
  bool failed_ = false;
};

}  // namespace

bool ViewportView::plan() const {
  if (!direction || (view_mode && (*view_mode & 1))) return false;
  return direction->x == 0.0 && direction->y == 0.0 && direction->z > 0.0;
}

ViewportView viewport_view(const Viewport& viewport) { return viewport_view(viewport.xdata); }

ViewportView viewport_view(const XData& xdata) {
  ViewportView view;
  // The list starts behind its application's name and the string that
  // names the list; other applications' items may stand before it, and a
  // name not followed by a list is passed over.
  XData::iterator at = xdata.begin();
  const XData::iterator end = xdata.end();
  bool application = false, opened = false;
  while (at != end && !opened) {
    const XDataItem item = *at;
    ++at;
    if (item.code == 1001) {
      application = item.text.empty() || item.text == "ACAD";
      continue;
    }
    if (application && item.code == 1000 && item.text == "MVIEW" && at != end) {
      const XDataItem next = *at;
      opened = next.code == 1002 && next.text == "{";
    }
  }
  if (!opened) return view;
  ListReader list(++at, end);
  view.found = true;

  list.integer(view.version);
  list.point(view.target);
  list.point(view.direction);
  list.real(view.twist);
  list.real(view.height);
  list.pair(view.center);
  list.real(view.lens_length);
  list.real(view.front_clip);
  list.real(view.back_clip);
  list.integer(view.view_mode);
  list.integer(view.circle_zoom);
  list.integer(view.fast_zoom);
  list.integer(view.ucs_icon);
  list.integer(view.snap);
  list.integer(view.grid);
  list.integer(view.snap_style);
  list.integer(view.snap_isopair);
  list.real(view.snap_angle);
  list.pair(view.snap_base);
  list.pair(view.snap_spacing);
  list.pair(view.grid_spacing);
  list.integer(view.hidden_in_plots);
  if (!list.brace('{')) return view;
  // Each layer is one item of the entity's data, so the list is as long
  // as the data at most.
  while (const XDataItem* layer = list.layer()) {
    view.frozen_layers.push_back(layer->text);
    view.frozen_layer_indices.push_back(layer->index);
  }
  if (!list.brace('}')) return view;
  view.complete = list.brace('}');
  return view;
}

}  // namespace karvel

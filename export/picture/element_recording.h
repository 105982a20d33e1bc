#pragma once
// What the measuring walk of a picture met, kept so that the picture can
// be drawn from it without walking the drawing a second time: the shown
// elements in world coordinates in the order they came, each distinct
// one once, and the order as runs that repeat what came a fixed number of
// elements before (a drawing that piles the same entities again and
// again keeps a few runs). All of it within a bound of bytes: past it the
// recording gives up, and the picture walks the drawing again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/picture/bounds_canvas.h"
#include "export/picture/canvas.h"

namespace karvel::picture {

// The bytes the recordings of one picture (both spaces) may hold together.
struct RecordingBudget {
  std::size_t left = 0;
};

class ElementRecording {
 public:
  explicit ElementRecording(RecordingBudget& budget);

  // One element, shown: only what a canvas needs to draw it is kept (its
  // colour and dash, not its layer or data). True where it is one kept
  // before (it adds nothing to the extents then).
  bool path(const Style& style, const Path& path, Paint paint, double stroke_width);
  bool ellipse(const Style& style, Vec2 center, Vec2 u, Vec2 v);
  bool text(const Style& style, const TextPlacement& place, std::string_view utf8);

  // Whether it passed the bound (and holds nothing any more).
  bool overflowed() const { return overflowed_; }
  // The elements in their order.
  std::uint64_t size() const { return count_; }
  std::size_t distinct() const { return elements_.size(); }

  // One distinct element, as a canvas takes it.
  struct Element {
    enum Kind : std::uint8_t { path, ellipse, text } kind = path;
    Paint paint = Paint::stroke;
    Rgb color;
    int dash = -1;
    double stroke_width = 0.0;
    // path: its steps (their kinds from `begin`, their numbers from
    // `numbers`); ellipse: its centre and axes from `numbers` (count 1);
    // text: its placement, and characters from `begin` then font name in
    // the character pool.
    std::uint32_t begin = 0, count = 0, numbers = 0;
    std::uint32_t place = 0, font_begin = 0, font_count = 0;
  };
  const Element& element(std::size_t i) const { return elements_[i]; }
  ElementInfo info(const Element& e) const;
  // The steps of a path (into `path`, whose room is used again), or the
  // one step of an ellipse (a whole turn).
  void path_of(const Element& e, Path& path) const;
  PathStep ellipse_of(const Element& e) const;
  TextPlacement placement_of(const Element& e) const;
  std::string_view characters_of(const Element& e) const { return {chars_.data() + e.begin, e.count}; }

  // Calls `f(i)` with the index of each element in its order, until it
  // returns false.
  template <class F>
  void for_each(F f) const;

 private:
  // Each element is its distinct element's index, or a run copying the
  // `count` elements that follow from `distance` elements before.
  struct Run {
    std::uint32_t distance = 0;  // 0: one element, index `value`
    std::uint32_t value = 0;     // the index, or the count of a copy
  };
  // How far back a run may copy from.
  static constexpr std::uint32_t kWindow = 4096;

  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  // The element the last run would copy next; kNone after a single one.
  std::uint32_t predicted() const;
  // The element `equal` holds the same as one kept, or hashed by `hash`
  // and kept by `keep_new` where none is, at the end of the order.
  template <class Equal, class Hash, class Keep>
  bool add(Equal equal, Hash hash, Keep keep_new);
  // The kept element of `hash` that `equal` holds the same, or kNone.
  template <class Equal>
  std::uint32_t find(std::uint64_t hash, Equal equal) const;
  std::uint32_t keep(const Element& e, std::uint64_t hash);
  // The element at the end of the order; then the bytes held counted
  // against the budget.
  void append(std::uint32_t index);
  // A path's steps are kept as what a canvas reads of them: the kind,
  // and a line's or move's point, an arc's centre, axes, angles and (where
  // it ends exactly there) end point; the rest is 0 in every step the
  // painter makes.
  void keep_steps(const Path& path);
  bool same_steps(const Path& path, const Element& kept) const;
  void give_up();
  std::size_t bytes() const;

  RecordingBudget& budget_;
  bool overflowed_ = false;
  std::vector<Element> elements_;
  std::vector<std::uint8_t> kinds_;  // a step's kind, 4 added for an arc's exact end
  std::vector<double> numbers_;
  std::vector<TextPlacement> places_;  // font left empty: the pool holds it
  std::string chars_;
  std::vector<std::uint64_t> hashes_;  // of each distinct element
  std::vector<std::uint32_t> table_;   // open addressing: index + 1, 0 empty
  std::vector<std::uint64_t> last_seen_;  // each distinct element's last place in the order
  std::vector<Run> runs_;
  std::vector<std::uint32_t> window_;  // the last kWindow indices, by place modulo kWindow
  std::uint64_t count_ = 0;
  std::size_t charged_ = 0;  // bytes() as last taken from the budget
};

// The canvas of a measuring walk that also records: it hands every call
// to the bounds canvas, and the shown elements to the recording (what is
// hidden draws nothing on any canvas that draws). An element the
// recording holds already is only counted by the bounds: its points are
// in them.
class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas(BoundsCanvas& bounds, ElementRecording& recording) : bounds_(bounds), recording_(recording) {}

  bool wants_details() const override { return false; }
  bool wants_texts() const override { return true; }
  void path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) override;
  void ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) override;
  void text(const ElementInfo& info, const TextPlacement& place, std::string_view utf8) override;
  void open_group(const ElementInfo& info) override;
  void close_group() override;
  void placeholder(const ElementInfo& info) override { bounds_.placeholder(info); }
  // Counted by the bounds canvas; the recording holds no view (see
  // CairoPicture::measure).
  ViewShown model_view(const ModelView& view) override { return bounds_.model_view(view); }

 private:
  bool hidden(const ElementInfo& info) const;
  BoundsCanvas& bounds_;
  ElementRecording& recording_;
  std::vector<bool> hidden_groups_;
};

template <class F>
void ElementRecording::for_each(F f) const {
  std::vector<std::uint32_t> window(kWindow);
  std::uint64_t at = 0;
  const auto next = [&](std::uint32_t index) {
    window[at % kWindow] = index;
    ++at;
    return f(index);
  };
  for (const Run& run : runs_) {
    if (run.distance == 0) {
      if (!next(run.value)) return;
      continue;
    }
    for (std::uint32_t i = 0; i < run.value; ++i)
      if (!next(window[(at - run.distance) % kWindow])) return;
  }
}

}  // namespace karvel::picture

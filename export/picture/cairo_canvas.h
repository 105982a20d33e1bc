#pragma once
// The canvas of the PNG and PDF pictures: draws each element with cairo as
// the painter gives it, on an image surface or a PDF page. Lines of one
// look that follow each other are stroked together, a few thousand steps
// at a time, which keeps the order of what is drawn and spares the
// renderer a stroke per line.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <cairo.h>

#include "export/picture/canvas.h"
#include "export/picture/dash_pattern.h"
#include "export/picture/repeat_filter.h"

namespace karvel::picture {

class CairoCanvas : public Canvas {
 public:
  // `to_device` takes the drawing's coordinates (y up) to the surface's;
  // `hairline` is the width of a line without a width of its own, in the
  // surface's units. `raster`: the surface is an image, where a very
  // large text is drawn as an outline rather than from the glyph cache.
  CairoCanvas(cairo_t* cr, const cairo_matrix_t& to_device, double hairline, const std::vector<DashArray>& dashes,
              bool raster);

  bool wants_details() const override { return false; }
  bool wants_texts() const override { return true; }
  void path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) override;
  void ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) override;
  void text(const ElementInfo& info, const TextPlacement& place, std::string_view utf8) override;
  void open_group(const ElementInfo& info) override;
  void close_group() override;
  void placeholder(const ElementInfo&) override {}
  bool stopped() const override { return cairo_status(cr_) != CAIRO_STATUS_SUCCESS; }
  // A view is drawn by the painter's walk, clipped to the viewport's frame.
  ViewShown model_view(const ModelView& view) override;
  void end_view() override;

  // Strokes what is still pending.
  void finish();

  // The steps of path(), ellipse() and text() apart, for a recording
  // drawn again (draw_recording in cairo_picture.h), which asks for the key of an
  // element it holds once and then only asks the repeat filter.
  enum class Verdict {
    nothing,   // the canvas draws nothing of it
    draw,      // drawn, never taken for a repeat (a page)
    filtered,  // drawn unless the filter finds it a repeat
  };
  struct FilterKey {
    std::uint64_t a = 0, b = 0;
    bool covers_area = false;
  };
  Verdict classify_path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width,
                        FilterKey& key) const;
  Verdict classify_ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v, FilterKey& key) const;
  Verdict classify_text(const ElementInfo& info, const TextPlacement& place, std::string_view utf8,
                        FilterKey& key) const;
  // Whether the element of a key repeats one drawn (and if not, it is
  // remembered as drawn).
  bool repeats(const FilterKey& key) { return repeats_.repeats(key.a, key.b, key.covers_area); }
  // An element the verdict says is drawn, and the filter let through.
  void draw_path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width);
  void draw_ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v);
  void draw_text(const ElementInfo& info, const TextPlacement& place, std::string_view utf8);

 private:
  struct Look {
    Rgb color;
    int dash = -1;
    double width = 0.0;  // 0: the hairline
    friend bool operator==(const Look&, const Look&) = default;
  };
  bool hidden(const ElementInfo& info) const;
  void begin_stroke(const Look& look);
  void flush();
  void set_look(const Look& look);
  void add_steps(const Path& path);
  void add_arc(const PathStep& arc);
  // On an image the key by which the repeat filter (repeat_filter.h)
  // finds an element that repeats one already drawn, which need not be
  // drawn again.
  FilterKey path_key(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) const;
  FilterKey text_key(const ElementInfo& info, const TextPlacement& place, std::string_view utf8,
                     double device_size) const;
  ElementKey key_of(const ElementInfo& info, std::uint64_t kind) const;
  // A text's glyphs to the drawing's coordinates, and its size on the
  // surface; false where it cannot be drawn.
  bool text_frame(const TextPlacement& place, cairo_matrix_t& glyphs, double& device_size) const;

  cairo_t* cr_;
  cairo_matrix_t to_device_;
  double hairline_world_;
  double device_scale_;
  const std::vector<DashArray>& dashes_;
  bool raster_;
  std::vector<bool> hidden_groups_;
  ElementKey::ToPixels to_pixels_;
  RepeatFilter repeats_;
  bool pending_ = false;
  Look pending_look_;
  std::size_t pending_steps_ = 0;
  // The view being drawn, counted from 1; 0 outside views. An element
  // repeats only one of the same view: another view clips it elsewhere.
  std::uint64_t view_ = 0, views_ = 0;
};

}  // namespace karvel::picture

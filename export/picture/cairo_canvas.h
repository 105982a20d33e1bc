#pragma once
// The canvas of the PNG and PDF pictures: draws each element with cairo as
// the painter gives it, on an image surface or a PDF page. Lines of one
// look that follow each other are stroked together, a few thousand steps
// at a time, which keeps the order of what is drawn and spares the
// renderer a stroke per line.
#include <cstddef>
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

  // Strokes what is still pending.
  void finish();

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
  // On an image: whether the element repeats one already drawn (see
  // repeat_filter.h), so that it need not be drawn again.
  bool repeats(const ElementInfo& info, const Path& path, Paint paint, double stroke_width);
  bool repeats(const ElementInfo& info, const TextPlacement& place, std::string_view utf8, double device_size);
  ElementKey key_of(const ElementInfo& info, std::uint64_t kind) const;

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
};

}  // namespace karvel::picture

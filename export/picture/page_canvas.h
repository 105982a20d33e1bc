#pragma once
// The canvas of the viewer page: each element encoded as it is drawn, in
// blocks of binary words and 32-bit coordinates (base64 in
// <script type="application/octet-stream">), the strings they name in
// blocks of JSON arrays, and at the end the tables of layers, styles and
// dash arrays as JSON. The page's script decodes them, indexes them and
// draws them on an HTML canvas; a block is written whenever its buffer
// fills, so memory stays flat whatever the drawing's size.
//
// The words of an element (little-endian), in the order the painter draws:
//   word 0: kind (bits 0-2: 1 path, 2 ellipse, 3 text, 4 group opened,
//           5 group closed, 6 placeholder), paint (bits 3-4), a stroke
//           width given (bit 5), a path of one move and lines (bit 6),
//           closed (bit 7), the type (bits 8-15: 0 a part of the entity
//           whose group is open, else 1 + its index in the types), the
//           text's anchor (bits 16-17)
//   word 1: the style (kinds 1-4, 6)
//   with a type: the index of its data string
//   path: the number of steps (of points, for one move and lines), then,
//         but for one move and lines, the steps' kinds 4 to a word
//         (0 move, 1 line, 2 arc, 3 close)
//   text: the index of its characters, that of its font (or ~0)
// Its coordinates, relative to the origin the tables name:
//   path: its stroke width (bit 5), then x y for a move or a line, and
//         cx cy rx ry turn start sweep for an arc (radians; the sweep's
//         sign its direction)
//   ellipse: cx cy rx ry turn
//   text: a b c d e f font-size fit-length (the frame of TextPlacement)
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "export/picture/canvas.h"
#include "export/picture/dash_pattern.h"
#include "export/picture/xml_out.h"

namespace karvel::picture {

class PageCanvas : public Canvas {
 public:
  // `space` names the blocks ("model" or "paper"); coordinates are
  // written less `origin`.
  PageCanvas(XmlOut& out, std::string_view space, Vec2 origin);

  bool wants_details() const override { return true; }
  bool wants_texts() const override { return true; }
  void path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) override;
  void ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) override;
  void text(const ElementInfo& info, const TextPlacement& place, std::string_view utf8) override;
  void open_group(const ElementInfo& info) override;
  void close_group() override;
  void placeholder(const ElementInfo& info) override;
  bool stopped() const override { return out_.failed(); }
  // A view is a group of type VIEW that the painter's walk draws into;
  // the page clips what it holds to the frame, which the tables list.
  ViewShown model_view(const ModelView& view) override;
  void end_view() override;

  // Writes what is still buffered.
  void finish();
  // The tables, as one JSON object: "origin", "view" (the box),
  // "layers" (name, colour,
  // hidden, in the order of the styles' layer numbers), "styles" (layer,
  // colour, dash, invisible), "dashes" (lengths, offset), "types", and
  // the counts of elements, strings and blocks; with views, "views" (the
  // frame of each VIEW group in turn, its four corners x y).
  // `view_box` (x0, y0, width, height) is the box the space shows first.
  void write_tables(const std::vector<DashArray>& dashes, const std::array<double, 4>& view_box);

  std::uint64_t elements() const { return elements_; }

 private:
  struct StyleKey {
    std::uint32_t layer;
    std::uint32_t rgb;
    int dash;
    bool invisible;
    auto operator<=>(const StyleKey&) const = default;
  };

  std::uint32_t header(const ElementInfo& info, std::uint32_t kind, std::uint32_t flags);
  std::uint32_t style_of(const Style& style);
  std::uint32_t layer_of(const LayerLook* layer);
  std::uint32_t string(std::string_view text);
  void coordinate(double v) { coords_.push_back(static_cast<float>(v)); }
  void point(Vec2 p);
  void arc(const PathStep& step);
  void flush_if_full();
  void flush_geometry();
  void flush_strings();

  XmlOut& out_;
  std::string space_;
  Vec2 origin_;
  std::vector<std::uint32_t> words_;
  std::vector<float> coords_;
  std::string strings_;  // JSON values, comma-separated, not yet written
  std::uint32_t string_count_ = 0;
  // Strings written lately, to be named again rather than written again:
  // the entities of a block inserted many times hold the same data
  // strings (in the block's coordinates) at every insert. One string a
  // slot, by its hash, short ones alone, so that memory stays bounded.
  struct RecentString {
    std::string text;
    std::uint32_t index = 0xFFFFFFFFu;
  };
  std::vector<RecentString> recent_strings_;
  std::map<StyleKey, std::uint32_t> style_index_;
  std::vector<StyleKey> styles_;
  std::map<const LayerLook*, std::uint32_t> layer_index_;
  std::vector<const LayerLook*> layers_;
  std::map<std::string, std::uint32_t, std::less<>> type_index_, font_index_;
  std::vector<std::string> types_;
  std::uint64_t elements_ = 0;
  std::uint64_t blocks_ = 0;
  std::vector<Vec2> view_corners_;  // four a view
};

// `text` as a JSON string, with < written \u003c so that no "</script"
// can appear in a page.
void append_json_string(std::string& out, std::string_view text);

}  // namespace karvel::picture

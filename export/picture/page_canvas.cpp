/*
 * Encodes drawn elements into two buffers, 32-bit words and 32-bit floats, and writes them as
 * base64 script blocks. Each drawing call has header() put down the common words, adds its own
 * words and coordinates, and only then lets a flush happen, so no element is split between
 * geometry blocks. Strings, styles, layers and types become indices given out in order of first
 * use. finish() writes what is still buffered; write_tables() belongs after it, because the block
 * count it reports grows with each geometry flush.
 */
#include "export/picture/page_canvas.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include "export/picture/ellipse_axes.h"

namespace karvel::picture {
namespace {

constexpr double kPi = std::numbers::pi;
// A block is written when its words and coordinates pass this many bytes.
constexpr std::size_t kBlockBytes = 1u << 18;
constexpr std::size_t kStringBytes = 1u << 18;
// Marks a style without a layer, a text without a font and an unused recent slot. The page sees it
// as ~0 for the font, but as -1 for the layer.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// The recent strings: slots, and the longest string kept.
constexpr std::size_t kRecentSlots = 1u << 14;
constexpr std::size_t kRecentLength = 256;

enum Kind : std::uint32_t { kPath = 1, kEllipse = 2, kText = 3, kGroupOpen = 4, kGroupClose = 5, kPlaceholder = 6 };
constexpr std::uint32_t kWide = 1u << 5, kSimple = 1u << 6, kClosed = 1u << 7;

void put_base64(XmlOut& out, const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The size is a multiple of 4, the digits added per turn, so `used` meets it exactly and the
  // buffer cannot be overrun.
  char line[4096];
  std::size_t used = 0;
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (i + 1 < size ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                            (i + 2 < size ? bytes[i + 2] : 0);
    line[used++] = kDigits[(n >> 18) & 63];
    line[used++] = kDigits[(n >> 12) & 63];
    // Bytes past the end counted as zero above; here their digits become padding, so a single last
    // byte gives two digits and two equals signs.
    line[used++] = i + 1 < size ? kDigits[(n >> 6) & 63] : '=';
    line[used++] = i + 2 < size ? kDigits[n & 63] : '=';
    if (used == sizeof line) {
      out.put(std::string_view(line, used));
      used = 0;
    }
  }
  out.put(std::string_view(line, used));
}

// Little-endian bytes of 32-bit values, whatever the machine's order.
template <class T>
void append_le(std::vector<unsigned char>& bytes, const std::vector<T>& values) {
  static_assert(sizeof(T) == 4);
  const std::size_t at = bytes.size();
  bytes.resize(at + values.size() * 4);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::uint32_t w;
    // Takes the bits as they are, for floats as for integers, without breaking the aliasing rules.
    std::memcpy(&w, &values[i], 4);
    for (int k = 0; k < 4; ++k) bytes[at + i * 4 + k] = static_cast<unsigned char>(w >> (8 * k));
  }
}

void append_hex_color(std::string& out, Rgb c) {
  char hex[8];
  out.append(hex, write_hex(c, hex));
}

std::uint32_t packed(Rgb c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Where plain char is signed, the bytes of non-ASCII UTF-8 are negative and would pass the
    // test below for control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '<') {
      out += "\\u003c";
    } else if (u < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

PageCanvas::PageCanvas(XmlOut& out, std::string_view space, Vec2 origin)
    : out_(out), space_(space), origin_(origin) {
  // Either buffer alone could fill a block, since flush_if_full adds the two together. clear()
  // keeps the capacity, so later blocks reuse it.
  words_.reserve(kBlockBytes / 4 + 64);
  coords_.reserve(kBlockBytes / 4 + 64);
}

// Layers are told apart by address, not by name, and the pointers are read again in write_tables:
// the LayerLook objects must live until then.
std::uint32_t PageCanvas::layer_of(const LayerLook* layer) {
  const auto found = layer_index_.find(layer);
  if (found != layer_index_.end()) return found->second;
  const auto n = static_cast<std::uint32_t>(layers_.size());
  layers_.push_back(layer);
  layer_index_.emplace(layer, n);
  return n;
}

std::uint32_t PageCanvas::style_of(const Style& style) {
  // An invisible attribute stays hidden when its layer is shown.
  const bool invisible = style.hidden && !(style.layer && style.layer->hidden);
  // A hidden style on a hidden layer gets false here: its hiding is left to the layer, which
  // write_tables marks as off or frozen.
  const StyleKey key{style.layer ? layer_of(style.layer) : kNone, packed(style.color), style.dash, invisible};
  const auto found = style_index_.find(key);
  if (found != style_index_.end()) return found->second;
  const auto n = static_cast<std::uint32_t>(styles_.size());
  styles_.push_back(key);
  style_index_.emplace(key, n);
  return n;
}

std::uint32_t PageCanvas::string(std::string_view text) {
  if (text.size() <= kRecentLength) {
    if (recent_strings_.empty()) recent_strings_.resize(kRecentSlots);
    RecentString& recent = recent_strings_[std::hash<std::string_view>{}(text) % kRecentSlots];
    // Two texts can share a slot, so the text itself is compared. The newcomer replaces the old
    // one, which gets a fresh index if it comes again.
    if (recent.index != kNone && recent.text == text) return recent.index;
    recent.text.assign(text);
    recent.index = string_count_;
  }
  // Even an empty text adds its two quotes, so the buffer is empty only at the start of a block,
  // where no comma may stand.
  if (!strings_.empty()) strings_ += ',';
  append_json_string(strings_, text);
  if (strings_.size() >= kStringBytes) flush_strings();
  // A flush does not reset the count: indices run on from block to block, so the arrays must be
  // joined in the order written.
  return string_count_++;
}

std::uint32_t PageCanvas::header(const ElementInfo& info, std::uint32_t kind, std::uint32_t flags) {
  std::uint32_t type = 0;
  if (info.type) {
    auto found = type_index_.find(info.type);
    // The type has one byte of word 0, and 0 is taken, so 255 types fit: indices 0 to 254 are
    // stored as 1 to 255.
    if (found == type_index_.end() && types_.size() < 255) {
      found = type_index_.emplace(info.type, static_cast<std::uint32_t>(types_.size())).first;
      types_.push_back(info.type);
    }
    if (found != type_index_.end()) type = found->second + 1;
  }
  words_.push_back(kind | flags | (type << 8));
  if (kind != kGroupClose) words_.push_back(style_of(info.style));
  if (type) words_.push_back(string(info.data));
  return type;
}

void PageCanvas::point(Vec2 p) {
  // The origin is taken off before coordinate() narrows to float. Near 5000000 neighbouring floats
  // are 0.5 apart, so large coordinates would lose their detail.
  coordinate(p.x - origin_.x);
  coordinate(p.y - origin_.y);
}

void PageCanvas::arc(const PathStep& s) {
  const Axes axes = ellipse_axes(s.u, s.v);
  const double turn = axes.degrees * kPi / 180.0;
  const double e1x = std::cos(turn), e1y = std::sin(turn);
  // The angle, on the ellipse's own axes, of the point at t.
  auto angle = [&](double t) {
    const double x = s.u.x * std::cos(t) + s.v.x * std::sin(t), y = s.u.y * std::cos(t) + s.v.y * std::sin(t);
    // Equals atan2(y / ry, x / rx) with both sides multiplied by rx * ry, so a flat ellipse with a
    // zero radius causes no division by zero.
    return std::atan2((-e1y * x + e1x * y) * axes.rx, (e1x * x + e1y * y) * axes.ry);
  };
  const double start = angle(s.t0);
  // The sign of the cross product tells whether the angle grows with t: u (1, 0) and v (0, -1)
  // give -1, a falling angle and a negative sweep.
  const bool positive = s.u.x * s.v.y - s.u.y * s.v.x >= 0;
  double sweep;
  // Over a full turn the start and end angles coincide, and their difference would come out as
  // about nothing.
  if (s.t1 - s.t0 >= 2 * kPi - 1e-9) {
    sweep = 2 * kPi;
  } else {
    sweep = angle(s.t1) - start;
    if (!positive) sweep = -sweep;
    // atan2 jumps from pi to -pi, so the difference may be off by a turn: from 3 to -3 it is -6,
    // and adding 2 pi gives the true 0.283.
    sweep = std::fmod(sweep, 2 * kPi);
    if (sweep < 0) sweep += 2 * kPi;
    // Half a turn of t is half a turn of the axes' angle: only rounding
    // can put the two on different sides of it.
    if ((s.t1 - s.t0 > kPi) != (sweep > kPi)) sweep = s.t1 - s.t0;
  }
  point(s.center);
  coordinate(axes.rx);
  coordinate(axes.ry);
  coordinate(turn);
  coordinate(start);
  coordinate(positive ? sweep : -sweep);
}

void PageCanvas::path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) {
  // The short form needs a move first, then lines only, with a close allowed at the very end. An
  // empty path takes the long form with zero steps.
  bool simple = !path.steps.empty() && path.steps[0].kind == PathStep::move;
  bool closed = false;
  std::size_t points = 0;
  for (std::size_t i = 0; i < path.steps.size() && simple; ++i) {
    const PathStep::Kind k = path.steps[i].kind;
    if (k == PathStep::close && i + 1 == path.steps.size()) {
      closed = true;
    } else if (k == (i == 0 ? PathStep::move : PathStep::line)) {
      ++points;
    } else {
      simple = false;
    }
  }
  std::uint32_t flags = static_cast<std::uint32_t>(paint) << 3;
  if (stroke_width > 0.0) flags |= kWide;
  if (simple) flags |= kSimple | (closed ? kClosed : 0);
  header(info, kPath, flags);
  // Goes ahead of the points, where the reader expects it when kWide is set; without the flag no
  // slot is left for it.
  if (stroke_width > 0.0) coordinate(stroke_width);
  if (simple) {
    words_.push_back(static_cast<std::uint32_t>(points));
    for (std::size_t i = 0; i < points; ++i) point(path.steps[i].point);
  } else {
    words_.push_back(static_cast<std::uint32_t>(path.steps.size()));
    std::uint32_t kinds = 0;
    for (std::size_t i = 0; i < path.steps.size(); ++i) {
      // The first step sits in the lowest byte: move, line, arc, close pack as 0x03020100. The
      // last word may be part full, so six steps take two words.
      kinds |= static_cast<std::uint32_t>(path.steps[i].kind) << (8 * (i % 4));
      if (i % 4 == 3 || i + 1 == path.steps.size()) {
        words_.push_back(kinds);
        kinds = 0;
      }
    }
    // A close adds no coordinates; the reader knows from the kinds how many floats belong to each
    // step.
    for (const PathStep& s : path.steps) {
      if (s.kind == PathStep::move || s.kind == PathStep::line) point(s.point);
      else if (s.kind == PathStep::arc) arc(s);
    }
  }
  ++elements_;
  flush_if_full();
}

void PageCanvas::ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) {
  header(info, kEllipse, 0);
  const Axes axes = ellipse_axes(u, v);
  point(center);
  coordinate(axes.rx);
  coordinate(axes.ry);
  coordinate(axes.degrees * kPi / 180.0);
  ++elements_;
  flush_if_full();
}

void PageCanvas::text(const ElementInfo& info, const TextPlacement& t, std::string_view utf8) {
  // Anything but 0, 1 or 2 becomes 0, so the anchor stays within its two bits of word 0.
  const auto anchor = static_cast<std::uint32_t>(t.anchor < 0 || t.anchor > 2 ? 0 : t.anchor);
  header(info, kText, anchor << 16);
  words_.push_back(string(utf8));
  std::uint32_t font = kNone;
  if (!t.font.empty()) {
    auto found = font_index_.find(t.font);
    // Font names have a map of their own that forgets nothing, so each is written once, while a
    // recent string can lose its slot.
    if (found == font_index_.end()) found = font_index_.emplace(std::string(t.font), string(t.font)).first;
    font = found->second;
  }
  words_.push_back(font);
  for (const double v : {t.a, t.b, t.c, t.d}) coordinate(v);
  point({t.e, t.f});
  coordinate(t.font_size);
  coordinate(t.fit_length);
  ++elements_;
  flush_if_full();
}

// Groups and placeholders are left out of elements_, which counts paths, ellipses and texts.
void PageCanvas::open_group(const ElementInfo& info) {
  header(info, kGroupOpen, 0);
  flush_if_full();
}

void PageCanvas::close_group() {
  header(ElementInfo{}, kGroupClose, 0);
  flush_if_full();
}

void PageCanvas::placeholder(const ElementInfo& info) {
  header(info, kPlaceholder, 0);
  flush_if_full();
}

ViewShown PageCanvas::model_view(const ModelView& view) {
  // The group belongs to no layer, so that what it holds shows whatever
  // the viewport's layer does.
  Style look;
  look.color = index_color(7);
  header(ElementInfo{"VIEW", look, {}}, kGroupOpen, 0);
  flush_if_full();
  // Kept in the order the VIEW groups open, which is how a frame is matched to its group.
  for (const Vec2& corner : view.corners) view_corners_.push_back(corner);
  return ViewShown::walk;
}

void PageCanvas::end_view() { close_group(); }

void PageCanvas::flush_if_full() {
  // Both buffers hold 4-byte values, so a block is due at 65536 of them; it exceeds that by less
  // than its last element.
  if ((words_.size() + coords_.size()) * 4 >= kBlockBytes) flush_geometry();
}

void PageCanvas::flush_geometry() {
  if (words_.empty() && coords_.empty()) return;
  std::vector<unsigned char> bytes;
  bytes.reserve((words_.size() + coords_.size()) * 4);
  // Words come first and floats follow without a mark; data-words is what tells the reader where
  // the floats begin.
  append_le(bytes, words_);
  append_le(bytes, coords_);
  out_.put("<script type=\"application/octet-stream\" class=\"karvel-geometry\" data-space=\"").put(space_);
  out_.put("\" data-words=\"").integer(static_cast<long long>(words_.size())).put("\">");
  put_base64(out_, bytes.data(), bytes.size());
  out_.put("</script>\n");
  words_.clear();
  coords_.clear();
  ++blocks_;
}

// Strings and geometry fill at their own pace, so a string may be written before or after the
// block that names it.
void PageCanvas::flush_strings() {
  if (strings_.empty()) return;
  out_.put("<script type=\"application/json\" class=\"karvel-strings\" data-space=\"").put(space_).put("\">[");
  out_.put(strings_).put("]</script>\n");
  strings_.clear();
}

void PageCanvas::finish() {
  flush_geometry();
  flush_strings();
}

void PageCanvas::write_tables(const std::vector<DashArray>& dashes, const std::array<double, 4>& view_box) {
  std::string json = "{\"origin\":[";
  append_exact(json, origin_.x);
  json += ',';
  append_exact(json, origin_.y);
  json += "],\"view\":[";
  for (std::size_t i = 0; i < view_box.size(); ++i) {
    if (i) json += ',';
    append_exact(json, view_box[i]);
  }
  json += "],\"layers\":[";
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    if (i) json += ',';
    json += '[';
    append_json_string(json, layers_[i]->name);
    json += ",\"";
    append_hex_color(json, layers_[i]->color);
    json += '"';
    // 1 off, 2 frozen: an insert on a frozen layer hides all it holds.
    json += layers_[i]->frozen ? ",2]" : layers_[i]->hidden ? ",1]" : ",0]";
  }
  json += "],\"styles\":[";
  for (std::size_t i = 0; i < styles_.size(); ++i) {
    const StyleKey& s = styles_[i];
    if (i) json += ',';
    json += '[';
    json += s.layer == kNone ? std::string("-1") : std::to_string(s.layer);
    json += ",\"";
    append_hex_color(json, {static_cast<std::uint8_t>(s.rgb >> 16), static_cast<std::uint8_t>(s.rgb >> 8),
                            static_cast<std::uint8_t>(s.rgb)});
    json += "\",";
    // A dash number outside the table, or one for a continuous line, is written as -1, meaning no
    // dashes.
    const bool dashed = s.dash >= 0 && s.dash < static_cast<int>(dashes.size()) && !dashes[s.dash].continuous();
    json += dashed ? std::to_string(s.dash) : std::string("-1");
    json += s.invisible ? ",1]" : ",0]";
  }
  json += "],\"dashes\":[";
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    if (i) json += ',';
    json += "[[";
    for (std::size_t k = 0; k < dashes[i].lengths.size(); ++k) {
      if (k) json += ',';
      append_exact(json, dashes[i].lengths[k]);
    }
    json += "],";
    append_exact(json, dashes[i].offset);
    json += ']';
  }
  json += "],\"types\":[";
  for (std::size_t i = 0; i < types_.size(); ++i) {
    if (i) json += ',';
    append_json_string(json, types_[i]);
  }
  if (!view_corners_.empty()) {
    json += "],\"views\":[";
    for (std::size_t i = 0; i < view_corners_.size(); ++i) {
      // Every fourth corner starts a new frame: two views come out as two arrays of eight numbers
      // each.
      json += i % 4 == 0 ? (i ? "],[" : "[") : ",";
      append_exact(json, view_corners_[i].x - origin_.x);
      json += ',';
      append_exact(json, view_corners_[i].y - origin_.y);
    }
    // Closes the last frame only. The bracket in the next piece of text closes the views, or the
    // types when there are no views.
    json += ']';
  }
  json += "],\"elements\":" + std::to_string(elements_) + ",\"strings\":" + std::to_string(string_count_) +
          ",\"blocks\":" + std::to_string(blocks_) + "}";
  out_.put("<script type=\"application/json\" class=\"karvel-tables\" data-space=\"").put(space_).put("\">");
  out_.put(json).put("</script>\n");
}

}  // namespace karvel::picture

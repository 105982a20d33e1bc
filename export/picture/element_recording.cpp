#include "export/picture/element_recording.h"

#include <algorithm>
#include <bit>
#include <numbers>

namespace karvel::picture {
namespace {

constexpr std::uint64_t kNotSeen = ~std::uint64_t{0};

// Elements are the same when every bit of them is: what is drawn from
// one is then what is drawn from the other.
class Hasher {
 public:
  void add(std::uint64_t word) { h_ = std::rotl((h_ ^ word) * 0x9FB21C651E98DF25ull, 29); }
  void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
  void add(Vec2 p) { add(p.x), add(p.y); }
  void add(std::string_view bytes) {
    add(static_cast<std::uint64_t>(bytes.size()));
    for (const char c : bytes) add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
  }
  void add(const PathStep& s) {
    add(static_cast<std::uint64_t>(s.kind) << 1 | s.exact_end);
    add(s.point), add(s.center), add(s.u), add(s.v), add(s.t0), add(s.t1);
  }
  std::uint64_t done() const {
    std::uint64_t x = h_;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }

 private:
  std::uint64_t h_ = 0xC2B2AE3D27D4EB4Full;
};

bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool same(Vec2 a, Vec2 b) { return same(a.x, b.x) && same(a.y, b.y); }

bool same(const PathStep& a, const PathStep& b) {
  return a.kind == b.kind && a.exact_end == b.exact_end && same(a.point, b.point) && same(a.center, b.center) &&
         same(a.u, b.u) && same(a.v, b.v) && same(a.t0, b.t0) && same(a.t1, b.t1);
}

bool same(const TextPlacement& a, const TextPlacement& b) {
  return same(a.a, b.a) && same(a.b, b.b) && same(a.c, b.c) && same(a.d, b.d) && same(a.e, b.e) &&
         same(a.f, b.f) && same(a.font_size, b.font_size) && a.anchor == b.anchor && same(a.fit_length, b.fit_length) &&
         same(a.box_x0, b.box_x0) && same(a.box_y0, b.box_y0) && same(a.box_x1, b.box_x1) &&
         same(a.box_y1, b.box_y1);
}

using Element = ElementRecording::Element;

bool same_look(const Element& a, const Element& b) {
  return a.kind == b.kind && a.paint == b.paint && a.color == b.color && a.dash == b.dash &&
         same(a.stroke_width, b.stroke_width) && a.count == b.count;
}

Hasher look_hash(const Element& e) {
  Hasher h;
  h.add(std::uint64_t{e.kind} << 40 | std::uint64_t(e.paint) << 32 | std::uint64_t{e.color.r} << 16 |
        std::uint64_t{e.color.g} << 8 | e.color.b);
  h.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(e.dash)));
  h.add(e.stroke_width);
  h.add(std::uint64_t{e.count});
  return h;
}

template <class T>
std::size_t held(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

}  // namespace

ElementRecording::ElementRecording(RecordingBudget& budget) : budget_(budget) {
  window_.resize(kWindow);
  table_.resize(1024);
  const std::size_t start = bytes();
  if (start > budget_.left) {
    give_up();
    return;
  }
  budget_.left -= start;
  charged_ = start;
}

std::size_t ElementRecording::bytes() const {
  return held(elements_) + held(steps_) + held(places_) + chars_.capacity() + held(hashes_) + held(table_) +
         held(last_seen_) + held(runs_) + held(window_);
}

void ElementRecording::give_up() {
  overflowed_ = true;
  budget_.left += charged_;
  charged_ = 0;
  elements_ = {};
  steps_ = {};
  places_ = {};
  chars_ = {};
  hashes_ = {};
  table_ = {};
  last_seen_ = {};
  runs_ = {};
  window_ = {};
}

template <class Equal>
std::uint32_t ElementRecording::find(std::uint64_t hash, Equal equal) const {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(hash) & mask; table_[i] != 0; i = (i + 1) & mask) {
    const std::uint32_t index = table_[i] - 1;
    if (hashes_[index] == hash && equal(elements_[index])) return index;
  }
  return kNone;
}

std::uint32_t ElementRecording::keep(const Element& e, std::uint64_t hash) {
  const auto index = static_cast<std::uint32_t>(elements_.size());
  elements_.push_back(e);
  hashes_.push_back(hash);
  last_seen_.push_back(kNotSeen);
  if (elements_.size() * 2 > table_.size()) {
    // Half full: twice the slots, every element placed again.
    table_.assign(table_.size() * 2, 0);
    const std::size_t mask = table_.size() - 1;
    for (std::uint32_t k = 0; k + 1 < elements_.size(); ++k) {
      std::size_t i = static_cast<std::size_t>(hashes_[k]) & mask;
      while (table_[i] != 0) i = (i + 1) & mask;
      table_[i] = k + 1;
    }
  }
  const std::size_t mask = table_.size() - 1;
  std::size_t i = static_cast<std::size_t>(hash) & mask;
  while (table_[i] != 0) i = (i + 1) & mask;
  table_[i] = index + 1;
  return index;
}

void ElementRecording::append(std::uint32_t index) {
  const std::uint64_t at = count_;
  const std::uint64_t seen = last_seen_[index];
  Run* last = runs_.empty() ? nullptr : &runs_.back();
  const bool copied =
      last && last->distance != 0 && last->value < 0xFFFFFFFF && window_[(at - last->distance) % kWindow] == index;
  window_[at % kWindow] = index;
  last_seen_[index] = at;
  ++count_;
  if (copied) {
    ++last->value;  // nothing grew
    return;
  }
  if (seen != kNotSeen && at - seen <= kWindow) runs_.push_back({static_cast<std::uint32_t>(at - seen), 1});
  else runs_.push_back({0, index});
  // What the vectors hold now, against the budget.
  const std::size_t now = bytes();
  if (now > charged_) {
    const std::size_t more = now - charged_;
    if (more > budget_.left) return give_up();
    budget_.left -= more;
    charged_ = now;
  }
}

std::uint32_t ElementRecording::predicted() const {
  if (runs_.empty() || runs_.back().distance == 0) return kNone;
  return window_[(count_ - runs_.back().distance) % kWindow];
}

template <class Equal, class Hash, class Keep>
void ElementRecording::add(Equal equal, Hash hash, Keep keep_new) {
  // The element the last run copies next, when it is that one, needs no
  // hash (a drawing that piles the same entities finds most this way).
  std::uint32_t index = predicted();
  if (index == kNone || !equal(elements_[index])) {
    const std::uint64_t h = hash();
    index = find(h, equal);
    if (index == kNone) index = keep_new(h);
  }
  append(index);
}

void ElementRecording::path(const Style& style, const Path& path, Paint paint, double stroke_width) {
  if (overflowed_) return;
  Element e{Element::path, paint, style.color, style.dash, stroke_width, 0,
            static_cast<std::uint32_t>(path.steps.size())};
  add(
      [&](const Element& kept) {
        return same_look(kept, e) &&
               std::equal(path.steps.begin(), path.steps.end(), steps_.begin() + kept.begin,
                          [](const PathStep& a, const PathStep& b) { return same(a, b); });
      },
      [&] {
        Hasher h = look_hash(e);
        for (const PathStep& s : path.steps) h.add(s);
        return h.done();
      },
      [&](std::uint64_t hash) {
        e.begin = static_cast<std::uint32_t>(steps_.size());
        steps_.insert(steps_.end(), path.steps.begin(), path.steps.end());
        return keep(e, hash);
      });
}

void ElementRecording::ellipse(const Style& style, Vec2 center, Vec2 u, Vec2 v) {
  if (overflowed_) return;
  const PathStep step{PathStep::arc, {}, center, u, v, 0.0, 2 * std::numbers::pi, false};
  Element e{Element::ellipse, Paint::stroke, style.color, style.dash, 0.0, 0, 1};
  add([&](const Element& kept) { return same_look(kept, e) && same(steps_[kept.begin], step); },
      [&] {
        Hasher h = look_hash(e);
        h.add(step);
        return h.done();
      },
      [&](std::uint64_t hash) {
        e.begin = static_cast<std::uint32_t>(steps_.size());
        steps_.push_back(step);
        return keep(e, hash);
      });
}

void ElementRecording::text(const Style& style, const TextPlacement& place, std::string_view utf8) {
  if (overflowed_) return;
  Element e{Element::text, Paint::stroke, style.color, style.dash, 0.0, 0, static_cast<std::uint32_t>(utf8.size())};
  e.font_count = static_cast<std::uint32_t>(place.font.size());
  add(
      [&](const Element& kept) {
        return same_look(kept, e) && kept.font_count == e.font_count && same(places_[kept.place], place) &&
               characters_of(kept) == utf8 &&
               std::string_view(chars_.data() + kept.font_begin, kept.font_count) == place.font;
      },
      [&] {
        Hasher h = look_hash(e);
        for (const double v : {place.a, place.b, place.c, place.d, place.e, place.f, place.font_size,
                               place.fit_length, place.box_x0, place.box_y0, place.box_x1, place.box_y1})
          h.add(v);
        h.add(static_cast<std::uint64_t>(place.anchor));
        h.add(utf8);
        h.add(place.font);
        return h.done();
      },
      [&](std::uint64_t hash) {
        e.begin = static_cast<std::uint32_t>(chars_.size());
        chars_ += utf8;
        e.font_begin = static_cast<std::uint32_t>(chars_.size());
        chars_ += place.font;
        e.place = static_cast<std::uint32_t>(places_.size());
        places_.push_back(place);
        places_.back().font = {};
        return keep(e, hash);
      });
}

ElementInfo ElementRecording::info(const Element& e) const {
  Style style;
  style.color = e.color;
  style.dash = e.dash;
  return {nullptr, style, {}};
}

void ElementRecording::path_of(const Element& e, Path& path) const {
  path.steps.assign(steps_.begin() + e.begin, steps_.begin() + e.begin + e.count);
}

TextPlacement ElementRecording::placement_of(const Element& e) const {
  TextPlacement place = places_[e.place];
  place.font = std::string_view(chars_.data() + e.font_begin, e.font_count);
  return place;
}

bool RecordingCanvas::hidden(const ElementInfo& info) const {
  return info.style.hidden || (!hidden_groups_.empty() && hidden_groups_.back());
}

void RecordingCanvas::path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) {
  bounds_.path(info, path, paint, stroke_width);
  if (!hidden(info) && !path.empty()) recording_.path(info.style, path, paint, stroke_width);
}

void RecordingCanvas::ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) {
  bounds_.ellipse(info, center, u, v);
  if (!hidden(info)) recording_.ellipse(info.style, center, u, v);
}

void RecordingCanvas::text(const ElementInfo& info, const TextPlacement& place, std::string_view utf8) {
  bounds_.text(info, place, utf8);
  if (!hidden(info) && !utf8.empty()) recording_.text(info.style, place, utf8);
}

void RecordingCanvas::open_group(const ElementInfo& info) {
  hidden_groups_.push_back(hidden(info));
  bounds_.open_group(info);
}

void RecordingCanvas::close_group() {
  if (!hidden_groups_.empty()) hidden_groups_.pop_back();
  bounds_.close_group();
}

}  // namespace karvel::picture

/*
 * Records the elements drawn on a canvas, keeping each distinct one once and their order as runs.
 * RecordingCanvas offers every visible, non-empty element to the recording, where add() looks for
 * an equal one, keeps it if there is none, and append() notes its place in the order. Memory is
 * charged to a shared budget; when that runs out the recording empties itself and refuses all
 * further elements. The canvas uses the answer to choose between counting an element in its bounds
 * and passing it on in full.
 */
#include "export/picture/element_recording.h"

#include <algorithm>
#include <bit>
#include <numbers>

namespace karvel::picture {
namespace {

// Marks an element that is kept but has no place in the order yet; 0 would not do, as it is the
// first place.
constexpr std::uint64_t kNotSeen = ~std::uint64_t{0};

// The low two bits hold the kind and the next one an arc's exact end; path_of() takes them apart
// again, so a kind must stay below 4.
std::uint8_t kind_code(const PathStep& s) {
  return static_cast<std::uint8_t>(s.kind | (s.kind == PathStep::arc && s.exact_end ? 4 : 0));
}

// The numbers a canvas reads of a step, as keep_steps() keeps them.
template <class F>
void numbers_of(const PathStep& s, F f) {
  // Hashing, keeping and comparing all go through this order: two numbers for a move or line,
  // eight for an arc, ten with an exact end. path_of() reads them back by the same counts and must
  // change along with it.
  if (s.kind == PathStep::move || s.kind == PathStep::line) {
    f(s.point.x), f(s.point.y);
  } else if (s.kind == PathStep::arc) {
    f(s.center.x), f(s.center.y), f(s.u.x), f(s.u.y), f(s.v.x), f(s.v.y), f(s.t0), f(s.t1);
    if (s.exact_end) f(s.point.x), f(s.point.y);
  }
}

// Elements are the same when every bit of them is: what is drawn from
// one is then what is drawn from the other.
class Hasher {
 public:
  void add(std::uint64_t word) { h_ = std::rotl((h_ ^ word) * 0x9FB21C651E98DF25ull, 29); }
  void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
  void add(std::string_view bytes) {
    // The length goes first so that neighbouring texts cannot run together: "ab" then "c" differs
    // from "a" then "bc".
    add(static_cast<std::uint64_t>(bytes.size()));
    for (const char c : bytes) add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
  }
  void add(const PathStep& s) {
    add(std::uint64_t{kind_code(s)});
    numbers_of(s, [this](double v) { add(v); });
  }
  // Mixes the high bits into the low ones, because the table takes its slot from the low bits.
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

// Compares bits to agree with the hash: 0.0 and -0.0 differ, while a NaN equals one with the same
// bits.
bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }


// Leaves out the font, which kept placements do not hold; text() compares it separately.
bool same(const TextPlacement& a, const TextPlacement& b) {
  return same(a.a, b.a) && same(a.b, b.b) && same(a.c, b.c) && same(a.d, b.d) && same(a.e, b.e) &&
         same(a.f, b.f) && same(a.font_size, b.font_size) && a.anchor == b.anchor && same(a.fit_length, b.fit_length) &&
         same(a.box_x0, b.box_x0) && same(a.box_y0, b.box_y0) && same(a.box_x1, b.box_x1) &&
         same(a.box_y1, b.box_y1);
}

using Element = ElementRecording::Element;

// Must hold before the numbers of a kept element are compared: the kind says which arrays it uses,
// and the equal count keeps same_steps() within its steps.
bool same_look(const Element& a, const Element& b) {
  return a.kind == b.kind && a.paint == b.paint && a.color == b.color && a.dash == b.dash &&
         same(a.stroke_width, b.stroke_width) && a.count == b.count;
}

// Hashes the same fields that same_look() compares, so that equal elements get equal hashes. Kind,
// paint and colour share one word without overlapping: the colour takes the low 24 bits.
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
  // Counts capacity and not size, since spare room takes memory too.
  return v.capacity() * sizeof(T);
}

}  // namespace

ElementRecording::ElementRecording(RecordingBudget& budget) : budget_(budget) {
  window_.resize(kWindow);
  // The number of slots must be a power of two, since hash & (size - 1) picks the slot; doubling
  // in keep() preserves that.
  table_.resize(1024);
  const std::size_t start = bytes();
  if (start > budget_.left) {
    give_up();
    return;
  }
  budget_.left -= start;
  charged_ = start;
}

// Each container that grows has to be counted here and emptied in give_up(), or the budget no
// longer matches the memory held.
std::size_t ElementRecording::bytes() const {
  return held(elements_) + held(kinds_) + held(numbers_) + held(places_) + chars_.capacity() + held(hashes_) + held(table_) +
         held(last_seen_) + held(runs_) + held(window_);
}

// Hands the whole charge back to the budget. The table and the window are empty afterwards, so
// path(), ellipse() and text() test overflowed_ before they touch them.
void ElementRecording::give_up() {
  overflowed_ = true;
  budget_.left += charged_;
  charged_ = 0;
  elements_ = {};
  kinds_ = {};
  numbers_ = {};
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
  // A slot holds an element's index plus one, and 0 means empty. The walk ends because keep()
  // leaves at least half of the slots empty.
  for (std::size_t i = static_cast<std::size_t>(hash) & mask; table_[i] != 0; i = (i + 1) & mask) {
    const std::uint32_t index = table_[i] - 1;
    // The cheap test of the full hash comes first; equality still decides, as different elements
    // may share a hash.
    if (hashes_[index] == hash && equal(elements_[index])) return index;
  }
  return kNone;
}

// Expects that the caller has found no equal element. The entries of elements_, hashes_ and
// last_seen_ at one index belong together. The 513th element makes 1026 > 1024, so the table grows
// to 2048 slots.
std::uint32_t ElementRecording::keep(const Element& e, std::uint64_t hash) {
  const auto index = static_cast<std::uint32_t>(elements_.size());
  elements_.push_back(e);
  hashes_.push_back(hash);
  last_seen_.push_back(kNotSeen);
  if (elements_.size() * 2 > table_.size()) {
    // Half full: twice the slots, every element placed again.
    table_.assign(table_.size() * 2, 0);
    const std::size_t mask = table_.size() - 1;
    // Stops short of the new element, which the code after this block places whether or not the
    // table grew.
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

// A run with distance 0 names one element by its index; any other copies `value` elements from
// `distance` places back. The order A B A B A B becomes {0, A}, {0, B}, {2, 4}: the third element
// starts a copy from two places back and the next three extend it.
void ElementRecording::append(std::uint32_t index) {
  const std::uint64_t at = count_;
  const std::uint64_t seen = last_seen_[index];
  Run* last = runs_.empty() ? nullptr : &runs_.back();
  // Has to read the window before the line below writes to it: at a distance of kWindow both use
  // the same slot. The limit on the value keeps its 32 bits from wrapping; a new run starts
  // instead.
  const bool copied =
      last && last->distance != 0 && last->value < 0xFFFFFFFF && window_[(at - last->distance) % kWindow] == index;
  window_[at % kWindow] = index;
  last_seen_[index] = at;
  ++count_;
  if (copied) {
    ++last->value;  // nothing grew
    return;
  }
  // An element last seen more than kWindow places ago is named again by its index, since the
  // window has been overwritten by then.
  if (seen != kNotSeen && at - seen <= kWindow) runs_.push_back({static_cast<std::uint32_t>(at - seen), 1});
  else runs_.push_back({0, index});
  // What the vectors hold now, against the budget.
  const std::size_t now = bytes();
  // A new element cannot be in the window yet, so it never takes the early return above, and what
  // keep() added for it is charged here as well.
  if (now > charged_) {
    const std::size_t more = now - charged_;
    if (more > budget_.left) return give_up();
    budget_.left -= more;
    charged_ = now;
  }
}

// Gives kNone unless the last run is a copy; a run that names an element predicts nothing.
std::uint32_t ElementRecording::predicted() const {
  if (runs_.empty() || runs_.back().distance == 0) return kNone;
  return window_[(count_ - runs_.back().distance) % kWindow];
}

template <class Equal, class Hash, class Keep>
bool ElementRecording::add(Equal equal, Hash hash, Keep keep_new) {
  // The element the last run copies next, when it is that one, needs no
  // hash (a drawing that piles the same entities finds most this way).
  std::uint32_t index = predicted();
  bool kept = true;
  if (index == kNone || !equal(elements_[index])) {
    const std::uint64_t h = hash();
    index = find(h, equal);
    // keep_new() has to come before append(), which reads the last_seen_ entry made for the new
    // element.
    if (index == kNone) index = keep_new(h), kept = false;
  }
  append(index);
  // True only for an element that was kept before this call. It is also false if append() has just
  // used up the budget, since nothing is held any more.
  return kept && !overflowed_;
}

bool ElementRecording::path(const Style& style, const Path& path, Paint paint, double stroke_width) {
  if (overflowed_) return false;
  Element e{Element::path, paint, style.color, style.dash, stroke_width, 0,
            static_cast<std::uint32_t>(path.steps.size())};
  return add(
      [&](const Element& kept) {
        return same_look(kept, e) && same_steps(path, kept);
      },
      [&] {
        Hasher h = look_hash(e);
        for (const PathStep& s : path.steps) h.add(s);
        return h.done();
      },
      [&](std::uint64_t hash) {
        // These mark where the steps will begin, so they are set before keep_steps() adds any.
        // Neither the hash nor same_look() includes them, as equal elements lie at different
        // places.
        e.begin = static_cast<std::uint32_t>(kinds_.size());
        e.numbers = static_cast<std::uint32_t>(numbers_.size());
        keep_steps(path);
        return keep(e, hash);
      });
}

bool ElementRecording::ellipse(const Style& style, Vec2 center, Vec2 u, Vec2 v) {
  if (overflowed_) return false;
  Element e{Element::ellipse, Paint::stroke, style.color, style.dash, 0.0, 0, 1};
  const double numbers[6] = {center.x, center.y, u.x, u.y, v.x, v.y};
  return add(
      [&](const Element& kept) {
        // same_look() has confirmed the kind by now, so six numbers are there to read.
        return same_look(kept, e) && std::equal(numbers, numbers + 6, numbers_.begin() + kept.numbers,
                                                [](double a, double b) { return same(a, b); });
      },
      [&] {
        Hasher h = look_hash(e);
        for (const double n : numbers) h.add(n);
        return h.done();
      },
      [&](std::uint64_t hash) {
        e.numbers = static_cast<std::uint32_t>(numbers_.size());
        numbers_.insert(numbers_.end(), numbers, numbers + 6);
        return keep(e, hash);
      });
}

bool ElementRecording::text(const Style& style, const TextPlacement& place, std::string_view utf8) {
  if (overflowed_) return false;
  Element e{Element::text, Paint::stroke, style.color, style.dash, 0.0, 0, static_cast<std::uint32_t>(utf8.size())};
  e.font_count = static_cast<std::uint32_t>(place.font.size());
  return add(
      [&](const Element& kept) {
        // The counts are compared before the characters, and the kind before the placement,
        // because `place` and `font_begin` are set for texts alone.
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
        // The font's characters are in chars_ already, so the kept placement goes without them;
        // placement_of() puts the font back.
        places_.back().font = {};
        return keep(e, hash);
      });
}

// Elements keep only the colour and dash of their style, so the other fields come back at their
// defaults.
ElementInfo ElementRecording::info(const Element& e) const {
  Style style;
  style.color = e.color;
  style.dash = e.dash;
  return {nullptr, style, {}};
}

void ElementRecording::keep_steps(const Path& path) {
  for (const PathStep& s : path.steps) {
    kinds_.push_back(kind_code(s));
    numbers_of(s, [this](double v) { numbers_.push_back(v); });
  }
}

// Expects kept.count to equal the number of steps. Each kind is compared before its numbers, as it
// tells how many there are to read.
bool ElementRecording::same_steps(const Path& path, const Element& kept) const {
  const std::uint8_t* kind = kinds_.data() + kept.begin;
  const double* n = numbers_.data() + kept.numbers;
  for (const PathStep& s : path.steps) {
    if (*kind++ != kind_code(s)) return false;
    bool equal = true;
    numbers_of(s, [&](double v) { equal = equal && same(v, *n++); });
    if (!equal) return false;
  }
  return true;
}

// Rebuilds what keep_steps() stored. Numbers are read in sequence, since steps take different
// amounts of them and have no index of their own.
void ElementRecording::path_of(const Element& e, Path& path) const {
  path.steps.resize(e.count);
  const double* n = numbers_.data() + e.numbers;
  for (std::uint32_t i = 0; i < e.count; ++i) {
    PathStep& s = path.steps[i];
    // Clears what a reused path left in this step; the code below sets only the fields its kind
    // has.
    s = PathStep{};
    const std::uint8_t code = kinds_[e.begin + i];
    s.kind = static_cast<PathStep::Kind>(code & 3);
    s.exact_end = (code & 4) != 0;
    if (s.kind == PathStep::move || s.kind == PathStep::line) {
      s.point = {n[0], n[1]};
      n += 2;
    } else if (s.kind == PathStep::arc) {
      s.center = {n[0], n[1]};
      s.u = {n[2], n[3]};
      s.v = {n[4], n[5]};
      s.t0 = n[6];
      s.t1 = n[7];
      n += 8;
      if (s.exact_end) s.point = {n[0], n[1]}, n += 2;
    }
  }
}

// An ellipse is given back as an arc step over one full turn, from 0 to 2 pi.
PathStep ElementRecording::ellipse_of(const Element& e) const {
  const double* n = numbers_.data() + e.numbers;
  return {PathStep::arc, {}, {n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]}, 0.0, 2 * std::numbers::pi, false};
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
  // An element already in the recording is only counted in the bounds. A new, hidden or empty one
  // takes the full call below, as does everything once the recording has overflowed.
  if (!hidden(info) && !path.empty() && recording_.path(info.style, path, paint, stroke_width))
    return bounds_.count(info);
  bounds_.path(info, path, paint, stroke_width);
}

void RecordingCanvas::ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) {
  if (!hidden(info) && recording_.ellipse(info.style, center, u, v)) return bounds_.count(info);
  bounds_.ellipse(info, center, u, v);
}

void RecordingCanvas::text(const ElementInfo& info, const TextPlacement& place, std::string_view utf8) {
  if (!hidden(info) && !utf8.empty() && recording_.text(info.style, place, utf8)) return bounds_.count(info);
  bounds_.text(info, place, utf8);
}

void RecordingCanvas::open_group(const ElementInfo& info) {
  // Stores whether the group or one around it is hidden, so hidden() needs only the last entry: a
  // visible group inside a hidden one is stored as hidden.
  hidden_groups_.push_back(hidden(info));
  bounds_.open_group(info);
}

void RecordingCanvas::close_group() {
  // A close without an open group leaves the stack alone but is still passed on to the bounds.
  if (!hidden_groups_.empty()) hidden_groups_.pop_back();
  bounds_.close_group();
}

}  // namespace karvel::picture

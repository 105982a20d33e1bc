#include "export/picture/repeat_filter.h"

#include <bit>
#include <cmath>

namespace karvel::picture {
namespace {

// Pixels are told apart to this part of a pixel.
constexpr double kSteps = 16.0;

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::uint64_t quantized(double v) {
  const double steps = v * kSteps;
  // Far out or not a number: the bits themselves (such a thing is never
  // drawn where it could repeat a sound one).
  if (!(std::fabs(steps) < 1e18)) return std::bit_cast<std::uint64_t>(v);
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(steps < 0 ? steps - 0.5 : steps + 0.5));
}

}  // namespace

void ElementKey::add(std::uint64_t word) {
  // Two lanes of a multiply and rotate each, mixed whole when read.
  a_ = std::rotl((a_ ^ word) * 0x9FB21C651E98DF25ull, 29);
  b_ = std::rotl((b_ + word) * 0xD6E8FEB86659FD93ull, 31) ^ a_;
}

std::uint64_t ElementKey::first() const { return mix(a_); }
std::uint64_t ElementKey::second() const { return mix(b_ ^ 0xA0761D6478BD642Full); }

void ElementKey::add(double value) { add(quantized(value)); }

void ElementKey::add_point(double x, double y) {
  add(m_.xx * x + m_.xy * y + m_.x0);
  add(m_.yx * x + m_.yy * y + m_.y0);
}

void ElementKey::add_vector(double x, double y) {
  add(m_.xx * x + m_.xy * y);
  add(m_.yx * x + m_.yy * y);
}

void ElementKey::add(std::string_view bytes) {
  add(static_cast<std::uint64_t>(bytes.size()));
  std::uint64_t word = 0;
  std::size_t n = 0;
  for (const char c : bytes) {
    word = word << 8 | static_cast<unsigned char>(c);
    if (++n % 8 == 0) add(word), word = 0;
  }
  if (n % 8) add(word);
}

bool RepeatFilter::repeats(std::uint64_t a, std::uint64_t b, bool covers_area) {
  ++count_;
  if (covers_area) {
    last_area_ = count_;
    return false;
  }
  if (slots_.empty()) slots_.resize(kSlots);
  std::size_t i = static_cast<std::size_t>(a) & (kSlots - 1);
  while (slots_[i].drawn != 0 && (slots_[i].a != a || slots_[i].b != b)) i = (i + 1) & (kSlots - 1);
  if (slots_[i].drawn != 0) {
    if (slots_[i].drawn > last_area_) return true;
    slots_[i].drawn = count_;
    return false;
  }
  if (used_ >= kSlots / 2) {
    // Full enough: start again, and place this one in the empty table.
    slots_.assign(kSlots, Slot{});
    used_ = 0;
    i = static_cast<std::size_t>(a) & (kSlots - 1);
  }
  slots_[i] = {a, b, count_};
  ++used_;
  return false;
}

}  // namespace karvel::picture

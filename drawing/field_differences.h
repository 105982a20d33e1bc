#pragma once
// Comparing a record decoded twice (the bytes past its body read as zero,
// then as 0x07), field by field: which fields differ, and their names.
// Entities and table records are compared the same way. Not installed.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "karvel/geometry.h"

namespace karvel::detail {

// Bit for bit: a NaN is the same NaN, and -0 is not 0.
inline bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
inline bool same(const Vec2& a, const Vec2& b) { return same(a.x, b.x) && same(a.y, b.y); }
inline bool same(const Vec3& a, const Vec3& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
inline bool same(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}
template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b) {
  return a.has_value() == b.has_value() && (!a || same(*a, *b));
}
template <class T>
bool same(const T& a, const T& b) {
  return a == b;
}

// Sets the bit of each field whose two decodings differ (the first 32).
struct FieldDifferences {
  std::uint32_t bits = 0;
  unsigned next = 0;
  template <class T>
  void operator()(std::string_view, const T& a, const T& b) {
    if (!same(a, b) && next < 32) bits |= 1u << next;
    ++next;
  }
};

// The fields' names, in their order.
struct FieldNames {
  std::vector<std::string_view> names;
  template <class T>
  void operator()(std::string_view name, const T&, const T&) {
    names.push_back(name);
  }
};

}  // namespace karvel::detail

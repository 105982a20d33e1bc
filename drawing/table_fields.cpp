#include "drawing/table_fields.h"

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace karvel {
using namespace detail;
namespace {

// Bit for bit: a NaN is the same NaN, and -0 is not 0.
bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool same(const Vec2& a, const Vec2& b) { return same(a.x, b.x) && same(a.y, b.y); }
bool same(const Vec3& a, const Vec3& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
bool same(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}
template <class T>
bool same(const T& a, const T& b) {
  return a == b;
}

struct Differences {
  std::uint32_t bits = 0;
  unsigned next = 0;
  template <class T>
  void operator()(std::string_view, const T& a, const T& b) {
    if (!same(a, b) && next < 32) bits |= 1u << next;
    ++next;
  }
};

struct Names {
  std::vector<std::string_view> names;
  template <class T>
  void operator()(std::string_view name, const T&, const T&) {
    names.push_back(name);
  }
};

template <class Record>
std::vector<std::string_view> names_of() {
  const Record record;
  Names names;
  each_table_field(record, record, names);
  return names.names;
}

// Each list made once, on first use, and never changed.
template <class Record>
std::span<const std::string_view> listed() {
  static const std::vector<std::string_view> names = names_of<Record>();
  return names;
}

}  // namespace

template <class Record>
std::uint32_t detail::fields_not_held(const Record& zeros, const Record& padded) {
  Differences differences;
  each_table_field(zeros, padded, differences);
  return differences.bits;
}

template std::uint32_t detail::fields_not_held(const Layer&, const Layer&);
template std::uint32_t detail::fields_not_held(const Linetype&, const Linetype&);
template std::uint32_t detail::fields_not_held(const TextStyle&, const TextStyle&);
template std::uint32_t detail::fields_not_held(const View&, const View&);
template std::uint32_t detail::fields_not_held(const Ucs&, const Ucs&);
template std::uint32_t detail::fields_not_held(const Vport&, const Vport&);
template std::uint32_t detail::fields_not_held(const Block&, const Block&);

std::span<const std::string_view> field_names(const Layer&) { return listed<Layer>(); }
std::span<const std::string_view> field_names(const Linetype&) { return listed<Linetype>(); }
std::span<const std::string_view> field_names(const TextStyle&) { return listed<TextStyle>(); }
std::span<const std::string_view> field_names(const View&) { return listed<View>(); }
std::span<const std::string_view> field_names(const Ucs&) { return listed<Ucs>(); }
std::span<const std::string_view> field_names(const Vport&) { return listed<Vport>(); }
std::span<const std::string_view> field_names(const Block&) { return listed<Block>(); }

}  // namespace karvel

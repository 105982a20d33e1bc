#pragma once
// The reader's field values as the public types: its points as Vec2 and
// Vec3, its fixed text fields as strings. Shared by the library's
// conversion units; not installed.
#include <cstring>
#include <string>

#include "format/header_variables.h"
#include "karvel/geometry.h"

namespace karvel::detail {

inline Vec2 v2(const Point2& p) { return {p.x, p.y}; }
inline Vec3 v3(const Point3& p) { return {p.x, p.y, p.z}; }
inline Vec3 v3(const Point2& p, double z) { return {p.x, p.y, z}; }
// Runs of doubles in a record, in file order.
inline Vec2 v2(const double* r) { return {r[0], r[1]}; }
inline Vec3 v3(const double* r) { return {r[0], r[1], r[2]}; }

// A text field up to its NUL, or whole where it fills its array.
template <std::size_t N>
std::string text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}
// The same into a string that may hold a buffer from an earlier record.
template <std::size_t N>
void assign_text(std::string& to, const char (&field)[N]) {
  to.assign(field, strnlen(field, N));
}

}  // namespace karvel::detail

#pragma once
// Little-endian byte writers for building drawing files in tests.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace karvel::testing {

using Bytes = std::vector<std::uint8_t>;

inline void put_u8(Bytes& b, std::uint8_t v) { b.push_back(v); }
inline void put_u16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_u32(Bytes& b, std::uint32_t v) {
  put_u16(b, static_cast<std::uint16_t>(v));
  put_u16(b, static_cast<std::uint16_t>(v >> 16));
}
inline void put_f64(Bytes& b, double v) {
  std::uint8_t raw[8];
  std::memcpy(raw, &v, 8);
  b.insert(b.end(), raw, raw + 8);
}
// A fixed text field: the text's bytes, then NULs up to `width`; a text of
// `width` characters or more fills the field without a NUL.
inline void put_text(Bytes& b, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) b.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

// Overwrites bytes at a fixed offset, growing the buffer when needed.
inline void poke(Bytes& b, std::size_t offset, const Bytes& what) {
  if (b.size() < offset + what.size()) b.resize(offset + what.size(), 0);
  std::memcpy(b.data() + offset, what.data(), what.size());
}
inline Bytes u16_bytes(std::uint16_t v) {
  Bytes b;
  put_u16(b, v);
  return b;
}
inline Bytes u32_bytes(std::uint32_t v) {
  Bytes b;
  put_u32(b, v);
  return b;
}
inline Bytes f64_bytes(double v) {
  Bytes b;
  put_f64(b, v);
  return b;
}

}  // namespace karvel::testing

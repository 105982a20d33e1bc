#pragma once
// The length of the run of plain bytes a text begins with, eight bytes at
// a time: the writers copy such runs as they are and escape the rest, and
// the texts of drawings are mostly plain ASCII. Each test of eight bytes
// says only whether some byte among them is not plain (the word tests
// below are exact for that); the bytes of a word that fails are looked at
// one by one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace karvel::batch {

namespace bytes8 {

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHighs = 0x8080808080808080;

inline std::uint64_t load(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Non-zero where some byte of `v` is below `n` (at most 128).
constexpr std::uint64_t any_below(std::uint64_t v, unsigned n) { return (v - kOnes * n) & ~v & kHighs; }
// Non-zero where some byte of `v` is `c`.
constexpr std::uint64_t any_equal(std::uint64_t v, unsigned char c) { return any_below(v ^ (kOnes * c), 1); }

}  // namespace bytes8

// `Rule` gives both tests: `word(v)` non-zero where some byte of the word
// is not plain, `byte(b)` true where b is plain.
template <class Rule>
std::size_t plain_prefix(std::string_view text, const Rule& rule) {
  const char* p = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (size - i >= 8 && rule.word(bytes8::load(p + i)) == 0) i += 8;
  while (i < size && rule.byte(static_cast<unsigned char>(p[i]))) ++i;
  return i;
}

}  // namespace karvel::batch

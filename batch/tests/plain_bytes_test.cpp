#include "batch/plain_bytes.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace karvel::batch {
namespace {

std::uint64_t word_of(const unsigned char (&bytes)[8]) {
  std::uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// The word tests say whether some byte is below a bound or equal to a
// byte, for every byte at every place, among low and high neighbours
// (whose borrows are what could make them wrong).
TEST(PlainBytes, WordTestsAgreeWithTheBytes) {
  const unsigned bounds[] = {1, 0x20, 0x80};
  const unsigned char neighbours[] = {'A', 0x20, 0x00, 0xC3, 0xFF};
  for (const unsigned char neighbour : neighbours) {
    for (int place = 0; place < 8; ++place) {
      for (int b = 0; b < 256; ++b) {
        unsigned char bytes[8];
        std::memset(bytes, neighbour, sizeof bytes);
        bytes[place] = static_cast<unsigned char>(b);
        const std::uint64_t v = word_of(bytes);
        for (const unsigned bound : bounds) {
          const bool below = b < static_cast<int>(bound) || neighbour < bound;
          EXPECT_EQ(bytes8::any_below(v, bound) != 0, below) << b << " " << place << " " << bound;
        }
        EXPECT_EQ(bytes8::any_equal(v, '^') != 0, b == '^' || neighbour == '^') << b << " " << place;
      }
    }
  }
}

// A rule of the writers' kind: printable ASCII but for the quote.
struct NoQuote {
  static std::uint64_t word(std::uint64_t v) {
    using namespace bytes8;
    return any_below(v, 0x20) | (v & kHighs) | any_equal(v, '"') | any_equal(v, 0x7F);
  }
  static bool byte(unsigned char b) { return b >= 0x20 && b < 0x7F && b != '"'; }
};

// The run ends at the first byte that is not plain, wherever it lies.
TEST(PlainBytes, ThePlainRunEndsAtTheFirstOtherByte) {
  std::mt19937 random(5);
  const std::string alphabet = std::string("ABC xyz~") + '"' + '\x7F' + '\x1F' + '\x80' + '\xFF' + '\0';
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 40, 'A');
    for (char& c : text) c = random() % 4 ? alphabet[random() % 8] : alphabet[random() % alphabet.size()];
    std::size_t expected = 0;
    while (expected < text.size() && NoQuote::byte(static_cast<unsigned char>(text[expected]))) ++expected;
    ASSERT_EQ(plain_prefix(text, NoQuote{}), expected) << text;
  }
}

}  // namespace
}  // namespace karvel::batch

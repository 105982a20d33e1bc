/*
 * Checks the code page tables, the page names and the UTF-8 codec against fixed expectations and
 * against each other. Tables of cases pin single bytes and malformed sequences, while round trips
 * run the encoder's output back through the decoder. The expected strings show the replacement
 * rule: one U+FFFD for each byte that starts no valid sequence, with decoding resumed at the very
 * next byte.
 */
#include "karvel/text.h"

#include <gtest/gtest.h>

#include <string>

namespace karvel {
namespace {

TEST(CodePages, BytesDecodeToTheirCodePoints) {
  struct Case {
    CodePage page;
    unsigned char byte;
    char32_t point;
  } cases[] = {
      {CodePage::cp437, 'A', U'A'},       // ASCII is the same in all three
      {CodePage::cp437, 0x82, U'\u00E9'},  // é
      {CodePage::cp437, 0xF8, U'\u00B0'},  // the degree sign of %%d texts
      {CodePage::cp437, 0xE3, U'\u03C0'},  // π
      {CodePage::cp437, 0xFF, U'\u00A0'},
      {CodePage::cp850, 0x9B, U'\u00F8'},  // ø where 437 has ¢
      {CodePage::cp850, 0xD5, U'\u0131'},  // dotless i
      {CodePage::cp1252, 0x80, U'\u20AC'},  // €
      {CodePage::cp1252, 0x81, U'\u0081'},  // undefined: keeps its value
      {CodePage::cp1252, 0xE9, U'\u00E9'},  // Latin-1 above 0x9F
  };
  for (const Case& c : cases)
    EXPECT_EQ(code_point(c.page, c.byte), c.point) << code_page_number(c.page) << " byte " << int(c.byte);
}

TEST(CodePages, NamesInEveryUsualSpelling) {
  EXPECT_EQ(parse_code_page("437"), CodePage::cp437);
  EXPECT_EQ(parse_code_page("DOS437"), CodePage::cp437);
  EXPECT_EQ(parse_code_page("cp850"), CodePage::cp850);
  EXPECT_EQ(parse_code_page("ANSI_1252"), CodePage::cp1252);
  EXPECT_EQ(parse_code_page("windows-1252"), CodePage::cp1252);
  // A well-formed number of a page without a table is refused rather than mapped to a default.
  EXPECT_FALSE(parse_code_page("1251"));
  EXPECT_FALSE(parse_code_page(""));
}

// Decodes all of `text`, invalid bytes as U+FFFD.
std::u32string decode(const std::string& text) {
  std::u32string points;
  // next_utf8 moves `i` itself, so the loop has no step of its own.
  for (std::size_t i = 0; i < text.size();) points.push_back(next_utf8(text, i));
  return points;
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
  // In the malformed cases the number of U+FFFD tells how far the decoder moves: the cut sequence
  // E2 82 gives two, because 82 is tried again on its own and fails as a lone continuation byte.
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string points;
  } cases[] = {
      {"plain", "ab", U"ab"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
      {"a lone continuation byte", "a\x80z", U"a\uFFFDz"},
      {"a sequence cut by the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
      {"an overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"an overlong three-byte form", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a Latin-1 file name", "PL\xC4N.DWG", U"PL\uFFFDN.DWG"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.points) << c.name;
}

TEST(Utf8, EncodesEveryLength) {
  // One point for each branch of write_utf8, from one byte to four.
  for (char32_t point : {U'\u0041', U'\u00E9', U'\u20AC', U'\U0001F600'}) {
    char out[4];
    // The returned end gives the string its length, as the buffer has no terminating zero.
    const std::string text(out, write_utf8(out, point));
    std::size_t i = 0;
    EXPECT_EQ(next_utf8(text, i), point);
    // The decoder must use up exactly the bytes that were written, no fewer.
    EXPECT_EQ(i, text.size());
  }
}

TEST(CodePages, EveryByteIsOneCharacterOfValidUtf8) {
  std::string all;
  // Counting in int lets the loop reach 255 and stop; an unsigned char would wrap to 0 and never
  // end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (CodePage page : {CodePage::cp437, CodePage::cp850, CodePage::cp1252}) {
    const std::string text = to_utf8(all, page);
    EXPECT_TRUE(is_utf8(text)) << code_page_number(page);
    std::size_t i = 0;
    // `i` runs on through the whole text, so one byte decoded to the wrong length would upset all
    // the comparisons behind it.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(next_utf8(text, i), code_point(page, static_cast<unsigned char>(b)));
    EXPECT_EQ(i, text.size());
  }
  // The two texts take both ways through append_utf8: one high byte forces the conversion, pure
  // ASCII is copied whole.
  EXPECT_EQ(to_utf8("FR\x81ME", CodePage::cp437), "FR\u00FCME");
  EXPECT_EQ(to_utf8("PLAIN", CodePage::cp1252), "PLAIN");
}

TEST(Utf8, ValidTextStaysAndInvalidBytesAreReplaced) {
  EXPECT_EQ(valid_utf8("caf\xC3\xA9"), "caf\u00E9");
  EXPECT_EQ(valid_utf8("PL\xC4N.DWG"), "PL\uFFFDN.DWG");
  EXPECT_FALSE(is_utf8("a\xE2\x82"));
  EXPECT_TRUE(is_utf8(""));
}

}  // namespace
}  // namespace karvel

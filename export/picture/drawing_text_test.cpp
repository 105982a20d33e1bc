/*
 * Compares xml_safe() and expand_special_characters() with expected UTF-8 bytes, case by case.
 * Code page bytes are first decoded by to_utf8(), and the result is then made safe, which is the
 * order the tests use for whole texts and for %%nnn codes alike. The last test looks only at the
 * underline and overline runs.
 */
#include "export/picture/drawing_text.h"

#include <gtest/gtest.h>

#include <karvel/text.h>

namespace karvel::picture {
namespace {

// What the painter shows of a drawing's bytes: code page 437, made safe for XML.
TEST(DrawingText, CodePage437) {
  // Literals such as "a\x01" "b" are split because a hex escape would take the b as a further
  // digit. The text with a NUL is given its length, as it would otherwise end at the NUL.
  struct Case {
    std::string bytes, utf8;
    const char* what;
  } cases[] = {
      {"PLAN 1", "PLAN 1", "ASCII stays"},
      {"\x81", "\xC3\xBC", "0x81 u with diaeresis"},
      {"\xF8", "\xC2\xB0", "0xF8 degree sign"},
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", "box drawing"},
      {"\xE1", "\xC3\x9F", "0xE1 sharp s"},
      {"a\x01" "b", "a\xEF\xBF\xBD" "b", "a control character, which XML cannot hold"},
      {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b", "a NUL"},
      {"a\tb", "a\tb", "a tab stays"},
  };
  for (const Case& c : cases) EXPECT_EQ(xml_safe(to_utf8(c.bytes, CodePage::cp437)), c.utf8) << c.what;
}

// Invalid input is replaced byte by byte: the overlong form of two bytes gives two replacement
// characters and the surrogate of three bytes gives three.
TEST(DrawingText, XmlSafe) {
  struct Case {
    std::string text, safe;
    const char* what;
  } cases[] = {
      {"plain \xC3\xBC \xE2\x95\x94 \xF0\x9F\x98\x80", "plain \xC3\xBC \xE2\x95\x94 \xF0\x9F\x98\x80", "valid UTF-8 stays"},
      {"a\x01" "b\tc\n", "a\xEF\xBF\xBD" "b\tc\n", "a control character"},
      {"\xFC", "\xEF\xBF\xBD", "a byte of a code page"},
      {"\xC3", "\xEF\xBF\xBD", "a sequence cut short"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "an overlong form"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "a surrogate"},
  };
  for (const Case& c : cases) EXPECT_EQ(xml_safe(c.text), c.safe) << c.what;
}

TEST(DrawingText, SpecialCharacters) {
  const TextDecoder decode = [](std::string_view b) { return xml_safe(to_utf8(b, CodePage::cp437)); };
  struct Case {
    std::string text, shown;
    const char* what;
  } cases[] = {
      {"45%%d", "45\xC2\xB0", "degree"},
      {"%%p0.1", "\xC2\xB1" "0.1", "plus-minus"},
      {"%%C20", "\xE2\x8C\x80" "20", "diameter, in either case"},
      {"100%%%", "100%", "a percent sign"},
      {"%%uTITLE%%u", "TITLE", "underline switches not shown as characters"},
      {"%%129", "\xC3\xBC", "a character by its code"},
      {"50%", "50%", "a single percent sign"},
      {"%%", "%%", "two at the end"},
      {"%%x", "%%x", "an unknown code stays"},
  };
  // No list of rules is passed here, so the underline switches must vanish from the text without
  // one.
  for (const Case& c : cases) EXPECT_EQ(expand_special_characters(c.text, decode), c.shown) << c.what;
}

// The runs of %%u and %%o, in bytes of the shown text.
TEST(DrawingText, UnderlineAndOverlineRuns) {
  // None of these cases has a %%nnn code, so the decoder is not called and can return its bytes
  // unchanged.
  const TextDecoder decode = [](std::string_view b) { return std::string(b); };
  // Ends are exclusive. After %%d the run starts at 2, since the degree sign takes two bytes in
  // UTF-8. With both lines left on, the underline comes first in the list.
  struct Case {
    std::string text;
    std::vector<TextRule> rules;
    const char* what;
  } cases[] = {
      {"A %%uTITLE%%u B", {{false, 2, 7}}, "a run under a line"},
      {"%%oTOP", {{true, 0, 3}}, "left on: to the end"},
      {"%%u%%oAB%%u%%o", {{false, 0, 2}, {true, 0, 2}}, "both at once"},
      {"%%d%%uX%%u", {{false, 2, 3}}, "after a character of two bytes"},
      {"%%u%%u", {}, "an empty run draws nothing"},
      {"%%U%%OAB", {{false, 0, 2}, {true, 0, 2}}, "in capitals too"},
  };
  for (const Case& c : cases) {
    std::vector<TextRule> rules;
    expand_special_characters(c.text, decode, &rules);
    // The loop reads both lists by the same index, so their sizes have to agree first.
    ASSERT_EQ(rules.size(), c.rules.size()) << c.what;
    for (std::size_t i = 0; i < rules.size(); ++i) {
      EXPECT_EQ(rules[i].over, c.rules[i].over) << c.what;
      EXPECT_EQ(rules[i].begin, c.rules[i].begin) << c.what;
      EXPECT_EQ(rules[i].end, c.rules[i].end) << c.what;
    }
  }
}

}  // namespace
}  // namespace karvel::picture

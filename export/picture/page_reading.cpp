/*
 * Decodes the data scripts of one space of a page and replays them to check that they hold
 * together. The scan of the script tags comes first: it takes the table sizes, joins the step and
 * element words of the geometry blocks into one list, and counts the coordinates left over. Only
 * then does the walk run over the joined words, so the tables may stand after the geometry.
 * Coordinates are counted and their values not looked at.
 */
#include "export/picture/page_reading.h"

#include <vector>

namespace karvel::picture {
namespace {

int digit_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Appends to `out`, which may hold part of the bytes when this returns false. Empty text is whole
// and gives no bytes; white space is refused.
bool from_base64(std::string_view text, std::vector<unsigned char>& out) {
  if (text.size() % 4) return false;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      // Once a '=' was seen, only another may follow: "TQ==" passes, "TQ=A" does not.
      if (pad || (v[k] = digit_value(c)) < 0) return false;
    }
    // "TWFu" has the digits 19, 22, 5 and 46, which make 0x4D616E: the bytes 77, 97 and 110.
    const std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<unsigned char>(n >> 16));
    if (pad < 2) out.push_back(static_cast<unsigned char>(n >> 8));
    if (pad < 1) out.push_back(static_cast<unsigned char>(n));
  }
  return true;
}

std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// The number after `"name":` in `json`, or -1.
long long member(std::string_view json, std::string_view name) {
  std::string key(1, '"');
  key.append(name);
  key.append("\":");
  const std::size_t at = json.find(key);
  if (at == std::string_view::npos) return -1;
  long long n = 0;
  std::size_t i = at + key.size();
  if (i >= json.size() || json[i] < '0' || json[i] > '9') return -1;
  // Stopping at 2^40 keeps n below 2^44, so neither this product nor a caller's times four can
  // overflow.
  for (; i < json.size() && json[i] >= '0' && json[i] <= '9' && n < (1LL << 40); ++i) n = n * 10 + (json[i] - '0');
  return n;
}

}  // namespace

PageFacts read_page(std::string_view page, std::string_view space) {
  PageFacts facts;
  std::string space_attribute = "data-space=\"";
  space_attribute.append(space);
  space_attribute += '"';
  std::vector<std::uint32_t> words;
  std::uint64_t coords = 0;
  long long strings = -1, types = 0;
  for (std::size_t at = page.find("<script"); at != std::string_view::npos; at = page.find("<script", at + 1)) {
    const std::size_t open_end = page.find('>', at);
    const std::size_t close = page.find("</script>", at);
    if (open_end == std::string_view::npos || close == std::string_view::npos || close < open_end) {
      facts.fault = "a script that does not end";
      return facts;
    }
    const std::string_view tag = page.substr(at, open_end - at);
    const std::string_view content = page.substr(open_end + 1, close - open_end - 1);
    // Scripts of other spaces are held to this too, as the space is compared only afterwards.
    if (content.find("<script") != std::string_view::npos) {
      facts.fault = "<script inside a script";
      return facts;
    }
    if (tag.find(space_attribute) == std::string_view::npos) continue;
    if (tag.find("karvel-tables") != std::string_view::npos) {
      strings = member(content, "strings");
      const std::size_t list = content.find("\"types\":[");
      if (list != std::string_view::npos)
        for (std::size_t i = list + 9; i < content.size() && content[i] != ']'; ++i) types += content[i] == '"';
      // Each name has two quotes: ["LINE","ARC"] counts four, so two types.
      types /= 2;
      continue;
    }
    if (tag.find("karvel-geometry") == std::string_view::npos) continue;
    const std::size_t words_at = tag.find("data-words=\"");
    long long n = 0;
    if (words_at != std::string_view::npos)
      for (std::size_t i = words_at + 12; i < tag.size() && tag[i] >= '0' && tag[i] <= '9' && n < (1LL << 40); ++i)
        n = n * 10 + (tag[i] - '0');
    std::vector<unsigned char> bytes;
    // These checks keep the copy below inside `bytes`, and the subtraction after it from going
    // under zero.
    if (!from_base64(content, bytes) || bytes.size() % 4 || static_cast<unsigned long long>(n) * 4 > bytes.size()) {
      facts.fault = "a geometry block that is not whole";
      return facts;
    }
    for (long long i = 0; i < n; ++i) words.push_back(le32(bytes.data() + 4 * i));
    // What follows the words is coordinates: 40 bytes with data-words 4 leave 6.
    coords += bytes.size() / 4 - n;
    ++facts.blocks;
  }
  // Must come before the walk: -1 cast to unsigned in `string_index` would let every index pass.
  if (strings < 0) {
    facts.fault = "no tables";
    return facts;
  }
  // The walk of the words, as the page's script takes it.
  std::size_t i = 0;
  std::uint64_t used = 0;
  long long depth = 0;
  auto word = [&](std::uint32_t& w) {
    if (i >= words.size()) return false;
    w = words[i++];
    return true;
  };
  auto string_index = [&](std::uint32_t s) { return s < static_cast<std::uint64_t>(strings); };
  while (i < words.size()) {
    const std::uint32_t w0 = words[i++];
    // 0x0141 is kind 1 of type 1 with bit 64 set.
    const std::uint32_t kind = w0 & 7, type = (w0 >> 8) & 255;
    // Types count from 1, and 0 means none: with two names, 1 and 2 pass.
    if (type > static_cast<std::uint64_t>(types)) facts.fault = "a type outside the table";
    if (kind == 5) {
      if (--depth < 0) facts.fault = "a group closed that was not open";
      if (!facts.fault.empty()) return facts;
      continue;
    }
    std::uint32_t style = 0, data = 0, n = 0;
    // The data word is there only when the element has a type.
    if (!word(style) || (type && !word(data)) || (type && !string_index(data))) {
      facts.fault = "an element cut short";
      return facts;
    }
    if (type) ++facts.entities;
    if (kind == 4) {
      ++depth;
      continue;
    }
    if (kind == 6) continue;
    if (kind == 1) {
      if (!word(n)) {
        facts.fault = "an element cut short";
        return facts;
      }
      if (w0 & 32) ++used;
      if (w0 & 64) {
        // With bit 64 no step words follow: n is a number of coordinate pairs, multiplied in 64
        // bits so that it cannot wrap.
        used += 2ull * n;
      } else {
        // Four steps to a word: a path of more steps than the page has
        // words is whole when its step words are there.
        if ((static_cast<std::uint64_t>(n) + 3) / 4 > words.size() - i) {
          facts.fault = "the steps of a path cut short";
          return facts;
        }
        for (std::uint32_t t = 0; t < n; ++t) {
          const std::uint32_t step = (words[i + t / 4] >> (8 * (t % 4))) & 255;
          if (step > 3) facts.fault = "a step of no kind";
          // Steps 0, 1, 1, 3 take 2 + 2 + 2 + 0 = 6 coordinates.
          used += step == 2 ? 7 : step == 3 ? 0 : 2;
        }
        // Five steps fill two words; the unused bytes of the last are skipped.
        i += (n + 3) / 4;
      }
    } else if (kind == 2) {
      used += 5;
    } else if (kind == 3) {
      std::uint32_t characters = 0, font = 0;
      if (!word(characters) || !word(font) || !string_index(characters) || (font != 0xFFFFFFFFu && !string_index(font))) {
        facts.fault = "a text cut short";
        return facts;
      }
      used += 8;
      ++facts.texts;
    } else {
      facts.fault = "an element of no kind";
      return facts;
    }
    // Groups and kind 6 went on before this, so they count at most as entities.
    ++facts.elements;
    if (!facts.fault.empty()) return facts;
  }
  // The coordinate totals are compared over all blocks together, not block by block.
  if (i != words.size()) facts.fault = "an element cut short";
  else if (used != coords) facts.fault = "coordinates that no element takes, or too few";
  else if (depth != 0) facts.fault = "groups left open";
  return facts;
}

}  // namespace karvel::picture

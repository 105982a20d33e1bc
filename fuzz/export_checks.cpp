/*
 * Decides whether exported JSON, DXF, SVG or viewer page text is well formed, and returns the
 * first fault it meets as words, or an empty string when it meets none. JSON goes through a
 * one-use recursive reader; DXF is cut into code and value lines and walked in pairs; SVG is
 * scanned tag by tag. The DXF and SVG walks each keep a stack of what is open, as views into the
 * caller's text. A viewer page takes its own path, which compares its fixed parts and leaves its
 * blocks to read_page. The JSON and picture checks share one UTF-8 test. Several rules are
 * narrower than the formats themselves, so text that another reader accepts can still be a fault
 * here.
 */
#include "fuzz/export_checks.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include <karvel/text.h>

#include "export/picture/page_reading.h"
#include "export/picture/viewer_assets.h"

namespace karvel::fuzzing {

namespace {

// Whether a whole UTF-8 character starts at `at`, which it moves past it
// (or past the byte that starts none). The codec reads a byte that starts
// no character as U+FFFD, a byte long; the character itself is three.
bool utf8_at(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  return karvel::next_utf8(text, at) != 0xFFFD || at - start == 3;
}

// A recursive-descent reader of JSON that only says whether it is well
// formed. Depth is bounded: the exporter nests a handful of levels.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // To be called once per reader, since at_ and fault_ are not reset. The value must stop exactly
  // at the final line end: "{}\n" has size 3 and leaves at_ at 2. The size comparison comes first,
  // so text_[at_] is read only when it exists.
  std::string check() {
    value(0);
    if (fault_.empty() && (at_ + 1 != text_.size() || text_[at_] != '\n')) fail("no single line end after the value");
    return fault_;
  }

 private:
  // Keeps the first fault only. Callers do not unwind at once after a failure, so later calls
  // arrive with less telling messages that must not replace it.
  void fail(const char* what) {
    if (fault_.empty()) fault_ = std::string(what) + " at byte " + std::to_string(at_);
  }
  // Also false once a fault is set, which is what ends every loop that asks it and lets the
  // recursion run out.
  bool more() const { return at_ < text_.size() && fault_.empty(); }
  // The end of the text reads as NUL, which no rule here accepts, so callers can compare without a
  // bounds check.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  // Tabs and carriage returns are valid JSON white space but are not skipped here, so they end up
  // as a fault between tokens.
  void spaces() {
    while (more() && (peek() == ' ' || peek() == '\n')) ++at_;
  }
  void expect(char c) {
    if (peek() != c) return fail("an unexpected character");
    ++at_;
  }
  // The limit bounds the call stack against input such as a long run of "[". The outermost value
  // has depth 0, so a value at depth 33 is refused.
  void value(int depth) {
    if (depth > 32) return fail("nesting too deep");
    spaces();
    switch (peek()) {
      case '{': return container(depth, '}', true);
      case '[': return container(depth, ']', false);
      case '"': return string();
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      // Everything that opens no other kind lands here, the end of the text included, and number()
      // then reports it.
      default: return number();
    }
  }
  void container(int depth, char close, bool object) {
    ++at_;
    spaces();
    // The empty container is settled before the loop, because inside it a member must follow. That
    // is also why a trailing comma fails: in "[1,]" the next value starts at "]".
    if (peek() == close) {
      ++at_;
      return;
    }
    while (more()) {
      if (object) {
        spaces();
        string();
        spaces();
        expect(':');
      }
      value(depth + 1);
      spaces();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      expect(close);
      return;
    }
    fail("a container that does not close");
  }
  void word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return fail("an unknown word");
    at_ += w.size();
  }
  void number() {
    const std::size_t start = at_;
    if (peek() == '-') ++at_;
    if (!std::isdigit(static_cast<unsigned char>(peek()))) return fail("a value that is no JSON");
    // A leading 0 stands alone. In "[01]" the number ends behind the 0, and the container then
    // fails on the 1, where it expects a comma or its close.
    if (peek() == '0') ++at_;
    else while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
    if (peek() == '.') {
      ++at_;
      if (!std::isdigit(static_cast<unsigned char>(peek()))) return fail("a fraction without digits");
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!std::isdigit(static_cast<unsigned char>(peek()))) return fail("an exponent without digits");
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
    }
    if (at_ == start) fail("an empty number");
  }
  void string() {
    expect('"');
    while (more()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return;
      }
      if (c < 0x20) return fail("a raw control character in a string");
      if (c == '\\') {
        ++at_;
        const char e = peek();
        if (e == 'u') {
          // at_ stands on the u, so the digits are at at_ + 1 to at_ + 4; a position past the end
          // reads as 0, which is no hex digit. The step of 5 below passes the u and all four.
          for (int i = 1; i <= 4; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(at_ + i < text_.size() ? text_[at_ + i] : 0)))
              return fail("a short \\u escape");
          at_ += 5;
        } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos && e != '\0') {
          ++at_;
        } else {
          return fail("an unknown escape");
        }
        continue;
      }
      if (c < 0x80) {
        ++at_;
        continue;
      }
      if (!utf8_at(text_, at_)) return fail("a byte sequence that is no UTF-8");
    }
    fail("a string that does not end");
  }
  std::string_view text_;
  std::size_t at_ = 0;
  std::string fault_;
};

}  // namespace

std::string json_fault(std::string_view text) { return JsonReader(text).check(); }

// A DXF file is a run of groups, each a code line and a value line. Only reaching a proper EOF
// group returns no fault; empty text has no lines and ends as "no EOF".
std::string dxf_fault(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return "the file does not end with a line end";
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() % 2 != 0) return "a code without a value";
  std::vector<std::string_view> open;  // SECTION, TABLE, BLOCK
  std::string_view previous_kind;      // the kind of the last entity
  bool sequence = false;               // a POLYLINE or an INSERT with attributes is open
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    const std::string_view code = lines[i], value = lines[i + 1];
    const auto where = [i] { return " at line " + std::to_string(i + 1); };  // made only for a fault
    if (code.size() < 3) return "a code line narrower than three columns" + where();
    // Counts the characters behind the last space; everything before them must be a space and each
    // of them a digit. " 66" gives 2 and passes, "1071" gives 4 and passes, while "  -1" gives 2
    // and fails on the minus sign.
    std::size_t digits = 0;
    while (digits < code.size() && code[code.size() - 1 - digits] != ' ') ++digits;
    for (std::size_t k = 0; k < code.size(); ++k) {
      const bool digit = std::isdigit(static_cast<unsigned char>(code[k])) != 0;
      if (k < code.size() - digits ? code[k] != ' ' : !digit) return "a code line that is no right-aligned number" + where();
    }
    if (value.find('\r') != std::string_view::npos) return "a carriage return in a value" + where();
    // Only groups of code 0 start something new and take part in the nesting. Of the others, just
    // a 66 with value 1 matters: it belongs to the entity begun last, and announces the records
    // that follow a POLYLINE or an INSERT.
    if (code != "  0") {
      if (code == " 66" && value == "1" && (previous_kind == "POLYLINE" || previous_kind == "INSERT")) sequence = true;
      continue;
    }
    if (i == 0 && value != "SECTION") return "the file does not begin with a SECTION";
    const bool in_sequence = sequence;
    // Asking for the previous kind as well as the open sequence keeps the two sorts apart: a
    // VERTEX cannot follow an INSERT or an ATTRIB, even while a sequence is open.
    if (value == "VERTEX" && !(in_sequence && (previous_kind == "POLYLINE" || previous_kind == "VERTEX")))
      return "a VERTEX outside a polyline" + where();
    if (value == "ATTRIB" && !(in_sequence && (previous_kind == "INSERT" || previous_kind == "ATTRIB")))
      return "an ATTRIB outside an insert" + where();
    if (value == "SEQEND") {
      if (!in_sequence) return "a SEQEND that ends no sequence" + where();
      sequence = false;
    } else if (in_sequence && value != "VERTEX" && value != "ATTRIB") {
      // Catches every other kind while a sequence is open, ENDBLK, ENDSEC and EOF among them, so
      // the EOF branch below need not look at the sequence.
      return "a sequence without its SEQEND before the " + std::string(value) + where();
    }
    if (value == "SECTION" || value == "TABLE" || value == "BLOCK") {
      open.push_back(value);
    } else if (value == "ENDSEC" || value == "ENDTAB" || value == "ENDBLK") {
      const std::string_view opener = value == "ENDSEC" ? "SECTION" : value == "ENDTAB" ? "TABLE" : "BLOCK";
      // The closer must match the innermost opener: an ENDSEC while a TABLE is still open is a
      // fault, although a SECTION lies beneath it.
      if (open.empty() || open.back() != opener) return "a " + std::string(value) + " that closes nothing" + where();
      open.pop_back();
    } else if (value == "EOF") {
      // i is the code line of the EOF group, so i + 2 is the line behind its value and must be the
      // end of the file.
      if (i + 2 != lines.size()) return "groups after EOF";
      if (!open.empty()) return "EOF inside a " + std::string(open.back());
      return {};
    }
    previous_kind = value;
  }
  return "no EOF";
}

namespace {

// Where `text` holds a byte sequence that is no UTF-8, or a control
// character that XML cannot carry.
std::string xml_text_fault(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      if (!utf8_at(text, i)) return "no UTF-8 at " + std::to_string(i);
      continue;
    }
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return "a raw control character at " + std::to_string(i);
    ++i;
  }
  return {};
}

// A viewer page: its style and its script whole in their places, the rest
// (what the drawing gave) free of text faults, and blocks that read back
// as the encoding says. The two constants, most of the page, are held
// byte for byte rather than read again on every input.
std::string page_fault(std::string_view text) {
  // Built on the first call and kept, so later inputs pay only for the comparison. The ends_with
  // test below also guarantees that text.size() - end.size() does not wrap.
  static const std::string end = std::string("<script>\n") + karvel::picture::kViewerScript + "</script>\n</body>\n</html>\n";
  if (!text.ends_with(end)) return "the page does not end with its script";
  const std::string_view style = karvel::picture::kViewerStyle;
  const std::size_t style_at = text.find("<style>\n");
  // 8 is the length of "<style>\n", so the comparison begins right behind the tag's line end.
  if (style_at == std::string_view::npos || text.substr(style_at + 8, style.size()) != style)
    return "the page's style is not whole";
  const std::size_t rest = style_at + 8 + style.size();
  // Must come before the loop: if style and script overlapped, the length of the second part would
  // wrap below zero.
  if (rest > text.size() - end.size()) return "the page's style runs into its script";
  for (const std::string_view part : {text.substr(0, style_at + 8), text.substr(rest, text.size() - end.size() - rest)})
    if (std::string fault = xml_text_fault(part); !fault.empty()) return fault;
  return karvel::picture::read_page(text, "model").fault;
}

}  // namespace

// For an SVG file, the text check covers the whole file, but the tag scan covers only the part
// from "<svg " to the last "</svg>". What stands before the element is not parsed as tags.
std::string picture_fault(std::string_view text, bool page) {
  if (page) return page_fault(text);
  if (std::string fault = xml_text_fault(text); !fault.empty()) return fault;
  const std::string_view end = "</svg>\n";
  if (text.size() < end.size() || text.substr(text.size() - end.size()) != end) return "the file is not whole";
  const std::size_t start = text.find("<svg ");
  const std::size_t stop = text.rfind("</svg>\n");
  if (start == std::string_view::npos || stop == std::string_view::npos || stop < start) return "no <svg> element";
  // The 6 takes in "</svg>" and leaves out the line end. Offsets in svg are therefore start less
  // than in the file, which the messages add back.
  const std::string_view svg = text.substr(start, stop + 6 - start);
  std::vector<std::string_view> open;
  for (std::size_t i = 0; i < svg.size();) {
    const char c = svg[i];
    if (c == '&') {
      const std::string_view rest = svg.substr(i);
      bool known = false;
      // Only these four entities count as known; numeric references are refused too. Stepping over
      // the & alone is enough, as the rest of the entity is plain characters to this scan.
      for (const std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;"})
        if (rest.substr(0, entity.size()) == entity) known = true;
      if (!known) return "a bare & at " + std::to_string(start + i);
      ++i;
      continue;
    }
    if (c == '>') return "a bare > at " + std::to_string(start + i);
    if (c != '<') {
      ++i;
      continue;
    }
    // Comments are jumped over whole, before the tag rules apply, so a < or & inside one is no
    // fault.
    if (svg.substr(i, 4) == "<!--") {
      const std::size_t close = svg.find("-->", i + 4);
      if (close == std::string_view::npos) return "a comment that does not end";
      if (svg.substr(i + 4, close - i - 4).find("--") != std::string_view::npos) return "-- inside a comment";
      i = close + 3;
      continue;
    }
    const bool closing = i + 1 < svg.size() && svg[i + 1] == '/';
    std::size_t j = i + (closing ? 2 : 1);
    const std::size_t name_start = j;
    while (j < svg.size() && (std::isalnum(static_cast<unsigned char>(svg[j])) || svg[j] == '-' || svg[j] == ':')) ++j;
    const std::string_view name = svg.substr(name_start, j - name_start);
    // A name holds letters, digits, - and : only, so a processing instruction or a declaration
    // inside the element fails here.
    if (name.empty()) return "a < that starts no tag at " + std::to_string(start + i);
    // Attributes: name="value", the value free of < and raw quotes.
    while (j < svg.size() && svg[j] != '>' && svg[j] != '/') {
      // A quoted value is jumped over whole, so a / or > inside it does not end the tag.
      if (svg[j] == '"') {
        const std::size_t quote = svg.find('"', j + 1);
        if (quote == std::string_view::npos) return "an attribute value that does not end";
        if (svg.substr(j + 1, quote - j - 1).find('<') != std::string_view::npos) return "a < in an attribute value";
        j = quote + 1;
      } else {
        ++j;
      }
    }
    if (j >= svg.size()) return "a tag that does not end";
    const bool empty = svg[j] == '/';
    if (empty && (j + 1 >= svg.size() || svg[j + 1] != '>')) return "a / inside a tag";
    if (closing) {
      if (open.empty() || open.back() != name) return "</" + std::string(name) + "> closes nothing open";
      open.pop_back();
    } else if (!empty) {
      open.push_back(name);
    }
    // j stands on the > or on the / of "/>". For "<g>" j is 2 and the scan goes on at 3; for
    // "<g/>" it goes on at 4.
    i = j + (empty ? 2 : 1);
  }
  if (!open.empty()) return "<" + std::string(open.back()) + "> not closed";
  return {};
}

}  // namespace karvel::fuzzing

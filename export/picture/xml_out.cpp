/*
 * Gathers XML text in a fixed buffer and hands it to the stream in large blocks. Numbers are
 * formatted straight into the buffer, and escaped text is copied in runs between the bytes that
 * need replacing. Whatever bypasses the buffer must flush it first, so that the output keeps its
 * order.
 */
#include "export/picture/xml_out.h"

#include <cstdint>

#include "batch/number_text.h"
#include "batch/plain_bytes.h"

namespace karvel::picture {

void append_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

void append_exact(std::string& out, double value) {
  char text[batch::kNumberTextSize];
  out.append(text, batch::write_double(text, value));
}

XmlOut& XmlOut::integer(long long value) {
  // The number is written in place, so room for the longest text is made beforehand; its real
  // length is known only afterwards.
  if (used_ + batch::kNumberTextSize > kSize) flush();
  used_ = static_cast<std::size_t>(batch::write_integer(buffer_ + used_, value) - buffer_);
  return *this;
}

namespace {

// What an attribute or element content holds as it is: all but the four
// bytes XML escapes here (the text is UTF-8 already).
struct PlainXml {
  // This test, byte() and the replacements in escaped() must name the same four bytes: the last
  // branch there turns any other byte that stops the scan into &quot;.
  static std::uint64_t word(std::uint64_t v) {
    using namespace batch::bytes8;
    return any_equal(v, '&') | any_equal(v, '<') | any_equal(v, '>') | any_equal(v, '"');
  }
  static bool byte(unsigned char b) { return b != '&' && b != '<' && b != '>' && b != '"'; }
};

}  // namespace

XmlOut& XmlOut::escaped(std::string_view text) {
  std::size_t from = 0;
  while (true) {
    // The prefix is counted from `from`, hence the sum. For a<b the scan stops at 1, puts a and
    // &lt;, goes on from 2 and ends at 3 with b.
    const std::size_t i = from + batch::plain_prefix(text.substr(from), PlainXml{});
    if (i == text.size()) return put(text.substr(from));
    put(text.substr(from, i - from));
    const char c = text[i];
    put(c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;");
    from = i + 1;
  }
}

void XmlOut::flush() {
  if (used_ == 0) return;
  out_.write(buffer_, static_cast<std::streamsize>(used_));
  used_ = 0;
}

void XmlOut::spill(std::string_view markup) {
  flush();
  // Markup as large as the whole buffer would not leave room to gain anything by copying, so it
  // goes straight to the stream and the buffer stays empty.
  if (markup.size() >= kSize) {
    out_.write(markup.data(), static_cast<std::streamsize>(markup.size()));
    return;
  }
  markup.copy(buffer_, markup.size());
  used_ = markup.size();
}

}  // namespace karvel::picture

#include "export/picture/xml_out.h"


#include "batch/number_text.h"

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
  if (used_ + batch::kNumberTextSize > kSize) flush();
  used_ = static_cast<std::size_t>(batch::write_integer(buffer_ + used_, value) - buffer_);
  return *this;
}

XmlOut& XmlOut::escaped(std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char* entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : nullptr;
    if (!entity) continue;
    put(text.substr(from, i - from));
    put(entity);
    from = i + 1;
  }
  return put(text.substr(from));
}

void XmlOut::flush() {
  if (used_ == 0) return;
  out_.write(buffer_, static_cast<std::streamsize>(used_));
  used_ = 0;
}

void XmlOut::spill(std::string_view markup) {
  flush();
  if (markup.size() >= kSize) {
    out_.write(markup.data(), static_cast<std::streamsize>(markup.size()));
    return;
  }
  markup.copy(buffer_, markup.size());
  used_ = markup.size();
}

}  // namespace karvel::picture

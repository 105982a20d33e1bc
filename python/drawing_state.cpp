#include "python/drawing_state.h"

#include <string>

namespace karvel::python {

py::str decode_text(std::string_view bytes, exporter::CodePage page) {
  std::size_t ascii = 0;
  while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
  if (ascii == bytes.size()) return py::str(bytes.data(), bytes.size());
  std::string utf8(bytes.substr(0, ascii));
  utf8.reserve(bytes.size() * 2);
  char point[4];
  for (std::size_t i = ascii; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      utf8.push_back(static_cast<char>(byte));
    } else {
      const char* end = exporter::write_utf8(point, exporter::code_point(page, byte));
      utf8.append(point, static_cast<std::size_t>(end - point));
    }
  }
  return py::str(utf8);
}

py::str DrawingState::text(std::string_view bytes) const { return decode_text(bytes, code_page); }

py::object DrawingState::name(std::string_view bytes) {
  if (bytes.empty()) return py::none();
  const auto found = names_.find(bytes);
  if (found != names_.end()) return found->second;
  return names_.emplace(std::string(bytes), text(bytes)).first->second;
}

}  // namespace karvel::python

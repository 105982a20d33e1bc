/*
 * Turns drawing bytes into Python strings, with a cache per drawing so that repeated table names
 * share one str.
 */
#include "python/drawing_state.h"

#include <string>

namespace karvel::python {

py::str decode_text(std::string_view bytes, CodePage page) {
  std::size_t ascii = 0;
  while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
  // ASCII bytes are already valid UTF-8, so no conversion is needed; empty input ends here too.
  if (ascii == bytes.size()) return py::str(bytes.data(), bytes.size());
  return py::str(to_utf8(bytes, page));
}

py::str DrawingState::text(std::string_view bytes) const { return decode_text(bytes, code_page); }

py::object DrawingState::name(std::string_view bytes) {
  if (bytes.empty()) return py::none();
  // The map's transparent comparison lets the view be looked up without building a std::string
  // first.
  const auto found = names_.find(bytes);
  if (found != names_.end()) return found->second;
  return names_.emplace(std::string(bytes), text(bytes)).first->second;
}

}  // namespace karvel::python

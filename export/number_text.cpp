#include "export/number_text.h"

#include <charconv>

namespace karvel::exporter {

char* write_double(char* out, double value) {
  return std::to_chars(out, out + kNumberTextSize, value).ptr;
}

char* write_integer(char* out, std::int64_t value) {
  return std::to_chars(out, out + kNumberTextSize, value).ptr;
}

char* write_unsigned(char* out, std::uint64_t value) {
  return std::to_chars(out, out + kNumberTextSize, value).ptr;
}

char* write_hex(char* out, std::uint64_t value) {
  char* end = std::to_chars(out, out + kNumberTextSize, value, 16).ptr;
  for (char* c = out; c != end; ++c)
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  return end;
}

}  // namespace karvel::exporter

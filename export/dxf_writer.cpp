#include "export/dxf_writer.h"

#include <cmath>
#include <string>

namespace karvel::exporter {

void DxfWriter::code(int code) {
  char* out = sink_.reserve(kNumberTextSize);
  if (code >= 0 && code < 10) *out++ = ' ';
  if (code >= 0 && code < 100) *out++ = ' ';
  out = write_integer(out, code);
  *out++ = '\n';
  sink_.commit(out);
}

void DxfWriter::text(int group, std::string_view bytes) {
  code(group);
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t run = i;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) >= 0x20 && bytes[run] != '^') ++run;
    if (run > i) sink_.put(bytes.substr(i, run - i));
    if (run == bytes.size()) break;
    const auto byte = static_cast<unsigned char>(bytes[run]);
    sink_.put('^');
    sink_.put(byte == '^' ? ' ' : static_cast<char>(byte + 0x40));
    i = run + 1;
  }
  sink_.put('\n');
}

void DxfWriter::real(int group, double value) {
  if (!std::isfinite(value)) {
    notes_.non_finite("group " + std::to_string(group), value);
    value = 0.0;
  }
  code(group);
  char* out = sink_.reserve(kNumberTextSize + 1);
  out = write_double(out, value);
  *out++ = '\n';
  sink_.commit(out);
}

void DxfWriter::integer(int group, std::int64_t value) {
  code(group);
  char* out = sink_.reserve(kNumberTextSize + 1);
  out = write_integer(out, value);
  *out++ = '\n';
  sink_.commit(out);
}

void DxfWriter::hex(int group, std::uint64_t value) {
  code(group);
  char* out = sink_.reserve(kNumberTextSize + 1);
  out = write_hex(out, value);
  *out++ = '\n';
  sink_.commit(out);
}

void DxfWriter::point(int group, const Vec2& p) {
  real(group, p.x);
  real(group + 10, p.y);
}

void DxfWriter::point(int group, const Vec3& p) {
  real(group, p.x);
  real(group + 10, p.y);
  real(group + 20, p.z);
}

}  // namespace karvel::exporter

#include "export/dxf_writer.h"

#include <string>

namespace karvel::exporter {

void DxfWriter::escaped_text(int group, std::string_view bytes) {
  char* out = write_code(sink_.reserve(TextSink::kMaxReserve), group);
  sink_.commit(out);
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

double DxfWriter::non_finite(int group, double value) {
  notes_.non_finite("group " + std::to_string(group), value);
  return 0.0;
}

}  // namespace karvel::exporter

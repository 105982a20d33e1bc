/*
 * Names code pages for DXF and builds the byte table between two of them by matching their Unicode
 * code points.
 */
#include "export/text_encoding.h"

namespace karvel::exporter {

const char* dxf_code_page_name(CodePage page) {
  switch (page) {
    case CodePage::cp437: return "dos437";
    case CodePage::cp850: return "dos850";
    case CodePage::cp1252: return "ANSI_1252";
  }
  return "dos437";
}

std::array<unsigned char, 128> transcoding_table(CodePage from, CodePage to) {
  std::array<unsigned char, 128> table{};
  // From cp437 to cp1252, byte 0x82 (é) finds 0xE9, stored at index 2.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char32_t point = code_point(from, static_cast<unsigned char>(byte));
    for (int target = 0x80; target <= 0xFF; ++target)
      if (code_point(to, static_cast<unsigned char>(target)) == point) {
        table[byte - 0x80] = static_cast<unsigned char>(target);
        break;
      }
  }
  return table;
}

}  // namespace karvel::exporter

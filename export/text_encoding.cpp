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

}  // namespace karvel::exporter

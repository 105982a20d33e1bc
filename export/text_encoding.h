#pragma once
// The code pages as DXF names them. The decoding of a drawing's bytes to
// Unicode is the library's (<karvel/text.h>); what is the exporter's own
// is how the files it writes declare their code page.
#include <cstdint>

#include <karvel/text.h>

namespace karvel::exporter {

using karvel::CodePage;

// The name $DWGCODEPAGE gives it in DXF: "dos437", "dos850", "ANSI_1252".
const char* dxf_code_page_name(CodePage page);

}  // namespace karvel::exporter

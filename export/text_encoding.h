#pragma once
// The code pages as DXF names them. The decoding of a drawing's bytes to
// Unicode is the library's (<karvel/text.h>); what is the exporter's own
// is how the files it writes declare their code page.
#include <array>
#include <cstdint>

#include <karvel/text.h>

namespace karvel::exporter {

using karvel::CodePage;

// The name $DWGCODEPAGE gives it in DXF: "dos437", "dos850", "ANSI_1252".
const char* dxf_code_page_name(CodePage page);

// The byte of `to` for each byte 0x80 to 0xFF of `from` (index byte -
// 0x80), 0 where `to` lacks its character: how DXF texts are transcoded
// to the code page the file declares. Bytes below 0x80 are the same in
// all three.
std::array<unsigned char, 128> transcoding_table(CodePage from, CodePage to);

}  // namespace karvel::exporter

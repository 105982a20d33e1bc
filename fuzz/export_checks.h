#pragma once
// What karvel-export's output must be on any input, checked without a
// parser library: JSON that is well formed, all UTF-8 and free of raw
// control characters; DXF whose groups pair a right-aligned code line with
// a value line, whose sections, tables and blocks close, and whose
// vertices and attributes stand only in their sequences.
#include <string>
#include <string_view>

namespace karvel::fuzzing {

// Empty when `text` is one well-formed JSON value followed by a line end;
// else what is wrong and where.
std::string json_fault(std::string_view text);
// Empty when `text` is a well-formed DXF file as karvel-export writes it.
std::string dxf_fault(std::string_view text);
// Empty when `text` is a whole SVG picture (or, with `page`, a whole viewer
// page) as karvel-export writes it: all UTF-8 without raw control
// characters, and an <svg> element whose tags nest and close, whose
// attribute values are quoted and whose text holds only the entities
// &amp; &lt; &gt; &quot;; for a viewer page, blocks that read back as
// the page's encoding says (page_reading.h).
std::string picture_fault(std::string_view text, bool page);

}  // namespace karvel::fuzzing

#pragma once
// File names as the programs print them. A name is any bytes but NUL; in a
// line of text (a report line, a message on standard error) it must stay one
// line that shows what it is, whatever it holds, and in JSON it must stay
// exact.
#include <cstddef>
#include <string>
#include <string_view>

namespace karvel::batch {

// `text` for a line of text: a backslash doubled, \n \r \t for those
// characters, \xHH for every other control character (C0, DEL, C1) and for
// every byte that is no part of a UTF-8 sequence; the rest as it is. The
// result is one line of valid UTF-8 from which the bytes can be read back.
// (In JSON, JsonWriter::file_members writes a name.)
std::string line_text(std::string_view text);

}  // namespace karvel::batch

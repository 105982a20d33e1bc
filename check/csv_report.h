#pragma once
// The CSV output (--csv): a header line, then one line per file with the
// columns of the format identification tools archives use. Fields are
// quoted where they hold a comma, a quote or a line break (RFC 4180), and
// UTF-8 as the JSON output is.
#include <string>

#include "check/check_drawing.h"

namespace karvel::check {

// `with_checksum`: a sha256 column closes each line. Each with its line
// break.
std::string csv_header(bool with_checksum);
std::string csv_line(const CheckResult& result, bool with_checksum);

}  // namespace karvel::check

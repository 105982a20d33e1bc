#pragma once
// The CSV output (--csv): a header line, then one line per file with the
// columns of the format identification tools archives use. Fields are
// quoted where they hold a comma, a quote or a line break (RFC 4180), and
// UTF-8 as the JSON output is.
#include <cstdio>

#include "check/check_drawing.h"

namespace karvel::check {

// `with_checksum`: a sha256 column closes each line.
void print_csv_header(std::FILE* out, bool with_checksum);
void print_csv(const CheckResult& result, std::FILE* out, bool with_checksum);

}  // namespace karvel::check

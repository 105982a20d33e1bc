#pragma once
// The header's directory against the file: every section and table inside
// the file, no two of them overlapping, and each table's count of records
// fitting the room its records take.
#include <cstdint>

#include <karvel/drawing.h>

#include "check/finding.h"

namespace karvel::check {

void check_directory(const Header& header, std::int64_t file_size, Findings& findings);

}  // namespace karvel::check

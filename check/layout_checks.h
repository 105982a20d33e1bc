#pragma once
// How the header's directory lays the file out, against how every real
// drawing is laid out: the entity section starts right behind the header;
// every table and section, empty ones too, starts behind the header and
// where the one before it ends (behind the two sentinels between them in a
// drawing with check values), so that no bytes lie between them that
// nothing names; and the file ends where the last of them (or the
// trailer) does.
#include <cstdint>

#include <karvel/drawing.h>

#include "check/finding.h"

namespace karvel::check {

// `check_values`: the drawing carries check values (sentinels and a trailer).
void check_layout(const Header& header, const FileLayout& layout, std::int64_t file_size, bool check_values,
                  Findings& findings);

}  // namespace karvel::check

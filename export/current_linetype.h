#pragma once
// The header's current linetype by name. The header stores it as the
// entities store theirs: an index into the linetype table, or the number
// that stands for by layer or by block (8 bits before AC1009, 16 bits
// from it on).
#include <string_view>

#include <karvel/drawing.h>

namespace karvel::exporter {

// The linetype's name, "BYLAYER" or "BYBLOCK"; empty when the index names
// none of them.
std::string_view current_linetype_name(const Drawing& drawing);

}  // namespace karvel::exporter

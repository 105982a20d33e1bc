#pragma once
// The second half of the header summary: the dimensioning variables.
#include <cstdio>

#include "format/header_variables.h"

namespace karvel::detail {
// Prints the dimension variables block for a drawing of `version_index`.
void print_dimension_variables(std::FILE* out, const HeaderVariables& h, int version_index);
}  // namespace karvel::detail

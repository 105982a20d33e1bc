#pragma once
// The text output: one line per drawing, NAME: STATUS (VERSION, fmt/NN),
// then one indented line per finding and, for a damaged drawing, what was
// salvaged.
#include <cstdio>

#include "check/check_drawing.h"

namespace karvel::check {

void print_text(const CheckResult& result, std::FILE* out);

}  // namespace karvel::check

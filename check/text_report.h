#pragma once
// The text output: one line per drawing, NAME: STATUS (VERSION, fmt/NN),
// then one indented line per finding and, for a damaged drawing, what was
// salvaged. Names and messages are escaped (batch/name_text.h), so that
// nothing a file or its name holds can forge a line.
#include <string>

#include "check/check_drawing.h"

namespace karvel::check {

std::string text_report(const CheckResult& result);

}  // namespace karvel::check

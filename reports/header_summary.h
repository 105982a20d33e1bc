#pragma once
#include "reports/report.h"

namespace karvel::detail {
// Letter h: the header summary followed by the dimension variables.
void print_header_summary(Reader& reader, const char* report_name, const ReportOutput& output);
}  // namespace karvel::detail

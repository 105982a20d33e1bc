#pragma once
#include "reports/report.h"

namespace karvel::detail {
// Letter r: the drawing's name and the release of its file format.
void print_version_report(Reader& reader, const char* report_name, const ReportOutput& output);
}  // namespace karvel::detail

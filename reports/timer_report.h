#pragma once
#include "reports/report.h"

namespace karvel::detail {
// Letter t: one comma-delimited line of the creation and update dates and
// times and the two timers.
void print_timer_report(Reader& reader, const char* report_name, const ReportOutput& output);
}  // namespace karvel::detail

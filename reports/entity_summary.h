#pragma once
#include "reports/report.h"

namespace karvel::detail {
// Letter e: the counts of eleven kinds of entities of the entity section,
// with a spinner on the error stream while the section is walked.
void print_entity_summary(Reader& reader, const char* report_name, const ReportOutput& output);
}  // namespace karvel::detail

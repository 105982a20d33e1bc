#pragma once
#include "reports/report.h"

namespace karvel::detail {
// Letter b: the sorted block names, with the external references found in
// the block definitions.
void print_block_list(Reader& reader, const char* report_name, const ReportOutput& output);
}  // namespace karvel::detail

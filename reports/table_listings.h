#pragma once
#include "reports/report.h"

namespace karvel::detail {
// Letters l, y, s, u, v and p: the sorted listings of the symbol tables and
// the viewport table in table order.
void print_layer_list(Reader& reader, const char* report_name, const ReportOutput& output);
void print_linetype_list(Reader& reader, const char* report_name, const ReportOutput& output);
void print_shape_list(Reader& reader, const char* report_name, const ReportOutput& output);
void print_ucs_list(Reader& reader, const char* report_name, const ReportOutput& output);
void print_view_list(Reader& reader, const char* report_name, const ReportOutput& output);
void print_vport_list(Reader& reader, const char* report_name, const ReportOutput& output);
}  // namespace karvel::detail

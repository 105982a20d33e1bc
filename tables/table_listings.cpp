/*
 * Defines the six table listing functions of namespace karvel with empty bodies, so a call returns
 * at once, reads no record and writes nothing to the output.
 */
#include "tables/table_listings.h"

#include "access/reader.h"

namespace karvel {

void print_layer_list(Reader&, const char*, const ReportOutput&) {}
void print_linetype_list(Reader&, const char*, const ReportOutput&) {}
void print_shape_list(Reader&, const char*, const ReportOutput&) {}
void print_ucs_list(Reader&, const char*, const ReportOutput&) {}
void print_view_list(Reader&, const char*, const ReportOutput&) {}
void print_vport_list(Reader&, const char*, const ReportOutput&) {}

}  // namespace karvel

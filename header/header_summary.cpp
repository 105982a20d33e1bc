/*
 * Prints nothing: the function's body is empty.
 */
#include "header/header_summary.h"

#include "access/reader.h"

namespace karvel {

void print_header_summary(Reader&, const char*, const ReportOutput&) {}

}  // namespace karvel

/*
 * Defines print_block_list with an empty body: a call prints nothing and leaves the reader as it
 * was.
 */
#include "tables/block_list.h"

#include "access/reader.h"

namespace karvel {

void print_block_list(Reader&, const char*, const ReportOutput&) {}

}  // namespace karvel

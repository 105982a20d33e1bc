#include "entities/entity_summary.h"

#include "access/reader.h"

namespace karvel {

void print_entity_summary(Reader&, const char*, const ReportOutput&) {}

}  // namespace karvel

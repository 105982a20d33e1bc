#pragma once
// Each block definition the block table names: inside the block section,
// opened by its block begin, closed by its block end, and its records
// checked as those of the entity section are.
#include <karvel/drawing.h>

#include "check/check_value_checks.h"
#include "check/entity_checks.h"
#include "check/finding.h"

namespace karvel::check {

// Walks the definition of `block`; true when it was walked to its block end.
bool check_block_definition(const Drawing& drawing, const Block& block, IndexChecks& indices,
                            EntityRecordChecks& records, Findings& findings);

}  // namespace karvel::check

#pragma once
// What every table record of every real drawing keeps: a name (purged
// entries and shape files aside), and for a layer a linetype that the linetype table holds.
#include <karvel/drawing.h>

#include "check/finding.h"

namespace karvel::check {

void check_tables(const Drawing& drawing, Findings& findings);

}  // namespace karvel::check

#pragma once
// A drawing as the drafting program starts one, for the test cases that
// build on it: layer 0, the continuous linetype, the standard style, a
// linetype scale of 1 and a text size of 0.2, and nothing drawn.
#include <cstdint>

#include "testing/drawing_builder.h"

namespace karvel::testing {

DrawingBuilder started_drawing(std::int16_t version_index);

}  // namespace karvel::testing

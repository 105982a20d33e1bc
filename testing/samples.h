#pragma once
// The sample drawings bundled with the project (samples/), one per version.
#include <string>
#include <vector>

#include "testing/drawing_builder.h"

namespace karvel::testing {

struct Sample {
  std::string file_name;
  DrawingBuilder drawing;
};

std::vector<Sample> samples();

// The AC1009 sample as the drafting program would write it, with check
// values (not one of samples/).
DrawingBuilder sample_with_check_values();

}  // namespace karvel::testing

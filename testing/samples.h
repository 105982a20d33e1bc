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

}  // namespace karvel::testing

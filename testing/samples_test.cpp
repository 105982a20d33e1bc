// The sample drawings in samples/ are the ones the builder makes: a change
// to the builder or the samples that is not written out shows here. Run
// build/testing/make_samples samples to write them again.
#include "testing/samples.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace karvel::testing {
namespace {

TEST(Samples, BundledSamplesAreWhatTheBuilderMakes) {
  for (const Sample& sample : samples()) {
    const Bytes built = sample.drawing.build();
    const std::string stored = read_file(std::string(KARVEL_SOURCE_DIR) + "/samples/" + sample.file_name);
    EXPECT_TRUE(stored == std::string(built.begin(), built.end()))
        << sample.file_name << " is stale: run make_samples samples";
  }
}

}  // namespace
}  // namespace karvel::testing

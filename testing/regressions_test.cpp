// Every input that once crashed, hung or leaked a fuzz target runs all
// reports again, to the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_support.h"

namespace karvel::testing {
namespace {

TEST(FuzzRegressions, EveryKnownBadInputRunsAllReports) {
  const std::filesystem::path folder = std::filesystem::path(KARVEL_SOURCE_DIR) / "fuzz" / "regressions";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".md") continue;
    for (const char* letters : {"-rthebl", "-ysuvp"}) {
      RunResult r = run_karvel_captured({letters, entry.path().string()});
      EXPECT_EQ(r.status, 0) << entry.path();
    }
  }
}

}  // namespace
}  // namespace karvel::testing

// Damaged drawings: cut short at every length, or with bytes changed at
// random. Every report must run to its end on each of them (the sanitizer
// build of this suite turns any stray read or write into a failure).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "testing/test_support.h"

namespace karvel::testing {
namespace {

// Runs all eleven reports on `bytes` written as a drawing.
void run_all_reports(const TempDir& dir, const Bytes& bytes, const std::string& what) {
  const std::string path = dir.write("D.DWG", bytes);
  for (const char* letters : {"-rthebl", "-ysuvp"}) {
    RunResult r = run_karvel_captured({letters, path});
    ASSERT_EQ(r.status, 0) << what;
  }
}

Bytes file_bytes(const std::string& path) {
  const std::string s = read_file(path);
  return Bytes(s.begin(), s.end());
}

std::string sample_path(const char* name) { return std::string(KARVEL_SOURCE_DIR) + "/samples/" + name; }

TEST(DamagedDrawings, EveryTruncationOfASampleRunsAllReports) {
  TempDir dir;
  for (const char* sample : {"R11.DWG", "R10.DWG", "R26.DWG"}) {
    const Bytes full = file_bytes(sample_path(sample));
    ASSERT_FALSE(full.empty()) << sample;
    for (std::size_t length = 0; length < full.size(); ++length)
      run_all_reports(dir, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)),
                      std::string(sample) + " cut at " + std::to_string(length));
  }
}

TEST(DamagedDrawings, EveryTruncationOfARealDrawingRunsAllReports) {
  KARVEL_REQUIRE_CORPUS();
  TempDir dir;
  const Bytes full = file_bytes(corpus_dir() + "/AC1009/blank/BLANK.DWG");
  for (std::size_t length = 0; length < full.size(); ++length)
    run_all_reports(dir, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)),
                    "cut at " + std::to_string(length));
}

TEST(DamagedDrawings, RandomlyChangedBytesRunAllReports) {
  TempDir dir;
  std::mt19937 random(20261222);  // fixed, so a failure can be replayed
  for (const char* sample : {"R25.DWG", "R26.DWG", "R9.DWG", "R10.DWG", "R11.DWG"}) {
    const Bytes full = file_bytes(sample_path(sample));
    for (int round = 0; round < 200; ++round) {
      Bytes damaged = full;
      const int changes = 1 + static_cast<int>(random() % 8);
      for (int c = 0; c < changes; ++c) {
        const std::size_t at = random() % damaged.size();
        // Bytes of the fixed block and the first fields move offsets and
        // counts; all-ones and high bits are the values most likely to hurt.
        const std::uint8_t values[] = {0x00, 0xFF, 0x80, 0x7F, static_cast<std::uint8_t>(random())};
        damaged[at] = values[random() % 5];
      }
      run_all_reports(dir, damaged, std::string(sample) + " round " + std::to_string(round));
    }
  }
}

}  // namespace
}  // namespace karvel::testing

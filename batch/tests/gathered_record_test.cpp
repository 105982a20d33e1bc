#include "batch/gathered_record.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace karvel::batch {
namespace {

std::string written(GatheredRecord& buffer) {
  std::FILE* file = std::tmpfile();
  EXPECT_EQ(buffer.write_to(::fileno(file)), 0);
  std::rewind(file);
  std::string text;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  return text;
}

// A record larger than the memory it may hold goes on into a temporary
// file and still leaves whole, byte for byte.
TEST(GatheredRecord, ALargeRecordLeavesWholeFromItsTemporary) {
  for (const std::size_t size : {std::size_t(10), GatheredRecord::kMemoryLimit * 2 + 12345}) {
    RecordStream record;
    std::string expected;
    for (std::size_t i = 0; expected.size() < size; ++i) {
      const std::string piece = std::to_string(i) + ",";
      record.stream << piece;
      expected += piece;
    }
    record.stream << '\n';
    expected += '\n';
    EXPECT_EQ(record.buffer.size(), expected.size());
    EXPECT_EQ(written(record.buffer), expected) << size;
  }
}

}  // namespace
}  // namespace karvel::batch

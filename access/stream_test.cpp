#include "access/stream.h"

#include <gtest/gtest.h>

#include "access/reader.h"
#include "testing/test_support.h"

namespace karvel::testing {
namespace {

TEST(Stream, ReadsAtTheEndOfTheFileGiveTheEndValues) {
  TempDir dir;
  const std::string path = dir.write("f", Bytes{0x01, 0x02, 0x03, 0x04, 0x05});
  Stream s;
  ASSERT_TRUE(s.open(path.c_str(), 2));  // a buffer smaller than the file
  EXPECT_EQ(s.read_word(), 0x0201);
  EXPECT_EQ(s.read_long(), 0x00050403);  // the missing byte reads as zero
  EXPECT_EQ(s.position(), 5);
  EXPECT_EQ(s.read_byte(), -1);
  s.seek(4);
  EXPECT_EQ(s.read_word(), 0xFFFF);  // one byte left
  s.seek(1);
  std::uint8_t buf[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(s.read_bytes(buf, 6), 4u);
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(buf[3], 5);
  EXPECT_EQ(buf[4], 9);  // bytes the file has no data for stay as they were
  s.seek(3);
  const std::uint8_t raw[8] = {4, 5, 0, 0, 0, 0, 0, 0};
  double expected;
  std::memcpy(&expected, raw, 8);
  EXPECT_EQ(s.read_double(), expected);
}

// Refills read from an aligned offset before the position; what the
// stream gives must not show it: the bytes at every position, the
// position itself, and the end of the file within the alignment's slack.
TEST(Stream, ReadsFromAnyPositionWhateverTheRefillAlignment) {
  constexpr std::size_t kFileSize = 20000;
  Bytes file(kFileSize);
  for (std::size_t i = 0; i < kFileSize; ++i) file[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  TempDir dir;
  const std::string path = dir.write("f", file);
  for (const std::size_t buffer_size : {std::size_t{16}, std::size_t{100}, std::size_t{4096}, std::size_t{16384}}) {
    for (const std::int64_t at : {0, 1, 63, 64, 65, 4095, 4097, 16383, 16385, 19937, 19990, 19999, 20000, 20005}) {
      SCOPED_TRACE(::testing::Message() << "buffer " << buffer_size << ", position " << at);
      Stream s;
      ASSERT_TRUE(s.open(path.c_str(), buffer_size));
      s.seek(at);
      const int expected = at < static_cast<std::int64_t>(kFileSize) ? file[static_cast<std::size_t>(at)] : -1;
      EXPECT_EQ(s.read_byte(), expected);
      // From the next byte on to the end, read in pieces that cross
      // the buffer's end at odd places.
      s.seek(at);
      Bytes rest;
      std::uint8_t piece[37];
      for (std::size_t got; (got = s.read_bytes(piece, sizeof piece)) > 0;) rest.insert(rest.end(), piece, piece + got);
      const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(at), kFileSize);
      EXPECT_EQ(rest, Bytes(file.begin() + static_cast<std::ptrdiff_t>(from), file.end()));
      EXPECT_EQ(s.position(), std::max<std::int64_t>(at, kFileSize));
    }
  }
}

TEST(Stream, SeeksBeforeTheStartFailAndKeepThePosition) {
  TempDir dir;
  const std::string path = dir.write("f", Bytes(100, 7));
  Stream s;
  ASSERT_TRUE(s.open(path.c_str(), 16));
  s.seek(40);
  EXPECT_FALSE(s.seek(-1));
  EXPECT_FALSE(s.seek_relative(-41));
  EXPECT_EQ(s.position(), 40);
  EXPECT_TRUE(s.seek(1000));
  EXPECT_EQ(s.read_byte(), -1);
  EXPECT_EQ(s.file_size(), 100);
}

TEST(DrawingOpen, TheThreeStreamsAreIndependent) {
  TempDir dir;
  Bytes bytes(40000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  const std::string path = dir.write("f", bytes);
  auto reader = std::make_unique<Reader>();
  ASSERT_EQ(drawing_open(*reader, path.c_str(), 16384, 8192, 4096), 1);
  DrawingSlot& slot = reader->slot();
  EXPECT_EQ(slot.main_stream.buffer_size(), 16384u);
  EXPECT_EQ(slot.block_stream.buffer_size(), 8192u);
  EXPECT_EQ(slot.extra_stream.buffer_size(), 4096u);
  slot.main_stream.seek(30000);
  slot.extra_stream.seek(10);
  EXPECT_EQ(slot.block_stream.read_byte(), bytes[0]);
  EXPECT_EQ(slot.main_stream.read_byte(), bytes[30000]);
  EXPECT_EQ(slot.extra_stream.read_byte(), bytes[10]);
  EXPECT_EQ(slot.main_stream.read_byte(), bytes[30001]);
  drawing_close(*reader);
  EXPECT_FALSE(slot.main_stream.is_open());
  EXPECT_FALSE(slot.extra_stream.is_open());
  EXPECT_FALSE(slot.block_stream.is_open());
}

TEST(DrawingOpen, AMissingFileLeavesNothingOpen) {
  auto reader = std::make_unique<Reader>();
  EXPECT_EQ(drawing_open(*reader, "/nonexistent/karvel/X.DWG", 16384, 8192, 4096), 0);
  EXPECT_FALSE(reader->slot().main_stream.is_open());
  EXPECT_FALSE(reader->slot().extra_stream.is_open());
  EXPECT_FALSE(reader->slot().block_stream.is_open());
  TempDir dir;
  EXPECT_EQ(drawing_open(*reader, dir.path().c_str(), 16384, 8192, 4096), 0);  // a folder
}

TEST(DrawingOpen, ClearsTheOpenSequenceOfThePreviousDrawing) {
  TempDir dir;
  const std::string path = dir.write("A.DWG", DrawingBuilder(4));
  auto reader = std::make_unique<Reader>();
  reader->slot().sequence_open = true;
  ASSERT_EQ(drawing_open(*reader, path.c_str(), 16384, 8192, 4096), 1);
  EXPECT_FALSE(reader->slot().sequence_open);
}

}  // namespace
}  // namespace karvel::testing

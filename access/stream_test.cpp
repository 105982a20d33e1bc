#include "access/stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "reader/reader.h"
#include "testing/failing_source.h"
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

// A failed read is not the end of the file: every byte before the place
// that cannot be read comes through, whatever the buffer and its aligned
// refills, the stream tells why it stopped, and it stays at its end from
// then on, wherever it is sent. A place past the end is never read.
TEST(Stream, AFailedReadIsKeptApartFromTheEndOfTheFile) {
  constexpr std::int64_t kFileSize = 20000;
  Bytes file(kFileSize);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 13 + i / 97);
  for (const std::size_t buffer_size : {std::size_t{16}, std::size_t{100}, std::size_t{4096}, std::size_t{16384}}) {
    for (const std::int64_t fail_from : {0, 1, 63, 64, 4097, 16385, 19999, 20000, 30000}) {
      SCOPED_TRACE(::testing::Message() << "buffer " << buffer_size << ", failing from " << fail_from);
      Stream s;
      ASSERT_TRUE(s.open(failing_source(file, fail_from, ENXIO), buffer_size));
      Bytes got;
      std::uint8_t piece[37];
      for (std::size_t n; (n = s.read_bytes(piece, sizeof piece)) > 0;) got.insert(got.end(), piece, piece + n);
      const std::int64_t readable = std::min(fail_from, kFileSize);
      EXPECT_EQ(got, Bytes(file.begin(), file.begin() + readable));
      EXPECT_EQ(s.read_error(), fail_from < kFileSize ? ENXIO : 0);
      s.seek(0);
      EXPECT_EQ(s.read_byte(), fail_from < kFileSize ? -1 : file[0]);
    }
  }
}

// What opening a path gives, by the kind of file: a regular file and a
// pipe or FIFO are read (the pipe whole, without blocking on a FIFO that
// has no writer); a folder and a device are refused.
TEST(OpenFileSource, ReadsFilesAndPipesAndRefusesFoldersAndDevices) {
  TempDir dir;
  const Bytes bytes{'A', 'C', '1', '0', '0', '9', 0, 1, 2};
  const std::string file = dir.write("file", bytes);
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int pipe_fds[2];
  ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
  ASSERT_EQ(::write(pipe_fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(pipe_fds[1]);
  const std::string pipe = "/dev/fd/" + std::to_string(pipe_fds[0]);
  struct Case {
    std::string path;
    int error;
    Bytes content;
  };
  const Case cases[] = {
      {file, 0, bytes},
      {pipe, 0, bytes},
      {fifo, 0, {}},  // no writer: nothing to read, and no wait for one
      {dir.path(), EISDIR, {}},
      {"/dev/null", ENODEV, {}},
      {dir.path() + "/missing", ENOENT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    OpenedSource opened = open_file_source(c.path.c_str());
    EXPECT_EQ(opened.error, c.error);
    ASSERT_EQ(opened.source != nullptr, c.error == 0);
    if (!opened.source) continue;
    Bytes got(64, 0xEE);
    got.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, opened.source->read_at(got.data(), got.size(), 0))));
    EXPECT_EQ(got, c.content);
    EXPECT_EQ(opened.source->size(), static_cast<std::int64_t>(c.content.size()));
  }
  ::close(pipe_fds[0]);
}

// A FIFO whose writer is still at work is read to the writer's end.
TEST(OpenFileSource, WaitsForTheWriterOfAFifoToFinish) {
  TempDir dir;
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that keeps the FIFO open, so that the writer's open does not
  // wait and the writer is there before the source is opened. It stays
  // open until the source has read it all: a FIFO with a writer and no
  // reader fails the writer's next write (SIGPIPE), and the source opens
  // it only some time after the writer has started. It never reads, so
  // every byte goes to the source, and a reader does not hold back the end
  // of the file, which comes when the last writer closes.
  const int keep = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(keep, 0);
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  Bytes bytes(200000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  std::thread write_all([&] {
    // More than the FIFO holds: the reader must read while this writes.
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(writer, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(writer);
  });
  OpenedSource opened = open_file_source(fifo.c_str());
  write_all.join();
  ::close(keep);
  ASSERT_NE(opened.source, nullptr);
  Bytes got(bytes.size() + 10);
  EXPECT_EQ(opened.source->read_at(got.data(), got.size(), 0), static_cast<std::int64_t>(bytes.size()));
  got.resize(bytes.size());
  EXPECT_EQ(got, bytes);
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

// The first read error of any of the three streams is the drawing's; a
// header that cannot be read is told apart from a drawing of another
// version.
TEST(DrawingOpen, TellsTheReadErrorOfAnyOfItsStreams) {
  const Bytes drawing = DrawingBuilder(4).build();
  struct Case {
    const char* title;
    std::int64_t fail_from;
    int identified;
    int error;
  };
  const Case cases[] = {
      {"in the version", 3, 0, EIO},
      {"in the header", 300, 1, EIO},
      {"past the end", static_cast<std::int64_t>(drawing.size()), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto reader = std::make_unique<Reader>();
    ASSERT_EQ(drawing_open(*reader, failing_source(drawing, c.fail_from), 16384, 8192, 4096), 1);
    EXPECT_EQ(identify_drawing(*reader), c.identified);
    EXPECT_EQ(drawing_read_error(*reader), c.error);
  }
  for (Stream DrawingSlot::*stream : {&DrawingSlot::main_stream, &DrawingSlot::block_stream, &DrawingSlot::extra_stream}) {
    auto reader = std::make_unique<Reader>();
    ASSERT_EQ(drawing_open(*reader, failing_source(drawing, 100, EBADMSG), 16384, 8192, 4096), 1);
    Stream& s = reader->slot().*stream;
    s.seek(200);
    EXPECT_EQ(s.read_byte(), -1);
    EXPECT_EQ(drawing_read_error(*reader), EBADMSG);
    drawing_close(*reader);
    EXPECT_EQ(drawing_read_error(*reader), 0);  // the next drawing starts clean
  }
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

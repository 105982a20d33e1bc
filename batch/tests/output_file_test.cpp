#include "batch/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/gathered_record.h"

namespace karvel::batch {
namespace {

namespace fs = std::filesystem;

// Each case runs with an unnamed temporary and with a hidden name from the
// start, as on a file system without unnamed files.
class OutputFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "karvel-output-test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    options_.unnamed = GetParam();
    options_.temporaries = &temporaries_;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Every entry of the folder, hidden ones too.
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }
  std::unique_ptr<Output> open(const std::string& target, std::string& error) {
    return Output::open(target, options_, error);
  }

  fs::path folder_;
  TemporaryNames temporaries_;
  OutputOptions options_;
};

INSTANTIATE_TEST_SUITE_P(BothKindsOfTemporary, OutputFileTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(OutputFileTest, AFinishedFileTakesItsNameWithNothingElseLeft) {
  std::string error;
  std::unique_ptr<Output> output = open(path("out.json"), error);
  ASSERT_TRUE(output) << error;
  EXPECT_TRUE(output->replaces_file());
  output->stream() << "{}\n";
  // Nothing has a name while it is written, or only a hidden one.
  EXPECT_EQ(entries(), GetParam() ? 0u : 1u);
  ASSERT_TRUE(output->finish(error)) << error;
  EXPECT_EQ(read(path("out.json")), "{}\n");
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(output->bytes_written(), 3u);
}

TEST_P(OutputFileTest, AnAbandonedFileLeavesTheTargetAsItWas) {
  std::ofstream(path("out.json")) << "old";
  {
    std::string error;
    std::unique_ptr<Output> output = open(path("out.json"), error);
    ASSERT_TRUE(output) << error;
    output->stream() << "half of the new";
  }  // not finished: a failure part way
  EXPECT_EQ(read(path("out.json")), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_P(OutputFileTest, AFinishedFileReplacesTheTarget) {
  std::ofstream(path("out.dxf")) << "old";
  std::string error;
  std::unique_ptr<Output> output = open(path("out.dxf"), error);
  ASSERT_TRUE(output);
  output->stream() << "new";
  ASSERT_TRUE(output->finish(error)) << error;
  EXPECT_EQ(read(path("out.dxf")), "new");
  EXPECT_EQ(entries(), 1u);
}

TEST_P(OutputFileTest, TheFileTakesTheModeTheUmaskAllows) {
  const mode_t old_mask = ::umask(022);
  std::string error;
  std::unique_ptr<Output> output = open(path("out.json"), error);
  ASSERT_TRUE(output);
  ASSERT_TRUE(output->finish(error));
  ::umask(old_mask);
  struct stat info;
  ASSERT_EQ(::stat(path("out.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// A hidden name is held for the signal guard exactly while it exists.
TEST_P(OutputFileTest, AHiddenNameIsHeldWhileItExists) {
  std::string error;
  std::unique_ptr<Output> output = open(path("out.json"), error);
  ASSERT_TRUE(output);
  output->stream() << "x";
  temporaries_.unlink_all();  // as the guard does on a signal
  EXPECT_EQ(entries(), 0u);
  output.reset();
  EXPECT_EQ(entries(), 0u);
}

TEST_P(OutputFileTest, ThroughALinkTheFileItLeadsToIsReplaced) {
  std::ofstream(path("real.json")) << "old";
  fs::create_symlink(path("real.json"), path("link.json"));
  std::string error;
  std::unique_ptr<Output> output = open(path("link.json"), error);
  ASSERT_TRUE(output) << error;
  output->stream() << "new";
  ASSERT_TRUE(output->finish(error)) << error;
  EXPECT_TRUE(fs::is_symlink(path("link.json")));
  EXPECT_EQ(read(path("real.json")), "new");
}

// No output replaces a file the run has read, by whatever name it is
// reached, whether it was read before the output was opened or after.
TEST_P(OutputFileTest, AFileTheRunReadsIsNotReplaced) {
  std::ofstream(path("in.dwg")) << "drawing";
  fs::create_symlink(path("in.dwg"), path("other name"));
  struct stat info;
  ASSERT_EQ(::stat(path("in.dwg").c_str(), &info), 0);
  FileIdSet inputs;
  options_.inputs = &inputs;
  std::string error;
  std::unique_ptr<Output> output = open(path("other name"), error);
  ASSERT_TRUE(output) << error;
  output->stream() << "export";
  inputs.add({info.st_dev, info.st_ino});  // read while the output was written
  EXPECT_FALSE(output->finish(error));
  EXPECT_EQ(error, kReadByTheRun);
  output.reset();
  EXPECT_FALSE(open(path("in.dwg"), error));
  EXPECT_EQ(error, kReadByTheRun);
  EXPECT_EQ(read(path("in.dwg")), "drawing");
  EXPECT_EQ(entries(), 2u);
}

TEST_P(OutputFileTest, TargetsThatCannotBeWrittenAreErrors) {
  fs::create_directory(folder_ / "a folder");
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  struct Case {
    std::string target;
    const char* cause;
  } cases[] = {
      {path("missing/out.json"), "No such file or directory"},
      {path("a folder"), "Is a directory"},
      // Without a reader a FIFO fails at once instead of blocking for ever.
      {path("fifo"), "no process reads the FIFO"},
      {"/dev/fd/987", "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(open(c.target, error)) << c.target;
    EXPECT_EQ(error, c.cause) << c.target;
  }
  EXPECT_EQ(entries(), 2u);
}

TEST_P(OutputFileTest, APipeNamedAsTheTargetIsWrittenStraight) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  const int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  {
    std::unique_ptr<Output> output = open(path("pipe"), error);
    ASSERT_TRUE(output) << error;
    EXPECT_FALSE(output->replaces_file());
    output->stream() << "through";
    ASSERT_TRUE(output->finish(error)) << error;
  }
  char text[16] = {};
  EXPECT_EQ(::read(reader, text, sizeof text), 7);
  EXPECT_STREQ(text, "through");
  ::close(reader);
  EXPECT_EQ(entries(), 1u);  // the pipe, nothing beside it
}

// /dev/stdout and /dev/fd/N are the descriptors, whatever they lead to: a
// redirect into a file gets the output, and the link stays.
TEST_P(OutputFileTest, ANameOfADescriptorWritesToIt) {
  const int fd = ::open(path("redirected").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  options_.standard_output = fd;
  for (const std::string& name : {std::string("/dev/stdout"), "/dev/fd/" + std::to_string(fd),
                                  "/proc/self/fd/" + std::to_string(fd), std::string("-")}) {
    std::string error;
    std::unique_ptr<Output> output = open(name, error);
    ASSERT_TRUE(output) << name << ": " << error;
    EXPECT_FALSE(output->replaces_file());
    output->stream() << name << "\n";
    ASSERT_TRUE(output->finish(error)) << error;
  }
  ::close(fd);
  EXPECT_EQ(read(path("redirected")),
            "/dev/stdout\n/dev/fd/" + std::to_string(fd) + "\n/proc/self/fd/" + std::to_string(fd) + "\n-\n");
  EXPECT_EQ(entries(), 1u);
}

TEST_P(OutputFileTest, ARecordLeavesInOneWrite) {
  std::string error;
  std::unique_ptr<Output> output = open(path("all.jsonl"), error);
  ASSERT_TRUE(output);
  output->stream() << "before\n";
  RecordStream record;
  record.stream << "{\"a\":1}\n";
  ASSERT_TRUE(output->write_record(record.buffer));
  ASSERT_TRUE(output->finish(error));
  EXPECT_EQ(read(path("all.jsonl")), "before\n{\"a\":1}\n");
  EXPECT_EQ(output->bytes_written(), 15u);
}

// Blocks of half the buffer and more go past it to the file, the small
// pieces around them through it: the file holds every piece in the order
// written, and the count of bytes is theirs.
TEST_P(OutputFileTest, PiecesAndBlocksLeaveInTheirOrder) {
  const std::size_t sizes[][3] = {
      {5, 32 * 1024, 7},           // a block after a piece: the piece first
      {0, 64 * 1024 - 3, 0},       // nearly the buffer, as the exporters hand theirs on
      {64 * 1024 - 1, 40000, 1},   // a block after a piece that filled the buffer all but one
      {1, 200000, 32 * 1024 - 1},  // a block beyond the buffer, a piece just below half of it
  };
  for (const auto& piece_sizes : sizes) {
    std::string error;
    std::unique_ptr<Output> output = open(path("pieces.json"), error);
    ASSERT_TRUE(output) << error;
    std::string expected;
    char fill = 'a';
    for (std::size_t size : piece_sizes) {
      const std::string piece(size, fill++);
      output->stream().write(piece.data(), static_cast<std::streamsize>(piece.size()));
      expected += piece;
    }
    ASSERT_TRUE(output->finish(error)) << error;
    EXPECT_TRUE(read(path("pieces.json")) == expected) << piece_sizes[0] << " " << piece_sizes[1];
    EXPECT_EQ(output->bytes_written(), expected.size());
  }
}

// A full disk, as /dev/full is: the write fails and says why.
TEST(DescriptorOutput, AFailedWriteIsReportedWithItsCause) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full here";
  {
    std::unique_ptr<Output> output = Output::descriptor(fd, "standard output");
    output->stream() << std::string(200000, 'x');
    std::string error;
    EXPECT_TRUE(output->failed());
    EXPECT_EQ(output->error_number(), ENOSPC);
    EXPECT_FALSE(output->finish(error));
    EXPECT_EQ(error, "No space left on device");
  }
  ::close(fd);
}

}  // namespace
}  // namespace karvel::batch

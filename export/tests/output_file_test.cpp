/*
 * Exercises Output mostly on real files in a temporary folder, checking both the target's content
 * and the number of entries beside it. A file output is opened, written through its stream and
 * then finished; the tests expect the target to change at finish, and to stay as it was when the
 * output is destroyed without it. A pipe and a plain descriptor are covered too, with the cause
 * text that failures hand back.
 */
#include "export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace karvel::exporter {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string, and
    // afterwards it holds the path of the new folder.
    std::string pattern = (fs::temp_directory_path() / "karvel-export-test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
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

  fs::path folder_;
};

TEST_F(OutputFileTest, AFinishedFileTakesItsNameWithNothingElseLeft) {
  std::string error;
  std::unique_ptr<Output> output = Output::file(path("out.json"), error);
  ASSERT_TRUE(output) << error;
  output->stream() << "{}\n";
  EXPECT_EQ(entries(), 0u);  // nothing has a name while it is written
  ASSERT_TRUE(output->finish(error)) << error;
  EXPECT_EQ(read(path("out.json")), "{}\n");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, AnAbandonedFileLeavesTheTargetAsItWas) {
  std::ofstream(path("out.json")) << "old";
  {
    std::string error;
    std::unique_ptr<Output> output = Output::file(path("out.json"), error);
    ASSERT_TRUE(output) << error;
    output->stream() << "half of the new";
  }  // not finished: a failure part way
  EXPECT_EQ(read(path("out.json")), "old");
  // One entry means that the abandoned text left no temporary file beside the old target.
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, AFinishedFileReplacesTheTarget) {
  std::ofstream(path("out.dxf")) << "old";
  std::string error;
  std::unique_ptr<Output> output = Output::file(path("out.dxf"), error);
  ASSERT_TRUE(output);
  output->stream() << "new";
  ASSERT_TRUE(output->finish(error)) << error;
  EXPECT_EQ(read(path("out.dxf")), "new");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, TheFileTakesTheModeTheUmaskAllows) {
  // The umask belongs to the whole process, so the old one is put back once the file is finished.
  const mode_t old_mask = ::umask(022);
  std::string error;
  std::unique_ptr<Output> output = Output::file(path("out.json"), error);
  ASSERT_TRUE(output);
  ASSERT_TRUE(output->finish(error));
  ::umask(old_mask);
  struct stat info;
  ASSERT_EQ(::stat(path("out.json").c_str(), &info), 0);
  // Masking with 0777 drops the file type bits; 0666 without the 022 of the umask gives 0644.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(OutputFileTest, TargetsThatCannotBeWrittenAreErrors) {
  fs::create_directory(folder_ / "a folder");
  struct Case {
    std::string target;
    const char* cause;
  } cases[] = {
      {path("missing/out.json"), "No such file or directory"},
      {path("a folder"), "Is a directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Output::file(c.target, error)) << c.target;
    EXPECT_EQ(error, c.cause) << c.target;
  }
  // The one entry is the directory made above, so neither refused target left a file behind.
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, APipeNamedAsTheTargetIsWrittenStraight) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // The reader opens first and without blocking, since opening a pipe for reading would otherwise
  // wait for a writer, and this single thread is both.
  const int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  {
    std::unique_ptr<Output> output = Output::file(path("pipe"), error);
    ASSERT_TRUE(output) << error;
    output->stream() << "through";
    ASSERT_TRUE(output->finish(error)) << error;
  }
  // Zero-filled, so the seven bytes read are followed by a terminator for the string comparison.
  char text[16] = {};
  EXPECT_EQ(::read(reader, text, sizeof text), 7);
  EXPECT_STREQ(text, "through");
  ::close(reader);
  EXPECT_EQ(entries(), 1u);  // the pipe, nothing beside it
}

// A full disk, as /dev/full is: the write fails and says why.
TEST(DescriptorOutput, AFailedWriteIsReportedWithItsCause) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full here";
  {
    std::unique_ptr<Output> output = Output::descriptor(fd, "standard output");
    // The failure has to show before finish is called, so the text must be long enough to reach
    // the device while it is still being streamed.
    output->stream() << std::string(200000, 'x');
    std::string error;
    EXPECT_TRUE(output->failed());
    EXPECT_FALSE(output->finish(error));
    EXPECT_EQ(error, "No space left on device");
  }
  ::close(fd);
}

}  // namespace
}  // namespace karvel::exporter

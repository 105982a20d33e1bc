#include "batch/file_bytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace karvel::batch {
namespace {

namespace fs = std::filesystem;

class FileBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "karvel-file-bytes-test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  void file(const std::string& name, const std::string& bytes) { std::ofstream(path(name), std::ios::binary) << bytes; }

  fs::path folder_;
};

// A regular file of the common size is read whole, with the identity and
// size fstat gives, and the same reader reads a smaller file after a
// larger one as exactly its own bytes.
TEST_F(FileBytesTest, ReadsARegularFileWholeWithItsIdentity) {
  FileBytes bytes;
  for (const std::string& text : {std::string(5000, 'a') + "end", std::string("AC1009 short"), std::string(1, '\0')}) {
    file("d.dwg", text);
    ASSERT_TRUE(bytes.open(path("d.dwg"))) << text.size();
    ASSERT_TRUE(bytes.read()) << text.size();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.bytes().data()), bytes.bytes().size()), text);
    struct stat info;
    ASSERT_EQ(::stat(path("d.dwg").c_str(), &info), 0);
    EXPECT_EQ(bytes.device(), info.st_dev);
    EXPECT_EQ(bytes.inode(), info.st_ino);
    EXPECT_EQ(bytes.size(), static_cast<std::int64_t>(info.st_size));
    EXPECT_EQ(bytes.modified(), static_cast<std::int64_t>(info.st_mtime));
  }
}

// What is not read here is left to the library, which says why: no file,
// a folder, an empty file, a file past the bound, and a FIFO (whose open
// must not wait for a writer).
TEST_F(FileBytesTest, LeavesTheUncommonToTheLibrary) {
  file("empty.dwg", "");
  file("large.dwg", std::string(static_cast<std::size_t>(FileBytes::kMostBytes) + 1, 'x'));
  fs::create_directory(path("folder.dwg"));
  ASSERT_EQ(::mkfifo(path("fifo.dwg").c_str(), 0600), 0);
  for (const char* name : {"missing.dwg", "folder.dwg", "empty.dwg", "large.dwg", "fifo.dwg"}) {
    FileBytes bytes;
    EXPECT_FALSE(bytes.open(path(name))) << name;
    EXPECT_FALSE(bytes.read()) << name;
  }
}

// A file that shrinks between its open and its read does not read as
// whole: the library is to read it, and to tell that it shrank.
TEST_F(FileBytesTest, AFileThatShrankIsNotWhole) {
  file("d.dwg", std::string(3000, 'a'));
  FileBytes bytes;
  ASSERT_TRUE(bytes.open(path("d.dwg")));
  ASSERT_EQ(::truncate(path("d.dwg").c_str(), 1000), 0);
  EXPECT_FALSE(bytes.read());
}

}  // namespace
}  // namespace karvel::batch

/*
 * Builds small folder trees and lists on disk and compares the inputs that InputWalk gives for
 * them, in order, with the expected ones. Each test fills InputOptions and runs the fixture's
 * walk(), which opens an InputWalk, calls next() until it returns false and turns each input into
 * a short string. The test of a list that does not open calls open() itself, since walk() expects
 * that to succeed.
 */
#include "batch/inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace karvel::batch {
namespace {

namespace fs = std::filesystem;

class InputWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "karvel-inputs-test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // A folder left without permissions could not be listed for removal, so they are given back
    // first. Tests that made no such folder end up here too, hence the ignored error.
    fs::permissions(folder_ / "tree" / "closed", fs::perms::owner_all, ignored);
    fs::remove_all(folder_);
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  void file(const std::string& name, const std::string& text = "x") {
    fs::create_directories(fs::path(path(name)).parent_path());
    std::ofstream(path(name)) << text;
  }
  // "path|relative" of each input, "!path" for one that stands for a failure.
  std::vector<std::string> walk(const InputOptions& options, int standard_input = -1) {
    InputWalk walk(options, standard_input);
    std::string error;
    EXPECT_TRUE(walk.open(error)) << error;
    std::vector<std::string> got;
    Input input;
    while (walk.next(input)) {
      // Cuts the random temporary folder and the slash after it, so that "<folder>/tree/B.Dwg"
      // compares as "tree/B.Dwg"; a path from elsewhere, such as "-", stays as it is.
      std::string p = input.path.substr(0, folder_.string().size()) == folder_.string()
                          ? input.path.substr(folder_.string().size() + 1)
                          : input.path;
      got.push_back(input.error.empty() ? p + "|" + input.relative : "!" + p);
    }
    return got;
  }

  fs::path folder_;
};

TEST_F(InputWalkTest, AFolderIsWalkedInOrderWithoutFollowingLinksToFolders) {
  file("tree/b/Z.DWG");
  file("tree/a/X.DWG");
  file("tree/a/y.dwg");
  file("tree/a/notes.txt");
  file("tree/B.Dwg");
  file("other/W.DWG");
  fs::create_directory(path("tree/closed"));
  fs::create_directory_symlink(path("other"), path("tree/a/linked folder"));
  // This link leads back to the top of the tree, so a walk that followed it would go round in
  // circles.
  fs::create_directory_symlink(path("tree"), path("tree/b/loop"));
  fs::create_symlink(path("other/W.DWG"), path("tree/a/linked.dwg"));
  // Its name ends like a drawing's, so it shows that the kind of file counts too: it is expected
  // in neither walk.
  ASSERT_EQ(::mkfifo(path("tree/a/fifo.dwg").c_str(), 0600), 0);

  InputOptions drawings;
  drawings.names = {path("tree")};
  drawings.folder_files = FolderFiles::drawings;
  // The order is by byte value, capitals first: "B.Dwg" comes before the folder "a", and "X.DWG"
  // before "linked.dwg". The suffix matches in either case, and W.DWG is reached only through the
  // link to the file.
  EXPECT_EQ(walk(drawings), (std::vector<std::string>{"tree/B.Dwg|B.Dwg", "tree/a/X.DWG|a/X.DWG",
                                                       "tree/a/linked.dwg|a/linked.dwg", "tree/a/y.dwg|a/y.dwg",
                                                       "tree/b/Z.DWG|b/Z.DWG"}));
  InputOptions every = drawings;
  every.folder_files = FolderFiles::every_file;
  EXPECT_EQ(walk(every).size(), 6u);  // notes.txt too

  // A folder that cannot be read stands for its failure, in its place.
  if (::geteuid() != 0) {
    // Root may read the folder whatever its permissions, so the failure can be provoked only as
    // another user.
    fs::permissions(path("tree/closed"), fs::perms::none);
    const std::vector<std::string> got = walk(drawings);
    EXPECT_NE(std::find(got.begin(), got.end(), "!tree/closed"), got.end());
  }
}

TEST_F(InputWalkTest, NamesListsAndStandardInput) {
  file("one.dwg");
  file("two.txt");
  // The empty line must give no input, and the carriage return must not become part of the last
  // name.
  std::ofstream(path("list")) << path("two.txt") << "\n\n" << path("missing.dwg") << "\r\n";
  InputOptions options;
  options.names = {path("one.dwg"), "-"};
  options.list = path("list");
  // A named file is taken whatever its name; a missing one is for the
  // open to report.
  EXPECT_EQ(walk(options), (std::vector<std::string>{"one.dwg|one.dwg", "-|", "two.txt|two.txt",
                                                      "missing.dwg|missing.dwg"}));

  // NUL-separated, from standard input: names may hold line breaks.
  file("a\nb.dwg");
  // The separator is built by count because a literal "\0" would be taken as an empty C string and
  // add nothing.
  const std::string list = path("a\nb.dwg") + std::string(1, '\0') + path("one.dwg") + std::string(1, '\0');
  std::ofstream(path("list0"), std::ios::binary) << list;
  const int fd = ::open(path("list0").c_str(), O_RDONLY | O_CLOEXEC);
  InputOptions nul;
  nul.list = "-";
  nul.nul_separated = true;
  EXPECT_EQ(walk(nul, fd), (std::vector<std::string>{"a\nb.dwg|a\nb.dwg", "one.dwg|one.dwg"}));
  ::close(fd);
}

TEST_F(InputWalkTest, AListThatCannotBeOpenedIsAnError) {
  InputOptions options;
  options.list = path("no list");
  InputWalk walk(options, -1);
  std::string error;
  // The error is the system's reason alone, without the path of the list.
  EXPECT_FALSE(walk.open(error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace karvel::batch

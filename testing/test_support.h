#pragma once
// Helpers shared by the tests: running karvel in-process with its output
// captured, drawings written to a temporary folder, readers on built
// drawings, and the folder of real drawings.
#include <memory>
#include <string>
#include <vector>

#include "reader/reader.h"
#include "driver/command_line.h"
#include "testing/bytes.h"
#include "testing/drawing_builder.h"

namespace karvel::testing {
using namespace karvel::detail;  // the reader's own records, which the helpers build and read

struct RunResult {
  int status = 0;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs karvel with `args` after the program name.
RunResult run_karvel_captured(const std::vector<std::string>& args);
// The same with the drawings' bytes taken from `open_source`.
RunResult run_karvel_captured(const std::vector<std::string>& args, const SourceOpener& open_source);

// The two banner lines that every run prints first on standard error.
extern const char* const kBanner;

// A folder of its own for each test, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `bytes` as file `name` in the folder and returns its path.
  std::string write(const std::string& name, const Bytes& bytes) const;
  std::string write(const std::string& name, const DrawingBuilder& drawing) const {
    return write(name, drawing.build());
  }

 private:
  std::string path_;
};

// A reader with `path` opened and identified, as the driver leaves it
// before the first report. identified is the result of identify_drawing.
struct OpenDrawing {
  std::unique_ptr<Reader> reader;
  int opened = 0;
  int identified = 0;
};
OpenDrawing open_drawing(const std::string& path);

// Runs one report on a built drawing and returns what it printed to
// standard output (and, through err when given, to standard error).
std::string report_text(const DrawingBuilder& drawing, char letter, std::string* err = nullptr);

// The folder of real drawings, or "" when it is not there.
std::string corpus_dir();
// All real drawings under the folder (path relative to it), sorted.
std::vector<std::string> corpus_files();
std::string read_file(const std::string& path);

}  // namespace karvel::testing

// Skips the test, with a message, when the real drawings are not there.
#define KARVEL_REQUIRE_CORPUS()                                                         \
  do {                                                                                  \
    if (::karvel::testing::corpus_dir().empty()) GTEST_SKIP() << "no real drawings at " \
                                                               << KARVEL_CORPUS_DIR;    \
  } while (0)

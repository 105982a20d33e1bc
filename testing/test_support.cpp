/*
 * Runs karvel inside the test process, hands its status and output back as strings, and supplies
 * the files such runs read. A report on a built drawing goes through the whole chain: the drawing
 * is written to a temporary folder, karvel runs on it with both streams sent to temporary files,
 * and these are read back after the run. The working directory changes for that time, which the
 * whole process shares.
 */
#include "testing/test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/command_line.h"

namespace karvel::testing {
namespace fs = std::filesystem;

const char* const kBanner =
    "\nKARVEL is a utility for analyzing AutoCAD drawings \t       Revision: 1.4\n"
    "\nWritten by the karvel authors; it reads drawings and changes nothing.\n";

namespace {

// Takes over f: it is closed here, which also deletes a file made by tmpfile, so the caller must
// not use it again.
std::string slurp(std::FILE* f) {
  std::fflush(f);
  // Writing left the position at the end; without this the first read would find nothing.
  std::rewind(f);
  std::string text;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  std::fclose(f);
  return text;
}

}  // namespace

RunResult run_karvel_captured(const std::vector<std::string>& args) {
  return run_karvel_captured(args, open_file_source);
}

RunResult run_karvel_captured(const std::vector<std::string>& args, const SourceOpener& open_source) {
  std::vector<const char*> argv{"karvel"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  RunResult result;
  result.status = run_karvel(static_cast<int>(argv.size()), argv.data(), out, err, open_source);
  result.out = slurp(out);
  result.err = slurp(err);
  return result;
}

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so the pattern must be writable and holds the real
  // folder name afterwards.
  std::string pattern = (fs::temp_directory_path() / "karvel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const Bytes& bytes) const {
  std::string file = path_ + "/" + name;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return file;
}

OpenDrawing open_drawing(const std::string& path) {
  OpenDrawing d;
  d.reader = std::make_unique<Reader>();
  d.opened = drawing_open(*d.reader, path.c_str(), 16384, 8192, 4096);
  if (d.opened) d.identified = identify_drawing(*d.reader);
  return d;
}

std::string report_text(const DrawingBuilder& drawing, char letter, std::string* err) {
  // Run inside the folder so that the report name is the plain D.DWG.
  TempDir dir;
  dir.write("D.DWG", drawing);
  const fs::path here = fs::current_path();
  fs::current_path(dir.path());
  RunResult r = run_karvel_captured({std::string("-") + letter, "D.DWG"});
  // Goes back before dir is destroyed, so the folder being removed is not the working directory.
  fs::current_path(here);
  // The banner is cut off by length alone; the min keeps substr from throwing when the error text
  // is shorter.
  if (err) *err = r.err.substr(std::min(r.err.size(), std::string(kBanner).size()));
  return r.out;
}

std::string corpus_dir() {
  std::error_code ec;
  if (fs::is_directory(KARVEL_CORPUS_DIR, ec)) return KARVEL_CORPUS_DIR;
  return "";
}

std::vector<std::string> corpus_files() {
  std::vector<std::string> files;
  std::string root = corpus_dir();
  if (root.empty()) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext == ".DWG" || ext == ".dwg") files.push_back(fs::relative(entry.path(), root).string());
  }
  // Directory iteration has no set order, so sorting keeps the list the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace karvel::testing

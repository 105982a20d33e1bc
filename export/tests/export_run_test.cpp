#include "export/export_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace karvel::exporter {
namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(KARVEL_SOURCE_DIR) + "/samples";

// The program run in-process: standard output into a file, standard error
// into another.
class ExportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "karvel-export-run.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  int run(std::vector<std::string> args, int out_fd = -1) {
    args.insert(args.begin(), "karvel-export");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    RunStreams streams;
    streams.out_fd = out_fd >= 0 ? out_fd : ::fileno(out);
    streams.out = out;
    streams.err = err;
    const int status = run_export(static_cast<int>(argv.size()), argv.data(), streams);
    out_ = contents(out);
    err_ = contents(err);
    return status;
  }
  static std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return text;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
  std::string out_, err_;
};

TEST_F(ExportRunTest, OneDrawingGoesToStandardOutput) {
  EXPECT_EQ(run({kSamples + "/R11.DWG"}), 0);
  EXPECT_EQ(err_, "");
  EXPECT_EQ(out_.substr(0, 2), "{\n");
  EXPECT_NE(out_.find("\"version\": \"AC1009\""), std::string::npos);
  EXPECT_EQ(out_.substr(out_.size() - 2), "}\n");

  EXPECT_EQ(run({"-f", "dxf", kSamples + "/R11.DWG"}), 0);
  EXPECT_EQ(out_.substr(0, 16), "  0\nSECTION\n  2\n");
  EXPECT_EQ(out_.substr(out_.size() - 8), "  0\nEOF\n");
}

TEST_F(ExportRunTest, EachDrawingIntoItsOwnFileOfAFolder) {
  const std::string out = path("out");  // made by the run
  EXPECT_EQ(run({"-f", "dxf", "-d", out, kSamples + "/R9.DWG", kSamples + "/R10.DWG"}), 0);
  // One summary for the run.
  EXPECT_EQ(err_.rfind("karvel-export: 2 drawings: 2 written, 0 partial, 0 refused, 0 failed; ", 0), 0u) << err_;
  EXPECT_TRUE(fs::is_regular_file(out + "/R9.dxf"));
  EXPECT_TRUE(fs::is_regular_file(out + "/R10.dxf"));
  EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 2);
}

TEST_F(ExportRunTest, ADrawingThatCannotBeReadIsReportedAndTheRunGoesOn) {
  std::ofstream(path("NOTES.DWG")) << "these are not drawing bytes";
  std::ofstream(path("NEWER.DWG")) << "AC1015 and more that does not matter";
  const std::string out = path("out");
  EXPECT_EQ(run({"-q", "-d", out, path("MISSING.DWG"), path("NOTES.DWG"), path("NEWER.DWG"), kSamples + "/R11.DWG"}),
            1);
  EXPECT_EQ(err_, "karvel-export: " + path("MISSING.DWG") + ": No such file or directory\n" +
                      "karvel-export: " + path("NOTES.DWG") +
                      ": not a drawing: the file does not begin with a version text\n" + "karvel-export: " +
                      path("NEWER.DWG") +
                      ": unknown version: version AC1015 is not one of AC1002, AC1003, AC1004, AC1006, AC1009\n");
  // Only the drawing that could be read has a file.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 1);
  EXPECT_TRUE(fs::is_regular_file(out + "/R11.json"));
}

TEST_F(ExportRunTest, TwoDrawingsOfOneNameDoNotOverwriteEachOther) {
  fs::create_directory(folder_ / "copy");
  fs::copy_file(kSamples + "/R10.DWG", folder_ / "copy" / "R11.DWG");
  EXPECT_EQ(run({"-d", path("out"), kSamples + "/R11.DWG", path("copy/R11.DWG")}), 1);
  EXPECT_NE(err_.find(path("copy/R11.DWG") + ": " + path("out") +
                      "/R11.json is the output of an earlier drawing of this run; not written"),
            std::string::npos)
      << err_;
  EXPECT_NE(read(path("out/R11.json")).find("\"AC1009\""), std::string::npos);
}

TEST_F(ExportRunTest, JsonLinesWritesOneLinePerDrawingInOrder) {
  const std::vector<std::string> names = {"R9", "R10", "R11", "R25", "R26"};
  std::vector<std::string> args = {"-f", "jsonl", "-o", path("all.jsonl")};
  for (const std::string& name : names) args.push_back(kSamples + "/" + name + ".DWG");
  EXPECT_EQ(run(args), 0);
  std::istringstream lines(read(path("all.jsonl")));
  std::string line;
  std::size_t n = 0;
  while (std::getline(lines, line)) {
    ASSERT_LT(n, names.size());
    EXPECT_EQ(line.find("{\"file\":\"" + kSamples + "/" + names[n] + ".DWG\""), 0u) << n;
    ++n;
  }
  EXPECT_EQ(n, names.size());
}

TEST_F(ExportRunTest, AWalkThatStopsEarlyIsReportedAndTheOutputKeepsWhatCameBefore) {
  std::ifstream in(kSamples + "/R11.DWG", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  bytes.resize(2200);  // inside the entity section
  std::ofstream(path("CUT.DWG"), std::ios::binary) << bytes;
  EXPECT_EQ(run({"-o", path("cut.json"), path("CUT.DWG")}), 1);
  EXPECT_NE(err_.find(path("CUT.DWG") + ": entities at 0x898: "), std::string::npos) << err_;
  const std::string json = read(path("cut.json"));
  EXPECT_NE(json.find("\"type\":\"LINE\""), std::string::npos);
  EXPECT_NE(json.find("{\"severity\":\"error\",\"section\":\"entities\",\"offset\":2200"), std::string::npos);
}

TEST_F(ExportRunTest, AFailedWriteIsAFailure) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  // The run's own output failed: status 2.
  EXPECT_EQ(run({kSamples + "/R11.DWG"}, full), 2);
  ::close(full);
  EXPECT_EQ(err_, "karvel-export: standard output: No space left on device\n");
}

TEST_F(ExportRunTest, UsageErrorsHelpAndVersion) {
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(err_.rfind("karvel-export: no drawing given\nusage: karvel-export [-f json|jsonl|dxf|svg|html]", 0), 0u) << err_;
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out_.find("--codepage CP"), std::string::npos);
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out_.substr(0, 14), "karvel-export ");
}

}  // namespace
}  // namespace karvel::exporter

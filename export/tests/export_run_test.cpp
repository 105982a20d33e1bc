/*
 * Runs the whole exporter in-process through run_export and checks its exit status, both standard
 * streams and the files it leaves. The fixture gives each test a temporary folder of its own, and
 * run replaces out_ and err_ on each call, so a test must look at them before it runs again.
 * Status 0 stands for a run with nothing to report, 1 for a drawing refused, cut short or not
 * written, and 2 for a usage error or a failed standard output.
 */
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

#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"

namespace karvel::exporter {
namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(KARVEL_SOURCE_DIR) + "/samples";

// The program run in-process: standard output into a file, standard error
// into another.
class ExportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the six X characters, so it needs a writable string;
    // folder_ is set only once that has worked.
    std::string pattern = (fs::temp_directory_path() / "karvel-export-run.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Without out_fd, standard output is a temporary file that ends up in out_. With one, writes to
  // the descriptor go there instead, and the caller still owns it and closes it.
  int run(std::vector<std::string> args, int out_fd = -1) {
    args.insert(args.begin(), "karvel-export");
    std::vector<const char*> argv;
    // These pointers reach into the strings of args, so args must not change from here until
    // run_export returns.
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
  // Reads a stream from its beginning and closes it, so the caller must not use it again. The
  // rewind is needed because the run's writes, through the descriptor too, leave the shared file
  // position at the end.
  static std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return text;
  }
  // A file that cannot be opened reads as an empty string, so a missing output shows up as a
  // failed comparison in the test.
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
  // The first 16 characters are three lines with their line ends: 4 for the group code, 8 for
  // SECTION and 4 for the next code.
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
  // Exactly two entries: a temporary file left in the folder would fail this as well.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 2);
}

TEST_F(ExportRunTest, ADrawingThatCannotBeReadIsReportedAndTheRunGoesOn) {
  std::ofstream(path("NOTES.DWG")) << "these are not drawing bytes";
  std::ofstream(path("NEWER.DWG")) << "AC1015 and more that does not matter";
  const std::string out = path("out");
  // -q keeps the summary of a run over several drawings out of standard error, so the text can be
  // compared whole. The good drawing comes last, which shows that three failures in a row did not
  // end the run.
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
  // A drawing of another version under the name R11.DWG: both drawings of the run now ask for
  // out/R11.json.
  fs::create_directory(folder_ / "copy");
  fs::copy_file(kSamples + "/R10.DWG", folder_ / "copy" / "R11.DWG");
  EXPECT_EQ(run({"-d", path("out"), kSamples + "/R11.DWG", path("copy/R11.DWG")}), 1);
  EXPECT_NE(err_.find(path("copy/R11.DWG") + ": " + path("out") +
                      "/R11.json is the output of an earlier drawing of this run; not written"),
            std::string::npos)
      << err_;
  // AC1009 is the version of the sample R11.DWG, which came first, so its output is the one still
  // there.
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
    // Stops the test before names[n] would be read past its end; the count after the loop catches
    // the opposite case, too few lines.
    ASSERT_LT(n, names.size());
    // A find that gives 0 means the line begins with this text.
    EXPECT_EQ(line.find("{\"file\":\"" + kSamples + "/" + names[n] + ".DWG\""), 0u) << n;
    ++n;
  }
  EXPECT_EQ(n, names.size());
}

TEST_F(ExportRunTest, AWalkThatStopsEarlyIsReportedAndTheOutputKeepsWhatCameBefore) {
  std::ifstream in(kSamples + "/R11.DWG", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The cut is at byte 2200, which is 0x898 (8 x 256 + 9 x 16 + 8). The message on standard error
  // gives the offset in hexadecimal and the JSON in decimal, so changing this number means
  // changing both forms below.
  bytes.resize(2200);  // inside the entity section
  std::ofstream(path("CUT.DWG"), std::ios::binary) << bytes;
  // The status is 1 although an output was written: it tells a partial export from a complete one.
  EXPECT_EQ(run({"-o", path("cut.json"), path("CUT.DWG")}), 1);
  EXPECT_NE(err_.find(path("CUT.DWG") + ": entities at 0x898: "), std::string::npos) << err_;
  const std::string json = read(path("cut.json"));
  EXPECT_NE(json.find("\"type\":\"LINE\""), std::string::npos);
  EXPECT_NE(json.find("{\"severity\":\"error\",\"section\":\"entities\",\"offset\":2200"), std::string::npos);
  EXPECT_NE(json.find("\"complete\": false"), std::string::npos);

  // As records: the drawing's line, which comes first, and its status line
  // at the end say it is partial; a drawing that cannot be read gives a
  // line with its error.
  EXPECT_EQ(run({"-f", "records", "-o", path("cut.jsonl"), path("CUT.DWG"), path("NONE.DWG")}), 1);
  std::istringstream lines(read(path("cut.jsonl")));
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // At least the line of the cut drawing, one entity, its status line and the line of the missing
  // drawing. The indexing below relies on this.
  ASSERT_GE(all.size(), 4u);
  const std::string file = "\"file\":\"" + path("CUT.DWG") + "\"";
  EXPECT_EQ(all[0].find("{\"record\":\"drawing\"," + file), 0u) << all[0];
  EXPECT_NE(all[0].find("\"complete\":false}"), std::string::npos) << all[0];
  EXPECT_EQ(all[1].find("{\"record\":\"entity\"," + file + ",\"block\":"), 0u) << all[1];
  // The missing drawing adds a single line at the end, so the status line of the cut one is last
  // but one.
  const std::string& status = all[all.size() - 2];
  EXPECT_EQ(status.find("{\"record\":\"status\"," + file), 0u) << status;
  EXPECT_NE(status.find("\"offset\":2200"), std::string::npos) << status;
  EXPECT_NE(status.find("\"complete\":false}"), std::string::npos) << status;
  EXPECT_EQ(all.back(), "{\"record\":\"drawing\",\"file\":\"" + path("NONE.DWG") +
                            "\",\"error\":\"No such file or directory\",\"complete\":false}");
}

#ifdef KARVEL_CAIRO
// The width and height of a PNG, from its header.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& png) {
  // A PNG opens with an 8-byte signature, whose bytes 1 to 3 spell PNG, then 4 bytes of chunk
  // length and 4 of chunk type. Width and height follow at 16 and 20, so 24 bytes are needed;
  // anything else gives 0 by 0.
  if (png.size() < 24 || png.substr(1, 3) != "PNG") return {0, 0};
  const auto word = [&](std::size_t at) {
    std::uint32_t w = 0;
    // The numbers are big-endian: bytes 00 00 04 00 give 4 x 256 = 1024. The cast keeps a byte of
    // 0x80 or more from being sign-extended over the bytes already gathered.
    for (std::size_t i = 0; i < 4; ++i) w = w << 8 | static_cast<unsigned char>(png[at + i]);
    return w;
  };
  return {word(16), word(20)};
}

TEST_F(ExportRunTest, PngSizes) {
  // A 0 in width or height means that side is not checked by value. With 300 by 10 the height is
  // the side that binds, and the width has to follow from the drawing's aspect.
  struct Case {
    std::vector<std::string> options;
    std::uint32_t width, height;
  } cases[] = {
      {{}, 1024, 0}, {{"--width", "256"}, 256, 0}, {{"--height=100"}, 0, 100}, {{"--width", "300", "--height", "10"}, 0, 10},
  };
  std::uint32_t aspect_width = 0, aspect_height = 0;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-f", "png", "-o", path("R11.png")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(kSamples + "/R11.DWG");
    ASSERT_EQ(run(args), 0) << err_;
    const auto [w, h] = png_size(read(path("R11.png")));
    if (c.width) {
      EXPECT_EQ(w, c.width);
    }
    if (c.height) {
      EXPECT_EQ(h, c.height);
    }
    // The first case, at the default width, sets the aspect that the later sizes are held to.
    if (!aspect_width) aspect_width = w, aspect_height = h;
    // The drawing's aspect, kept to a pixel.
    EXPECT_NEAR(static_cast<double>(h) / w, static_cast<double>(aspect_height) / aspect_width, 1.0 / std::min(w, h));
  }
}

TEST_F(ExportRunTest, ADamagedDrawingGivesAPictureOfWhatWasReadAndStatusOne) {
  std::ifstream in(kSamples + "/R11.DWG", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  bytes.resize(2200);  // inside the entity section
  std::ofstream(path("CUT.DWG"), std::ios::binary) << bytes;
  for (const char* format : {"png", "pdf"}) {
    const std::string target = path(std::string("cut.") + format);
    EXPECT_EQ(run({"-f", format, "-o", target, path("CUT.DWG")}), 1) << format;
    EXPECT_NE(err_.find("(the walk stopped there; the output holds what came before)"), std::string::npos) << err_;
    const std::string picture = read(target);
    if (std::string(format) == "png") {
      // The default width holds for a partial drawing too, and IEND, the closing chunk of a PNG,
      // shows that the file was finished properly.
      EXPECT_EQ(png_size(picture).first, 1024u);
      EXPECT_NE(picture.find("IEND"), std::string::npos);
    } else {
      // A PDF begins with %PDF- and ends with the %%EOF marker, so both ends of the document are
      // there.
      EXPECT_EQ(picture.substr(0, 5), "%PDF-");
      EXPECT_EQ(picture.substr(picture.size() - 6), "%%EOF\n");
    }
  }
}
#endif

TEST_F(ExportRunTest, APictureThatPassesItsBoundIsNotWritten) {
  std::vector<std::string> formats = {"svg", "html"};
#ifdef KARVEL_CAIRO
  formats.insert(formats.end(), {"png", "pdf"});
#endif
  for (const std::string& format : formats) {
    const std::string target = path("R11." + format);
    // Text already at the target, so the check can tell an output left alone from one that was
    // emptied or replaced.
    std::ofstream(target) << "kept";
    EXPECT_EQ(run({"-f", format, "--max-output", "200", "-o", target, kSamples + "/R11.DWG"}), 1) << format;
    EXPECT_EQ(err_, "karvel-export: " + kSamples +
                        "/R11.DWG: the picture would pass its bound of 200 bytes (--max-output sets it); not written\n")
        << format;
    EXPECT_EQ(read(target), "kept") << format;
    // Into a folder: no file at all.
    EXPECT_EQ(run({"-f", format, "--max-output=200", "-d", path("out"), kSamples + "/R11.DWG"}), 1) << format;
    EXPECT_FALSE(fs::exists(path("out/R11." + format))) << format;
    // is_empty throws if the folder is not there, so this also needs the run to have made it, and
    // it would notice a leftover under some other name.
    EXPECT_TRUE(fs::is_empty(path("out"))) << format;
    // To standard output, a stream: what went out cannot be taken back, and
    // the message does not claim it was not written.
    EXPECT_EQ(run({"-f", format, "--max-output", "200", kSamples + "/R11.DWG"}), 1) << format;
    EXPECT_EQ(err_, "karvel-export: " + kSamples +
                        "/R11.DWG: the picture would pass its bound of 200 bytes (--max-output sets it); cut short "
                        "there (what went out before it is not taken back)\n")
        << format;
    // The bound limits what goes out and not just what is reported: the stream may hold less than
    // 200 bytes but not more.
    EXPECT_LE(out_.size(), 200u) << format;
    // Within the bound it is written.
    EXPECT_EQ(run({"-f", format, "--max-output", "1M", "-o", target, kSamples + "/R11.DWG"}), 0) << err_;
    EXPECT_NE(read(target), "kept") << format;
  }
}

TEST_F(ExportRunTest, AnArrayOfBillionsOfCellsStopsAtTheDefaultBound) {
  // 5 KB that ask for 65535 x 65535 circles.
  constexpr std::int16_t v = 4;
  testing::DrawingBuilder d(v);
  d.add_record(testing::kLayerTable, testing::layer_record(v, "0", 7, 0));
  // The position is taken before the block's records are added, so that the block table entry made
  // below points at the block's beginning.
  const std::uint32_t at = d.block_position();
  d.add_block_entity(testing::block_begin_record(v, {0, 0}));
  d.add_block_entity(testing::EntityBytes(v, 3).xy(0, 0).f64(0.5));
  d.add_block_entity(testing::block_end_record(v));
  d.add_record(testing::kBlockTable, testing::block_record(v, "DOT", at));
  // 65535 x 65535 is 4294836225 cells, so the run can only end in reasonable time by stopping at
  // the bound, not by drawing them all and measuring afterwards.
  d.add_entity(
      testing::EntityBytes(v, 14).options(0x10 | 0x20 | 0x40 | 0x80).u16(0).xy(0, 0).u16(65535).u16(65535).f64(2).f64(2));
  ASSERT_TRUE(d.write_to(path("ARRAY.DWG")));
  EXPECT_EQ(run({"-f", "svg", "-o", path("array.svg"), path("ARRAY.DWG")}), 1);
  // The default bound grows with the input: 64 MiB plus 32 bytes for each byte of the drawing. A
  // file of 5000 bytes would get 67108864 + 160000 = 67268864.
  const std::uint64_t bound = (64u << 20) + 32 * fs::file_size(path("ARRAY.DWG"));
  EXPECT_NE(err_.find("the picture would pass its bound of " + std::to_string(bound) + " bytes"), std::string::npos)
      << err_;
  EXPECT_FALSE(fs::exists(path("array.svg")));
}

TEST_F(ExportRunTest, AFailedWriteIsAFailure) {
  // On Linux a write to /dev/full fails with "no space left", which gives a full disk without
  // filling one.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  // The run's own output failed: status 2.
  EXPECT_EQ(run({kSamples + "/R11.DWG"}, full), 2);
  ::close(full);
  // The message names standard output and not the drawing, which was not at fault.
  EXPECT_EQ(err_, "karvel-export: standard output: No space left on device\n");
}

TEST_F(ExportRunTest, UsageErrorsHelpAndVersion) {
  EXPECT_EQ(run({}), 2);
#ifdef KARVEL_CAIRO
  // rfind from position 0 can match only at the very start, so this checks how the text begins and
  // leaves the rest of the usage free to change.
  EXPECT_EQ(err_.rfind("karvel-export: no drawing given\nusage: karvel-export [-f json|jsonl|records|dxf|svg|html|png|pdf]", 0), 0u)
      << err_;
#else
  EXPECT_EQ(err_.rfind("karvel-export: no drawing given\nusage: karvel-export [-f json|jsonl|records|dxf|svg|html]", 0), 0u) << err_;
#endif
  EXPECT_EQ(run({"--help"}), 0);
  // Help that was asked for goes to standard output with status 0, while the usage after an error
  // goes to standard error.
  EXPECT_NE(out_.find("--codepage CP"), std::string::npos);
  EXPECT_EQ(run({"--version"}), 0);
  // Only the 14 characters of the name and its space are compared, so a new version number does
  // not break the test.
  EXPECT_EQ(out_.substr(0, 14), "karvel-export ");
}

}  // namespace
}  // namespace karvel::exporter

/*
 * Runs the whole checker in-process through run_check and compares its exit status, standard
 * output and standard error with the exact text expected. Most tests go through run(), which gives
 * the program two temporary files as its streams and reads both back into an Outcome. Input is
 * either a sample drawing from the source tree or a small file written to a temporary directory,
 * some of them damaged on purpose. Since the reports repeat file names as they were given,
 * expected text is built from the same path strings that are passed as arguments.
 */
#include "check/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <karvel/version.h>

#include "check/finding.h"

#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel::check {
namespace {

struct Outcome {
  int status = 0;
  std::string out, err;
};

// Rewinds first, because the program left the position at the end of what it wrote. It also closes
// the stream, so a caller can read each one only once and must not use it afterwards.
std::string slurp(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) s.append(buffer, n);
  std::fclose(f);
  return s;
}

// The argv entries point into the strings of args, which therefore must stay unchanged until
// run_check returns. The program name takes slot 0, so the first real argument is argv[1].
Outcome run(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"karvel-check"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Outcome r;
  r.status = run_check(static_cast<int>(argv.size()), argv.data(), out, err);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// KARVEL_SOURCE_DIR is set at build time, so the samples are found whatever directory the tests
// start in.
std::string sample(const char* name) { return std::string(KARVEL_SOURCE_DIR) + "/samples/" + name; }

// An AC1006 drawing whose second line names layer 9 of its one layer;
// `line` is that line's offset.
testing::DrawingBuilder bad_layer_drawing(std::int32_t* line = nullptr) {
  testing::DrawingBuilder d(3);
  d.add_record(testing::kLayerTable, testing::layer_record(3, "0", 7, 0));
  d.add_record(testing::kLinetypeTable, testing::linetype_record(3, "CONTINUOUS", "Solid line"));
  d.add_entity(testing::line_record(3, {0, 0, 0}, {1, 0, 0}));
  // Read before the second line is added: the current end of the entities is the offset at which
  // that line will start.
  if (line != nullptr) *line = d.main_position();
  d.add_entity(testing::EntityBytes(3, 1).layer(9).xyz(0, 0, 0).xyz(1, 1, 1));
  return d;
}

// One run over every kind of file: it goes on past each bad one, and
// says of each what it is.
TEST(CommandLine, ReportsEveryDrawingInOrderAndGoesOnPastBadOnes) {
  testing::TempDir dir;
  std::int32_t line = 0;
  const std::string bad = dir.write("BAD.DWG", bad_layer_drawing(&line));
  // The call above fills in `line` while it builds the drawing, so the offset can be turned to
  // text only after it.
  const std::string at = check::hex(line);
  // A well-formed version text of a release the checker does not read gives unsupported, whereas
  // NOTES.TXT, with no version text at all, gives not-a-drawing.
  const std::string newer = dir.write("NEW.DWG", testing::Bytes{'A', 'C', '1', '0', '1', '2', 0, 0, 0, 0});
  const std::string text = dir.write("NOTES.TXT", testing::Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  const std::string missing = dir.path() + "/MISSING.DWG";
  const Outcome r = run({sample("R11.DWG"), bad, missing, newer, text, sample("R9.DWG")});
  EXPECT_EQ(r.status, kNotAllValid);
  // One summary for the run, on standard error.
  EXPECT_EQ(r.err.rfind("karvel-check: 6 drawings: 2 valid, 1 damaged, 1 unreadable, 1 unsupported, 1 not-a-drawing; ",
                        0),
            0u)
      << r.err;
  // A single line break shows that the findings of the four bad files stay out of standard error
  // and only the summary goes there.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  // The salvaged count is 2 entities, so the line with the bad layer index is still counted along
  // with the sound one.
  EXPECT_EQ(r.out, sample("R11.DWG") + ": valid (AC1009, fmt/32)\n" +
                       bad + ": damaged (AC1006, fmt/31)\n"
                       "  error KC401: entities at " + at + ": LINE at " + at + ": layer index 9 of 1 layers "
                       "(expected an index below 1, found 9)\n"
                       "  salvaged: 2 entities, 2 table records, 0 blocks\n" +
                       missing + ": unreadable\n"
                       "  error KC101: file: not found: No such file or directory\n" +
                       newer + ": unsupported (AC1012, fmt/33)\n"
                       "  error KC108: file at 0x0: unknown version: version AC1012 is not one of AC1002, AC1003, "
                       "AC1004, AC1006, AC1009\n" +
                       text + ": not-a-drawing\n"
                       "  error KC107: file at 0x0: not a drawing: the file does not begin with a version text\n" +
                       sample("R9.DWG") + ": valid (AC1004, fmt/30)\n");
}

TEST(CommandLine, AllValidIsStatusZeroAndQuietLeavesThemOut) {
  const Outcome all = run({sample("R25.DWG"), sample("R26.DWG")});
  EXPECT_EQ(all.status, kAllValid);
  EXPECT_EQ(all.out, sample("R25.DWG") + ": valid (AC1002, fmt/28)\n" + sample("R26.DWG") + ": valid (AC1003, fmt/29)\n");
  // Quiet changes only what is printed: the status is still 0, and with nothing but valid drawings
  // standard output stays empty.
  const Outcome quiet = run({"-q", sample("R25.DWG"), sample("R26.DWG")});
  EXPECT_EQ(quiet.status, kAllValid);
  EXPECT_EQ(quiet.out, "");
}

TEST(CommandLine, JsonLinesHoldOneObjectPerDrawing) {
  const Outcome r = run({"--jsonl", sample("R10.DWG"), sample("R11.DWG")});
  EXPECT_EQ(r.status, kAllValid);
  const std::string first = r.out.substr(0, r.out.find('\n'));
  // The compared text stops where the modification time begins, because that depends on when the
  // samples were written to disk. rfind with position 0 can match only at the start, so it serves
  // as a prefix test.
  EXPECT_EQ(first.rfind("{\"file\":\"" + sample("R10.DWG") +
                            "\",\"status\":\"valid\",\"identification\":{\"version_text\":\"AC1006\",\"release\":\"10\","
                            "\"registry_id\":\"fmt/31\",\"mime_type\":\"image/vnd.dwg\"},\"file_size\":" +
                            std::to_string(std::filesystem::file_size(sample("R10.DWG"))) + ",\"modified\":\"",
                        0),
            0u)
      << first;
  // Without --checksum the sha256 key is still there, holding null, so every object has the same
  // keys.
  EXPECT_NE(first.find("\",\"sha256\":null,\"findings\":[],\"finding_count\":0,\"salvaged\":{\"entities\":"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find(std::string(",\"program\":\"karvel-check\",\"version\":\"") + KARVEL_VERSION_STRING + "\"}"),
            std::string::npos)
      << first;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
}

// The columns of the identification tools, a line for every file, with
// its checksum on request.
TEST(CommandLine, CsvHoldsALinePerFileWithTheIdentificationColumns) {
  testing::TempDir dir;
  // The comma in the name forces the field into quotes, and the ten bytes of content are the size
  // of 10 expected below.
  const std::string text = dir.write("A,B.TXT", testing::Bytes{'n', 'o', 't', 'e', 's', ' ', 'h', 'e', 'r', 'e'});
  const std::string missing = dir.path() + "/MISSING.DWG";
  const Outcome r = run({"--csv", "--checksum", "sha256", sample("R9.DWG"), text, missing});
  EXPECT_EQ(r.status, kNotAllValid);
  std::vector<std::string> lines;
  // Splits at line breaks and relies on the last line having one too, as csv_line gives it.
  for (std::size_t at = 0; at < r.out.size();) {
    const std::size_t end = r.out.find('\n', at);
    lines.push_back(r.out.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[0], "name,size,modified,status,version,puid,mime,finding_count,first_finding,sha256");
  EXPECT_EQ(lines[1].rfind(sample("R9.DWG") + "," + std::to_string(std::filesystem::file_size(sample("R9.DWG"))) + ",", 0),
            0u);
  // Z ends the UTC time. After the count of 0 come two commas with nothing between them: the
  // first_finding column is empty, and the checksum follows.
  EXPECT_NE(lines[1].find("Z,valid,AC1004,fmt/30,image/vnd.dwg,0,,"), std::string::npos) << lines[1];
  // What follows the last comma is the checksum: 32 bytes of SHA-256 as 64 hexadecimal digits.
  EXPECT_EQ(lines[1].size() - lines[1].rfind(',') - 1, 64u) << lines[1];
  EXPECT_EQ(lines[2].rfind("\"" + text + "\",10,", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find(",not-a-drawing,,,,1,KC107 file at 0x0: not a drawing"), std::string::npos) << lines[2];
  // A file that cannot be opened leaves size, time, version, puid, mime and checksum empty but
  // keeps their commas, so the columns still line up.
  EXPECT_EQ(lines[3], missing + ",,,unreadable,,,,1,KC101 file: not found: No such file or directory,");
  EXPECT_EQ(r.err.rfind("karvel-check: 3 drawings: 1 valid, ", 0), 0u) << r.err;
}

TEST(CommandLine, JsonDocumentCountsEveryDrawingInItsSummary) {
  testing::TempDir dir;
  const std::string bad = dir.write("BAD.DWG", bad_layer_drawing());
  const Outcome r = run({"--json", "-q", sample("R11.DWG"), bad});
  EXPECT_EQ(r.status, kNotAllValid);
  // The array opens with the damaged drawing although R11.DWG came first on the command line: -q
  // leaves valid drawings out of the list.
  EXPECT_EQ(r.out.rfind(std::string("{\"program\":\"karvel-check\",\"version\":\"") + KARVEL_VERSION_STRING +
                            "\",\"drawings\":[\n{\"file\":\"" + bad,
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("\"expected\":\"an index below 1\",\"found\":\"9\""), std::string::npos);
  // The summary still counts the drawing that -q left out, both in valid and in bytes_read, which
  // is the sum of both file sizes.
  EXPECT_EQ(r.out.substr(r.out.find("\n],")),
            "\n],\"summary\":{\"drawings\":2,\"valid\":1,\"damaged\":1,\"unreadable\":0,\"unsupported\":0,"
            "\"not-a-drawing\":0,\"bytes_read\":" +
                std::to_string(std::filesystem::file_size(sample("R11.DWG")) + std::filesystem::file_size(bad)) +
                "}}\n");
}

// An archive must not take a report it never got for one that says all
// is well.
TEST(CommandLine, AReportThatCannotBeWrittenIsAFailure) {
  // On Linux every write to /dev/full fails for lack of space. A short report may sit in the stdio
  // buffer until it is flushed, so run_check has to flush and look at the result before it chooses
  // its status.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* err = std::tmpfile();
  const std::string r11 = sample("R11.DWG");
  const char* argv[] = {"karvel-check", "--json", r11.c_str()};
  EXPECT_EQ(run_check(3, argv, full, err), kRunFailed);
  std::fclose(full);
  // The whole text is compared, so the usual summary line must not follow the write error.
  EXPECT_EQ(slurp(err), "karvel-check: write error: No space left on device\n");
}

TEST(CommandLine, UsageErrorsAreStatusTwo) {
  // A.DWG need not exist: these command lines are refused before any drawing is reported on.
  const std::vector<std::vector<std::string>> cases = {
      {},                                   // no drawing
      {"-q"},                               // options but no drawing
      {"-x", "A.DWG"},                      // unknown option
      {"--json", "--jsonl", "A.DWG"},       // two formats
      {"--jsonl", "--json", "A.DWG"},
      {"--csv", "--json", "A.DWG"},
      {"--checksum", "md5", "A.DWG"},        // no other checksum
      {"A.DWG", "--checksum"},
      {"--codepage", "932", "A.DWG"},        // no other code page
      {"A.DWG", "--codepage"},
  };
  for (const auto& args : cases) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, kUsageError) << ::testing::PrintToString(args);
    // The usage text goes to standard error, so whatever reads the report from standard output
    // gets nothing.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: karvel-check"), std::string::npos);
  }
}

// Names in findings are decoded from the code page of --codepage, in
// the text report and in the JSON alike: a layer named "L" and byte 0xE9,
// whose linetype index names no linetype.
TEST(CommandLine, NamesInFindingsAreDecodedFromTheCodePage) {
  testing::TempDir dir;
  testing::DrawingBuilder d(3);
  // The last argument is the linetype index: 5, where the drawing has one linetype and so only
  // index 0 is valid. The finding this causes is what brings the layer's name into the report.
  d.add_record(testing::kLayerTable, testing::layer_record(3, "L\xE9", 7, 5));
  d.add_record(testing::kLinetypeTable, testing::linetype_record(3, "CONTINUOUS", "Solid line"));
  const std::string path = dir.write("NAMES.DWG", d);
  // The rows also cover the spellings of the option: value as the next argument, after an equals
  // sign, and joined to the short form. The expected names are UTF-8, unescaped in the JSON as
  // well.
  const struct {
    std::vector<std::string> options;
    std::string name;
  } cases[] = {
      {{}, "L\u0398"},                        // 437: capital theta
      {{"--codepage", "1252"}, "L\u00E9"},    // e acute
      {{"--codepage=850"}, "L\u00DA"},        // capital u acute
      {{"-c", "1252"}, "L\u00E9"},
      {{"-c1252", "--jsonl"}, "L\u00E9"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(path);
    const Outcome r = run(args);
    EXPECT_EQ(r.status, kNotAllValid) << r.err;
    EXPECT_NE(r.out.find(c.name), std::string::npos) << ::testing::PrintToString(args) << r.out;
  }
}

TEST(CommandLine, HelpVersionAndTheEndOfOptions) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, kAllValid);
  EXPECT_EQ(help.out.rfind("Usage: karvel-check [--json | --jsonl | --csv] [--checksum sha256] [-q] [-j N]\n", 0), 0u);
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, kAllValid);
  EXPECT_EQ(version.out, std::string("karvel-check ") + KARVEL_VERSION_STRING + "\n");
  // After --, a name that begins with a dash is a drawing.
  const Outcome dashed = run({"--", "-q"});
  // Status 1 rather than 2 shows that -q was taken as a file name; as an option with no drawing it
  // is a usage error. The working directory must not hold a file of that name.
  EXPECT_EQ(dashed.status, kNotAllValid);
  EXPECT_EQ(dashed.out, "-q: unreadable\n  error KC101: file: not found: No such file or directory\n");
}

}  // namespace
}  // namespace karvel::check

namespace karvel::check {
namespace {

// Many drawings at a time in one process give the report of one at a
// time, byte for byte, in every form (and, under ThreadSanitizer, with no
// race between the workers and the thread that hands on).
TEST(CommandLine, JobsGiveTheReportOfOneAtATime) {
  testing::TempDir dir;
  const std::string bad = dir.write("BAD.DWG", bad_layer_drawing());
  std::vector<std::string> drawings;
  // 40 copies of 5 samples make 200 drawings, far more than the 8 jobs, so that drawings can
  // finish in another order than they were given.
  for (int copy = 0; copy < 40; ++copy)
    for (const char* name : {"R9.DWG", "R10.DWG", "R11.DWG", "R25.DWG", "R26.DWG"}) drawings.push_back(sample(name));
  // The damaged and the missing drawing come last; with -q they are the only ones that produce
  // output.
  drawings.push_back(bad);
  drawings.push_back(dir.path() + "/MISSING.DWG");
  for (const char* form : {"--json", "--jsonl", "-q"}) {
    std::vector<std::string> one = {form, "-j", "1"}, many = {form, "-j", "8"};
    one.insert(one.end(), drawings.begin(), drawings.end());
    many.insert(many.end(), drawings.begin(), drawings.end());
    const Outcome a = run(one), b = run(many);
    EXPECT_EQ(a.status, kNotAllValid) << form;
    EXPECT_EQ(b.status, a.status) << form;
    EXPECT_EQ(b.out, a.out) << form;
    // Guards against two empty reports passing as equal.
    EXPECT_GT(a.out.size(), 100u) << form;
  }
}

}  // namespace
}  // namespace karvel::check

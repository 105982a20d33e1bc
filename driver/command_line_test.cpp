/*
 * Checks the option string, the loop over the drawings and the split between the two streams by
 * running whole command lines and comparing status and text with strings built here. The fixture
 * moves the process into a folder with two small drawings, so names are typed without a path and
 * the expected text stays short. Tests add drawings from DrawingBuilder with just the fields they
 * look at. Read faults are made by handing the run a source opener that fails one drawing at a
 * chosen offset.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "testing/entity_bytes.h"
#include "testing/failing_source.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel::testing {
namespace {

const char kUsage[] =
    "\nUsage   : karvel [-option...]  *.dwg \n"
    "\nOptions :"
    "\n               b = Block list"
    "\n               e = Entity summary"
    "\n               h = Header summary"
    "\n               l = Layer list"
    "\n               p = Viewport list"
    "\n               r = AutoCAD drawing version number"
    "\n               s = Shape list"
    "\n               t = CDF report of timer variables"
    "\n               u = UCS list"
    "\n               v = View list"
    "\n               y = Linetype list"
    "\n\nSample call is :  karvel -hvly *.dwg\n\n";

const char kNotice[] =
    "karvel is free to copy and distribute, and comes with no warranty of any kind;"
    "\nthe authors accept no liability for its use or for any damage it may cause.\n";

// Starts with line breaks and ends without one, so repeated messages can be expected as plain
// concatenation.
const char kInvalidSwitch[] = "\n\nInvalid Switch - Type KARVEL with no arguments for help";

std::string version_line(const std::string& name, const char* release) {
  return "\n\n===========================================================================\nDrawing File Name : " +
         name + release;
}

// Each test runs in a folder of its own holding A.DWG (AC1009), B.DWG
// (AC1002) and drawings it writes itself, so report names are short.
class DriverTest : public ::testing::Test {
 protected:
  // The working directory belongs to the whole process, so the old one is saved before the change
  // and put back in TearDown.
  void SetUp() override {
    here_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    dir_.write("a.dwg", DrawingBuilder(4));
    dir_.write("B.DWG", DrawingBuilder(0));
  }
  void TearDown() override { std::filesystem::current_path(here_); }
  TempDir dir_;
  std::filesystem::path here_;
};

TEST_F(DriverTest, ShortCommandLinesPrintTheUsageAndFail) {
  // An option string without a drawing counts as too short, just like no arguments.
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"-hr"}}) {
    RunResult r = run_karvel_captured(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kUsage);
    EXPECT_EQ(r.err, std::string(kBanner) + kNotice);
  }
}

TEST_F(DriverTest, OptionStringSelectsReportsByPositionOneToTen) {
  const std::string r09 = version_line("A.DWG", " \t- Release 11.0 or 12.0 \n");
  struct Case {
    const char* options;
    std::string out;
    int invalid_switches;
  };
  const Case cases[] = {
      {"-r", r09, 0},
      {"-R", r09, 0},                       // letters are case-insensitive
      {"rr", r09, 0},                       // position 0 is never looked at
      {"-rr", r09 + r09, 0},                // repeated letters repeat the report
      {"-rxr", r09 + r09, 1},               // an invalid switch in between
      {"-", "", 0},                         // a dash alone selects nothing
      {"", "", 0},                          // so does an empty string
      {"-xxxxxxxxxr", r09, 9},              // position 10 is the last one used
      {"-xxxxxxxxxxr", "", 10},             // position 11 is ignored silently
      {"-xxxxxxxxxxxxxxxxxxxx", "", 10},
  };
  for (const Case& c : cases) {
    RunResult r = run_karvel_captured({c.options, "a.dwg"});
    // Invalid switches leave the status at 0 and are counted up to position 10: nine x and an r
    // give nine messages and one report.
    EXPECT_EQ(r.status, 0) << c.options;
    EXPECT_EQ(r.out, c.out) << c.options;
    std::string err = kBanner;
    for (int i = 0; i < c.invalid_switches; ++i) err += kInvalidSwitch;
    EXPECT_EQ(r.err, err) << c.options;
  }
}

TEST_F(DriverTest, InvalidSwitchesArePrintedOncePerRecognisedDrawing) {
  // AC1005 is not a recognised version, so this drawing adds no message and three drawings give
  // two.
  dir_.write("BAD.DWG", Bytes{'A', 'C', '1', '0', '0', '5'});
  RunResult r = run_karvel_captured({"-x", "a.dwg", "BAD.DWG", "B.DWG"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, std::string(kBanner) + kInvalidSwitch + kInvalidSwitch);
}

TEST_F(DriverTest, UnrecognisedVersionsAreReportedInPlaceAndTheRunGoesOn) {
  // An unknown number, lower-case letters, a newer version, a cut string and an empty file; unlike
  // the option letters, the version string is matched by case.
  const char* const bad[] = {"AC1005", "ac1009", "AC1010", "AC10", ""};
  for (const char* content : bad) {
    dir_.write("bad.dwg", Bytes(content, content + std::strlen(content)));
    RunResult r = run_karvel_captured({"-r", "a.dwg", "bad.dwg", "B.DWG"});
    EXPECT_EQ(r.status, 0) << content;
    EXPECT_EQ(r.out, version_line("A.DWG", " \t- Release 11.0 or 12.0 \n") +
                         "\nBAD.DWG -- Invalid AutoCAD version, older than 2.5 or newer than Rel. 11\n" +
                         version_line("B.DWG", " \t- Version 2.5 \n"))
        << content;
  }
}

TEST_F(DriverTest, AMissingDrawingEndsTheRunAfterTheReportsBeforeIt) {
  RunResult r = run_karvel_captured({"-r", "a.dwg", "missing.dwg", "B.DWG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, version_line("A.DWG", " \t- Release 11.0 or 12.0 \n") + "Error opening file MISSING.DWG\n");
  EXPECT_EQ(r.err, kBanner);
}

TEST_F(DriverTest, AnUnmatchedPatternStaysOneNameAndCannotBeOpened) {
  RunResult r = run_karvel_captured({"-r", "*.xyz"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error opening file *.XYZ\n");
}

TEST_F(DriverTest, DrawingsAreOpenedAsTypedAndPrintedInUpperCase) {
  // a.dwg exists only in lower case: it opens, and prints as A.DWG. Bytes
  // of 128 and above keep their value.
  RunResult r = run_karvel_captured({"-r", "a.dwg"});
  EXPECT_EQ(r.out, version_line("A.DWG", " \t- Release 11.0 or 12.0 \n"));
  dir_.write("d\xe9.dwg", DrawingBuilder(1));
  r = run_karvel_captured({"-r", "d\xe9.dwg"});
  EXPECT_EQ(r.out, version_line("D\xe9.DWG", " \t- Version 2.6 \n"));
}

TEST_F(DriverTest, LongDrawingNamesArePrintedWhole) {
  const std::string name(120, 'n');
  dir_.write(name, DrawingBuilder(2));
  RunResult r = run_karvel_captured({"-r", name});
  EXPECT_EQ(r.out, version_line(std::string(120, 'N'), " \t- Release 9.0 \n"));
}

TEST_F(DriverTest, EveryVersionGetsItsReleaseText) {
  const char* const releases[] = {" \t- Version 2.5 \n", " \t- Version 2.6 \n", " \t- Release 9.0 \n",
                                  " \t- Release 10.0 \n", " \t- Release 11.0 or 12.0 \n"};
  // `v` is both the builder's version number and the index of its text, so the two orders must
  // agree.
  for (std::int16_t v = 0; v <= 4; ++v) {
    dir_.write("V.DWG", DrawingBuilder(v));
    EXPECT_EQ(run_karvel_captured({"-r", "V.DWG"}).out, version_line("V.DWG", releases[v]));
  }
}

TEST_F(DriverTest, TimerLineHoldsDatesTimesAndTimers) {
  DrawingBuilder d(4);
  // 49512345 ms are 13 h (46800000), 45 min (2700000) and 12.345 s; the update time below is the
  // last millisecond of its day.
  d.vars.create_date = {2448623, 49512345};
  d.vars.update_date = {2448988, 86399999};
  d.vars.edit_time = {0, 3723004};
  // Days count into the hours: 2 days and 1:02:03.004 make 49:02:03.004.
  d.vars.user_timer = {2, 3723004};
  dir_.write("T.DWG", d);
  const std::string line =
      "\"T.DWG\",\"1/1/1992\",\"0013:45:12.345\",\"12/31/1992\",\"0023:59:59.999\",\"0001:02:03.004\","
      "\"0049:02:03.004\"\n";
  EXPECT_EQ(run_karvel_captured({"-tt", "T.DWG"}).out, line + line);

  // Day 0 lies before the range of date_text, whose truncating steps then give century -47 and
  // year -12 in it, hence -4712, and month -3 + 3 = 0 with day -1.
  dir_.write("Z.DWG", DrawingBuilder(0));
  EXPECT_EQ(run_karvel_captured({"-t", "Z.DWG"}).out,
            "\"Z.DWG\",\"0/-1/-4712\",\"0000:00:00.000\",\"0/-1/-4712\",\"0000:00:00.000\",\"0000:00:00.000\","
            "\"0000:00:00.000\"\n");
}

TEST_F(DriverTest, TimersOfManyDaysDoNotOverflow) {
  DrawingBuilder d(3);
  d.vars.edit_time = {INT32_MAX, 0};
  // -86400000 - 1 ms is printed by magnitude behind one sign: 24 h and 0.001 s.
  d.vars.user_timer = {-1, -1};
  dir_.write("T.DWG", d);
  const std::string out = run_karvel_captured({"-t", "T.DWG"}).out;
  // 2147483647 days are 51539607528 hours.
  EXPECT_NE(out.find("\"51539607528:00:00.000\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"-0024:00:00.001\""), std::string::npos) << out;
}

// A read error is no end of the file: the drawing's reports stop after
// the report that met it, the error stream names the file and the cause,
// the run goes on with the next drawing and ends with status 1. BAD.DWG
// cannot be read from the case's offset on.
TEST_F(DriverTest, AReadErrorEndsTheDrawingsReportsAndTheRunFails) {
  DrawingBuilder d(4);
  d.add_record(kLayerTable, layer_record(4, "0", 7, 0));
  d.add_record(kLayerTable, layer_record(4, "WALLS", 1, 0));
  // Enough entities that offset entities + 1000 still lies inside the section.
  for (int i = 0; i < 200; ++i) d.add_entity(EntityBytes(4, 1).xyz(i, 2, 0).xyz(3, 4, 0));
  const Bytes bytes = d.build();
  dir_.write("bad.dwg", bytes);
  // The intact file is opened once to learn where its sections start, so the cases need no fixed
  // offsets.
  const OpenDrawing layout = open_drawing("bad.dwg");
  ASSERT_EQ(layout.identified, 1);
  const std::int64_t entities = layout.reader->slot().directory.entity_start;
  const std::int64_t layers = layout.reader->slot().layer_table.table_start;
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());

  const char kVersionOfBad[] = "Drawing File Name : BAD.DWG";
  // Messages on `err` give the name as typed, while reports print it in upper case.
  const std::string kIO = "\nkarvel: bad.dwg: read error: Input/output error\n";
  struct Case {
    const char* title;
    const char* options;
    std::int64_t fail_from;
    // 0 makes the source end at `fail_from` without an error, as a file that shrank does.
    int error;
    int versions_of_bad;  // version reports of BAD.DWG printed
    std::string message;  // on the error stream, before the next drawing's
    int status;
  };
  // In -rlr with a bad layer table the first r prints, l meets the error and the second r is
  // skipped, so one version report remains. A fault that begins at `size` leaves both version
  // reports and status 0.
  const Case cases[] = {
      {"in the version string", "-r", 2, EIO, 0, kIO, 1},
      {"in the header", "-r", 300, ESPIPE, 0, "\nkarvel: bad.dwg: read error: Illegal seek\n", 1},
      {"in the layer table, met by the first report", "-lr", layers + 40, EIO, 0, kIO, 1},
      {"in the layer table, met by the second report", "-rlr", layers + 40, EIO, 1, kIO, 1},
      {"in the entity section", "-er", entities + 1000, EIO, 0, kIO, 1},
      {"past the end of the file", "-rlr", size, EIO, 2, "", 0},
      {"a file that shrank in the entity section", "-er", entities + 1000, 0, 0,
       "\nkarvel: bad.dwg: read error: the file shrank while it was read\n", 1},
      {"a file that shrank in the layer table", "-rl", layers + 40, 0, 1,
       "\nkarvel: bad.dwg: read error: the file shrank while it was read\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto open_source = [&](const char* path) {
      // Only the bad drawing gets the faulty source; B.DWG is read from disk to show that the run
      // goes on.
      if (std::string(path) != "bad.dwg") return open_file_source(path);
      return OpenedSource{failing_source(bytes, c.fail_from, c.error), 0};
    };
    const RunResult r = run_karvel_captured({c.options, "bad.dwg", "B.DWG"}, open_source);
    EXPECT_EQ(r.status, c.status);
    // The reports of the next drawing come last and whole, on both
    // streams; the one message comes before those on the error stream.
    const RunResult next = run_karvel_captured({c.options, "B.DWG"});
    // The banner is printed once per run, so it is cut from the run of B.DWG alone before the rest
    // joins the expected ending.
    const std::string tail = c.message + next.err.substr(std::string(kBanner).size());
    // Asserted first because the unsigned subtraction below would wrap on a shorter text and
    // substr would throw.
    ASSERT_GE(r.out.size(), next.out.size());
    EXPECT_EQ(r.out.substr(r.out.size() - next.out.size()), next.out);
    ASSERT_GE(r.err.size(), tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
    // A message opens with a newline, so its "karvel:" sits one past the start of the tail; find
    // returns the first match, so an earlier message would fail here.
    EXPECT_EQ(r.err.find("karvel:"), c.message.empty() ? std::string::npos : r.err.size() - tail.size() + 1);
    const std::string of_bad = r.out.substr(0, r.out.size() - next.out.size());
    int versions = 0;
    for (std::size_t at = 0; (at = of_bad.find(kVersionOfBad, at)) != std::string::npos; ++at) ++versions;
    EXPECT_EQ(versions, c.versions_of_bad);
  }
}

}  // namespace
}  // namespace karvel::testing

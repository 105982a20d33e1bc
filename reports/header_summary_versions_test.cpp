// Which lines each version prints: whole reports of built drawings compared
// with the texts in reports/testdata, and the levels and versions whose
// reports differ from those only where their headers do.
#include <gtest/gtest.h>

#include <cstring>

#include "reports/summary_lines_for_tests.h"
#include "testing/test_support.h"

namespace karvel::testing {
namespace {

// A different value in every variable, so that a value printed on the
// wrong line or not read shows up in the report.
void fill_every_variable(HeaderVariables& h) {
  h.insbase = {1.5, 2.5, 3.5};
  h.extmin = {-10.25, -20.5, -1.0};
  h.extmax = {110.75, 220.125, 2.0};
  h.limmin = {-1.0, -2.0};
  h.limmax = {420.0, 297.0};
  h.viewctr = {210.0, 148.5, 0.5};
  h.viewsize = 297.25;
  h.snapunit = {0.5, 0.25};
  h.snapbase = {0.125, 0.0625};
  h.snapang = 0.785398;
  h.snapstyle = 1;
  h.snapisopair = 2;
  h.gridmode = 1;
  h.gridunit = {10.0, 5.0};
  h.orthomode = 1;
  h.regenmode = 0;
  h.fillmode = 0;
  h.qtextmode = 1;
  h.dragmode = 1;
  h.ltscale = 2.75;
  h.textsize = 3.5;
  h.lunits = 4;
  h.luprec = 3;
  h.axismode = 1;
  h.axisunit = {2.0, 4.0};
  h.sketchinc = 0.875;
  h.filletrad = 1.125;
  h.aunits = 3;
  h.auprec = 2;
  h.osmode = 517;
  h.attmode = 2;
  std::strcpy(h.menu_name, "engineering_12");
  std::strcpy(h.menu_name_ext, "_metric");
  h.dimscale = 10.0;
  h.dimasz = 0.25;
  h.dimexo = 0.625;
  h.dimdli = 3.75;
  h.dimexe = 1.375;
  h.dimtp = 0.01;
  h.dimtm = 0.02;
  h.dimtxt = 2.25;
  h.dimcen = -0.09;
  h.dimtsz = 0.18;
  h.dimtol = 1;
  h.dimlim = 0;
  h.dimtih = 0;
  h.dimtoh = 0;
  h.dimse1 = 1;
  h.dimse2 = -128;
  h.dimtad = 1;
  h.limcheck = 1;
  h.elevation = 4.5;
  h.thickness = 0.3;
  h.viewdir = {1.0, 2.0, 3.0};
  h.blipmode = 0;
  h.dimzin = 3;
  h.dimrnd = 0.5;
  h.dimdle = 0.05;
  std::strcpy(h.dimblk, "ARROW2");
  h.coords = 2;
  h.cecolor = 3;
  h.celtype = 5;
  h.create_date = {2448623, 1000};
  h.update_date = {2448624, 2000};
  h.fastzoom = 0;
  h.skpoly = 1;
  h.angbase = 1.570796;
  h.angdir = 1;
  h.pdmode = 34;
  h.pdsize = -5.0;
  h.plinewid = 0.4;

  h.dimalt = 1;
  h.dimaltd = 3;
  h.dimsho = 0;
  std::strcpy(h.dimpost, "mm");
  std::strcpy(h.dimapost, "in");
  h.dimaltf = 0.03937;
  h.dimlfac = 2.0;

  h.splinesegs = 12;
  h.splframe = 1;
  h.attreq = 0;
  h.attdia = 1;
  h.chamfera = 0.5;
  h.chamferb = 0.75;
  h.mirrtext = 1;

  h.ucsorg = {5.0, 6.0, 7.0};
  h.ucsxdir = {0.0, 1.0, 0.0};
  h.ucsydir = {-1.0, 0.0, 0.0};
  h.target = {8.0, 9.0, 10.0};
  h.lenslength = 85.7;
  h.frontz = 11.5;
  h.backz = -12.5;
  h.ucs_flag = 3;
  h.dimtofl = 1;
  std::strcpy(h.dimblk1, "DOT");
  std::strcpy(h.dimblk2, "OPEN");
  h.dimsah = 1;
  h.dimtix = 0;
  h.dimsoxd = 1;
  std::strcpy(h.ucsname, "FRONT");
  h.handling = 1;
  h.surfu = 9;
  h.surfv = 10;
  h.surftype = 8;
  h.surftab1 = 11;
  h.surftab2 = 13;
  h.flatland = 0;
  h.splinetype = 5;
  h.ucsicon = 2;

  h.dimstyle = 2;
  h.dimclrd = 1;
  h.dimclre = 2;
  h.dimclrt = 3;
  h.shadedge = 1;
  h.shadedif = 55;
  h.dimtfac = 0.75;
  h.tilemode = 0;
  h.plimcheck = 1;
  h.cvport = 4;
  h.pextmin = {-1.5, -2.5, 0.0};
  h.pextmax = {1234.5, 0.000123, 1e20};
  h.plimmin = {-0.5, -0.25};
  h.plimmax = {297.0, 210.0};
  h.maxactvp = 48;
  h.dimgap = 0.625;
  h.pelevation = 1.75;
}

DrawingBuilder full_drawing(std::int16_t version, std::uint16_t level) {
  DrawingBuilder drawing(version, level);
  fill_every_variable(drawing.vars);
  return drawing;
}

// The expected texts end with a newline that the report does not print,
// so that they read well in any editor.
std::string expected_report(const char* name) {
  std::string text = read_file(std::string(KARVEL_SOURCE_DIR) + "/reports/testdata/" + name);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Each line's text up to its colon: which lines a report has, whatever
// their values.
std::vector<std::string> labels(const std::string& report) {
  std::vector<std::string> result;
  for (const std::string& line : report_lines(report)) result.push_back(line.substr(0, line.find(':')));
  return result;
}

TEST(HeaderSummaryVersions, WholeReportsOfEachVersion) {
  struct Case {
    std::int16_t version;
    std::uint16_t level;
    const char* expected;
  };
  const Case cases[] = {
      {VER_AC1002, 104, "ac1002_summary.txt"},
      {VER_AC1006, 160, "ac1006_summary.txt"},
      {VER_AC1009, 205, "ac1009_summary.txt"},
  };
  for (const Case& c : cases) {
    const std::string expected = expected_report(c.expected);
    ASSERT_FALSE(expected.empty()) << c.expected;
    EXPECT_EQ(report_text(full_drawing(c.version, c.level), 'h'), expected) << c.expected;
  }
}

TEST(HeaderSummaryVersions, AC1003AndAC1004PrintTheLinesOfAC1002) {
  const std::vector<std::string> ac1002 = labels(report_text(full_drawing(VER_AC1002, 105), 'h'));
  EXPECT_EQ(labels(report_text(full_drawing(VER_AC1003, 122), 'h')), ac1002);
  EXPECT_EQ(labels(report_text(full_drawing(VER_AC1004, 129), 'h')), ac1002);
  EXPECT_EQ(labels(report_text(full_drawing(VER_AC1004, 80), 'h')), ac1002);
}

// The optional parts of an AC1009 header hold nothing that the report
// shows, except mirror text, which drawings below level 81 do not store.
TEST(HeaderSummaryVersions, AC1009LevelsChangeOnlyMirrorText) {
  const std::string full = report_text(full_drawing(VER_AC1009, 205), 'h');
  EXPECT_EQ(report_text(full_drawing(VER_AC1009, 204), 'h'), full);
  EXPECT_EQ(report_text(full_drawing(VER_AC1009, 159), 'h'), full);
  std::string without_mirror_text = full;
  const std::string mirrored = "Mirror Text Setting         : 1 text will be mirrored";
  without_mirror_text.replace(full.find(mirrored), mirrored.size(),
                              "Mirror Text Setting         : 0 text will not be mirrored");
  EXPECT_EQ(report_text(full_drawing(VER_AC1009, 80), 'h'), without_mirror_text);
}

// A drawing's report shows only its own header, never what an earlier
// drawing of the same run held.
TEST(HeaderSummaryVersions, NothingCarriesOverFromTheDrawingBefore) {
  TempDir dir;
  const std::string first = dir.write("A.DWG", full_drawing(VER_AC1009, 205));
  const std::string second = dir.write("B.DWG", DrawingBuilder(VER_AC1002, 104));
  const RunResult alone = run_karvel_captured({"-h", second});
  const RunResult after = run_karvel_captured({"-h", first, second});
  ASSERT_EQ(after.status, 0);
  const std::string tail = after.out.substr(after.out.rfind("\n\n==="));
  EXPECT_EQ(tail, alone.out);
  EXPECT_NE(tail.find("View Direction            X : 0.000000\tY: 0.000000\tZ: 0.000000"), std::string::npos);
}

}  // namespace
}  // namespace karvel::testing

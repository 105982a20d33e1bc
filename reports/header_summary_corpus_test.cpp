// The header summary of the real drawings: every file's report is made,
// and the setting that a folder was made to show is on its line.
#include <gtest/gtest.h>

#include "reports/summary_lines_for_tests.h"
#include "testing/test_support.h"

namespace karvel::testing {
namespace {

// The rule is 76 characters long, a newline and then 75 dashes, and the literal 76 in the closing
// check below has to change with it. The same text follows the path in the heading and also ends
// the whole report, with no newline after it.
const char* const kRule = "\n---------------------------------------------------------------------------";

// Changes ASCII letters only and keeps other bytes as they are, so the result does not depend on
// the locale: "/tmp/a1.dwg" becomes "/TMP/A1.DWG".
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The search restarts one place after each hit, so overlapping matches count too: "aa" in "aaa"
// gives 2. A text without a match gives 0.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Ties down both ends of the output and the one heading between them, so a report that is cut
// short, printed twice or preceded by other text fails.
TEST(HeaderSummaryCorpus, EveryDrawingGetsOneWholeReport) {
  KARVEL_REQUIRE_CORPUS();
  const std::vector<std::string> files = corpus_files();
  // With an empty list the loop would run zero times and the test would pass with nothing checked.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    const std::string path = corpus_dir() + "/" + file;
    const RunResult r = run_karvel_captured({"-h", path});
    // ASSERT leaves the test at the first drawing with a nonzero status, while the EXPECT checks
    // below note a failure and go on to the next drawing.
    ASSERT_EQ(r.status, 0) << file;
    // The comparison is exact, so one extra message beside the banner fails as well.
    EXPECT_EQ(r.err, kBanner) << file;
    const std::string opening = "\n\n===========================================================================\nH E A D E R : " +
                                upper(path) + kRule;
    // compare() clips to the length of the output, so a text shorter than the opening gives a
    // nonzero result instead of throwing.
    EXPECT_EQ(r.out.compare(0, opening.size(), opening), 0) << file;
    // The newlines are part of the search text: the heading counts only on a line of its own after
    // a blank line.
    EXPECT_EQ(count(r.out, "\n\nD I M E N S I O N   V A R I A B L E S\n"), 1u) << file;
    // The size test must come first. For a shorter output, size() - 76 would wrap around as an
    // unsigned number and compare() would throw std::out_of_range.
    EXPECT_TRUE(r.out.size() > 76 && r.out.compare(r.out.size() - 76, 76, kRule) == 0) << file;
    // Every AC1009 drawing stores BYLAYER as 32767.
    EXPECT_EQ(r.out.find("Entity Linetype             : 32767 name"), std::string::npos) << file;
  }
}

TEST(HeaderSummaryCorpus, FoldersShowTheirSettings) {
  KARVEL_REQUIRE_CORPUS();
  struct Case {
    const char* file;
    // A trailing space, as in "DIMALT " and "DIMBLK ", keeps out variables whose names go on, such
    // as DIMBLK1.
    const char* label;
    const char* line;  // nullptr: the variable prints no line
  };
  // Rows are independent: each one runs the program again, so a drawing may appear twice to check
  // two of its settings.
  const Case cases[] = {
      {"AC1003/header/drag/DRAG_OFF.DWG", "Dragmode Setting", "Dragmode Setting            : 0 off"},
      {"AC1003/header/drag/DRAG_ON.DWG", "Dragmode Setting", "Dragmode Setting            : 1 on"},
      {"AC1003/header/drag/DRAG_AUTO.DWG", "Dragmode Setting", "Dragmode Setting            : 2 auto"},
      {"AC1003/header/coordinates/C1.DWG", "Coordinates", "Coordinates Display Setting : 0 static display"},
      {"AC1003/header/coordinates/C2.DWG", "Coordinates", "Coordinates Display Setting : 1 continuous update"},
      {"AC1003/header/coordinates/C3.DWG", "Coordinates", "Coordinates Display Setting : 2 degree<angle format"},
      {"AC1003/header/view_dir/VP2.DWG", "View Direction",
       "View Direction            X : 1.000000\tY: 2.000000\tZ: 3.000000"},
      {"AC1003/header/view_dir/VP4.DWG", "View Direction",
       "View Direction            X : 1.234500\tY: 0.000000\tZ: 1.000000"},
      {"AC1003/header/angle_direction/AD2.DWG", "Angle Direction", "Angle Direction             : 1 clockwise"},
      {"AC1003/header/attributes/A2.DWG", "Attribute Mode", "Attribute Mode              : 0 none"},
      {"AC1003/header/attributes/A3.DWG", "Attribute Mode", "Attribute Mode              : 2 all"},
      {"AC1003/header/blip/B2.DWG", "Blipmode", "Blipmode                    : 0 off"},
      {"AC1003/header/current_color/CC1.DWG", "Entity Color", "Entity Color                : 256 BYLAYER"},
      {"AC1003/header/current_color/CC2.DWG", "Entity Color", "Entity Color                : 0 BYBLOCK"},
      {"AC1003/header/current_color/CC4.DWG", "Entity Color", "Entity Color                : 255 color"},
      {"AC1003/header/current_linetype/CL2.DWG", "Entity Linetype", "Entity Linetype             : 255 name"},
      {"AC1003/header/limits_check/LCH2.DWG", "Limits Checking", "Limits Checking             : 1 enabled"},
      {"AC1003/header/snap_iso_pair/SNAP_ISO_PAIR_TOP.DWG", "Snap Iso", "Snap Iso                    : 1 top"},
      {"AC1003/header/snap_iso_pair/SNAP_ISO_PAIR_RIGHT.DWG", "Snap Iso", "Snap Iso                    : 2 right"},
      {"AC1003/header/menu/MENU3.DWG", "Menu Name", "Menu Name                   : EXAMPLE1"},
      {"AC1003/header/dim_alternate_units/D2.DWG", "DIMALT ", "DIMALT   : 1 alternate units is on"},
      {"AC1003/header/dim_arrowhead_block/DIMBLK3.DWG", "DIMBLK ",
       "DIMBLK   : ABCDEFGHIJKLMNOPQRSTUVWXYZ01234 arrow block name"},
      {"AC1003/header/dim_oblique_stroke_size/D1.DWG", "DIMTSZ", "DIMTSZ   : 0.000000 no dimensioning tick"},
      {"AC1003/header/dim_oblique_stroke_size/D2.DWG", "DIMTSZ", "DIMTSZ   : 1.234500 dimensioning tick size"},
      {"AC1003/header/dim_sho/D2.DWG", "DIMSHO", "DIMSHO   : 1 recompute while dragging image"},
      {"AC1006/header/handseed/HS1.DWG", "Handles", "Handles                     : 1 handles enabled"},
      {"AC1006/header/surftype/ST1.DWG", "Surftype", nullptr},  // stored as 2
      {"AC1006/blank/BLANK.DWG", "Lens Length", "Lens Length                 : 50"},
      {"AC1006/header/dim_arrowhead_block1/DAB12.DWG", "DIMBLK1",
       "DIMBLK1  : ABCDEFGHIJKLMNOPQRSTUVWXYZ01234 first arrow block name"},
      {"AC1006/header/dim_tofl/DIMTOFL1.DWG", "DIMTOFL", "DIMTOFL  : 1 if text outside extensions, force line between"},
      {"AC1009/blank/BLANK.DWG", "Entity Linetype", "Entity Linetype             : 32767 BYLAYER"},
      {"AC1009/blank/BLANK.DWG", "Current Dimension Style", "Current Dimension Style No  : None"},
      {"AC1009/header/tree_depth/TD1.DWG", "Current Dimension Style", "Current Dimension Style No  : 0"},
      {"AC1009/header/tree_depth/TD1.DWG", "Tilemode", "Tilemode               : No Compatibility"},
      {"AC1009/header/menu/MENU1.DWG", "Menu Name",
       "Menu Name                   : C:\\ABCDEFG\\HIJKLMNO\\PQRSTUVW\\XYZABCDE\\FGHIJKLM\\NOPQRS\\ACAD"},
      {"AC1009/header/sketch_type/SP1.DWG", "Sketch Polylines", "Sketch Polylines            : 1 use polylines"},
  };
  for (const Case& c : cases) {
    const RunResult r = run_karvel_captured({"-h", corpus_dir() + "/" + c.file});
    // The whole list is compared below, so a variable that prints its line twice fails too.
    const std::vector<std::string> found = lines_with(r.out, {c.label});
    // The branch is needed because a std::string must not be built from a null pointer. In the
    // second arm found.front() is evaluated only when the expectation fails, which is when the
    // list has an element.
    if (c.line)
      EXPECT_EQ(found, std::vector<std::string>{c.line}) << c.file;
    else
      EXPECT_TRUE(found.empty()) << c.file << ": " << found.front();
  }
}

}  // namespace
}  // namespace karvel::testing

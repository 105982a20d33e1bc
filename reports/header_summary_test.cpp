// The value alternatives of the header summary and its dimension variables:
// for each stored value, the one line it prints or that no line is printed.
#include "reports/header_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "reports/summary_lines_for_tests.h"
#include "testing/test_support.h"

namespace karvel::testing {
namespace {

using Set = std::function<void(HeaderVariables&)>;

// One row of the table: a drawing of the given version is made, one setting is changed in it, and
// the lines that begin with the labels are compared with the expected one.
struct LineCase {
  // Shown when the row fails. The rows share one loop in one test, so this text is what tells them
  // apart.
  const char* what;
  std::int16_t version;
  // Runs on the header variables before the report is made. A value that the version does not
  // store never reaches the report, whatever is set here.
  Set set;
  std::vector<std::string> labels;  // how the variable's lines begin
  const char* line;                 // the line expected, nullptr for none
};

// Used for both ways a real is handled: printed as it is for the angle base, where -kNaN has its
// sign bit flipped and prints as "-nan", and turned into an integer for the lens length, where it
// must give 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// An infinity prints as "inf" or "-inf" where a real is written out, but is clamped to 32767 in
// the lens length.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The labels keep their padding and their colon, so a change in the column layout fails the test
// as surely as a wrong value. Here 0 and 1 have a wording; 2 and -1 must drop the line altogether,
// not print a bare number.
const std::string kAngleDir = "Angle Direction             :";
// AC1003 does not store this one. The row that sets 1 in that version still expects a line, and it
// reads "0 off", so an unstored variable is reported as zero here rather than left out.
const std::string kAttDia = "Attribute Dialog Box        :";
// The values 0, 1 and 2 have a wording, and 3 is the first one above them that prints no line.
const std::string kAttMode = "Attribute Mode              :";
const std::string kAttReq = "Attribute Req               :";
// The test is against zero, so -1 counts as on and is printed with its sign. Compare the blip mode
// below, where the same -1 counts as off.
const std::string kAxis = "Axis Mode                   :";
// Only the value 1 is on. Something else, such as -1, is printed with its own number and the word
// "off", and the line is not dropped.
const std::string kBlip = "Blipmode                    :";
const std::string kCoords = "Coordinates Display Setting :";
// The value -1 stands for no style and prints "None" in place of a number, while 0 is an ordinary
// number and prints as such. In AC1006 there is no line, even with the variable set.
const std::string kDimStyle = "Current Dimension Style No  :";
// The accepted range is 0 to 2. The row with 3 guards against a fallback to one of the three
// wordings.
const std::string kDrag = "Dragmode Setting            :";
// There is no range check: 256 and 0 have names of their own, and numbers outside them, even -1
// and 257, print as "color".
const std::string kColor = "Entity Color                :";
// The meaning of 32767 depends on the version: it is BYLAYER in AC1009 but a plain "name" in
// AC1006. The value 256 is BYLAYER in both, so the AC1009 rule adds a value and does not replace
// the older one.
const std::string kLinetype = "Entity Linetype             :";
// Nonzero means enabled, so -1 prints "-1 enabled".
const std::string kFastzoom = "Fastzoom Setting            :";
// The row with 2 shows that the test is for nonzero and not for exactly 1.
const std::string kFill = "Fill Mode                   :";
// Two separate reasons leave this line out: a value other than 0 and 1, here -1, and a version
// other than AC1006, where even a valid 1 prints nothing.
const std::string kFlatland = "Flatland                    :";
const std::string kGrid = "Grid Mode                   :";
// Unlike the grid mode above, -1 is not taken as on here; it drops the line.
const std::string kHandles = "Handles                     :";
// The real is cut to a 16-bit integer toward zero, so 35.9 prints 35 and -35.9 prints -35. Values
// out of range are clamped before the conversion, which C++ leaves undefined for them: 1e6 gives
// 32767 and -1e300 gives -32768. NaN gives 0.
const std::string kLens = "Lens Length                 :";
// Exactly 1 is enabled; -1 keeps its number and reads "disabled".
const std::string kLimcheck = "Limits Checking             :";
// The name can run on into a second field, the extension, and the length of the first part
// decides. With 13 letters the extension is ignored even when it holds text; with 14 or 15 it is
// appended without a separator.
const std::string kMenu = "Menu Name                   :";
const std::string kMirror = "Mirror Text Setting         :";
const std::string kOrtho = "Ortho Mode Setting          :";
// Prints ON or OFF without the stored number, and the test is for nonzero: -1 gives ON, although
// the same -1 in the limits check above reads "disabled".
const std::string kPlimcheck = "Paperspace Limits Checking  :";
// The number is followed by a space and a percent sign, so 70 prints as "70 %".
const std::string kPercent = "Percent amb. diffuse light  :";
const std::string kQtext = "Quick Text Mode Setting     :";
// Exactly 1 is on. The sketch polylines and the snap style below follow the same rule, each with
// its own wording for -1.
const std::string kRegen = "Regen Mode Setting          :";
const std::string kSkpoly = "Sketch Polylines            :";
const std::string kIso = "Snap Iso                    :";
const std::string kSnapStyle = "Snap Style                  :";
// Nonzero is on here, so -1 gives the long "on" text.
const std::string kSplframe = "Spline Frame                :";
// Prints for 5 and 6 and is silent for 7. It also belongs to AC1006 alone: the valid value 6
// prints nothing in AC1009.
const std::string kSplinetype = "Splinetype                  :";
// The accepted values have a gap: 5, 6 and 8 print, 7 does not. A simple range test from 5 to 8
// would break the row with 7.
const std::string kSurftype = "Surftype                    :";
// Has three wordings, for 0, 1 and 2, and drops the line at 3.
const std::string kUcsIcon = "UCS Icon                    :";
// Stands in for the plain reals of the summary: NaN and infinity are written out as text, sign
// included, and do not suppress the line.
const std::string kAngBase = "Angle Base                  :";
// These extents print in exponent form with one digit after the point: 1234.5 becomes 1.2e+03 and
// -0.000123 becomes -1.2e-04. The axes are set apart by tabs, with a space before each colon.
const std::string kPMax = "Paperspace Max Extents    X :";
// Six fixed decimals here, and no space before the colons of Y and Z, unlike the extents above.
const std::string kViewDir = "View Direction            X :";
// Shade edge prints either a labelled line or one without a colon.
const std::vector<std::string> kShade = {"Shade Edge                  :", "Invalid Shade Edge !"};
// Tile mode prints one of two labels whose colons stand apart.
const std::vector<std::string> kTile = {"Tilemode "};

// The padding and the colon keep DIMALT apart from DIMALTD, whose name begins with the same
// letters. The stored byte is widened with its sign and then printed as an unsigned 16-bit number,
// so 0xFF prints as 65535.
const std::string kDimalt = "DIMALT   :";
// 0x7F is the largest byte without the sign bit and prints unchanged as 127, the counterpart to
// the 65408 that 0x80 gives.
const std::string kDimaltd = "DIMALTD  :";
const std::string kDimblk = "DIMBLK   :";
// The wording follows zero or nonzero, so 0x80 counts as generated and prints as 65536 - 128 =
// 65408.
const std::string kDimlim = "DIMLIM   :";
// The text is printed before its description, so an empty suffix leaves two spaces after the
// colon, and the line is still there.
const std::string kDimpost = "DIMPOST  :";
// Limited to AC1006: the row that sets 1 in AC1009 expects no line.
const std::string kDimsah = "DIMSAH   :";
// Tested for nonzero, so 2 suppresses the extension line just as 1 would.
const std::string kDimse1 = "DIMSE1   :";
// Differs from the other flags here: only 0 and 1 print. Both 2 and 0xFF drop the line, where
// DIMALT would print 65535.
const std::string kDimsho = "DIMSHO   :";
const std::string kDimsoxd = "DIMSOXD  :";
const std::string kDimtad = "DIMTAD   :";
const std::string kDimtih = "DIMTIH   :";
const std::string kDimtix = "DIMTIX   :";
const std::string kDimtofl = "DIMTOFL  :";
const std::string kDimtoh = "DIMTOH   :";
const std::string kDimtol = "DIMTOL   :";
// The wording follows the value and not the printed digits: -1e-300 prints as -0.000000 but is
// still a tick size, while 0.0 and -0.0 are no tick. NaN also belongs with no tick, although a
// plain test for != 0 would put it on the other side.
const std::string kDimtsz = "DIMTSZ   :";
const std::string kDimzin = "DIMZIN   :";

// Makes a new drawing for each row, so no setting carries over from one row to the next. It uses
// EXPECT only, so a failing row does not stop the rows after it.
void check(const LineCase& c) {
  DrawingBuilder drawing(c.version);
  // Must run before the report is made, because the report shows the variables as the drawing
  // holds them at that point.
  c.set(drawing.vars);
  const std::vector<std::string> found = lines_with(report_text(drawing, 'h'), c.labels);
  if (c.line == nullptr) {
    // A null line means that the report must not mention the variable. The message calls
    // found.front() only on failure, when the list is not empty.
    EXPECT_TRUE(found.empty()) << c.what << ": printed \"" << found.front() << "\"";
  } else {
    // Comparing lists and not single strings makes a second line under the same label fail as
    // well.
    EXPECT_EQ(found, std::vector<std::string>{c.line}) << c.what;
  }
}

// Rows sit on the edges of each rule: the accepted values, the first one beyond them, -1 to tell a
// test for nonzero from a test for exactly 1, and a neighbouring version where the variable is
// absent or read differently.
TEST(HeaderSummary, EachStoredValuePrintsItsOneLineOrNone) {
  // The version is part of what a row checks, so changing it can change the expected line: a
  // linetype of 32767 reads "name" under R10 and BYLAYER under R11.
  constexpr std::int16_t R25 = VER_AC1002, R26 = VER_AC1003, R9 = VER_AC1004, R10 = VER_AC1006,
                         R11 = VER_AC1009;
  const LineCase cases[] = {
      {"angdir 1", R25, [](HeaderVariables& h) { h.angdir = 1; }, {kAngleDir},
       "Angle Direction             : 1 clockwise"},
      {"angdir 0", R25, [](HeaderVariables& h) { h.angdir = 0; }, {kAngleDir},
       "Angle Direction             : 0 counterclockwise"},
      {"angdir 2", R25, [](HeaderVariables& h) { h.angdir = 2; }, {kAngleDir}, nullptr},
      {"angdir -1", R11, [](HeaderVariables& h) { h.angdir = -1; }, {kAngleDir}, nullptr},

      {"attdia 1", R9, [](HeaderVariables& h) { h.attdia = 1; }, {kAttDia},
       "Attribute Dialog Box        : 1 on, uses dialog box"},
      {"attdia 0", R9, [](HeaderVariables& h) { h.attdia = 0; }, {kAttDia},
       "Attribute Dialog Box        : 0 off, uses prompts"},
      {"attdia 2", R9, [](HeaderVariables& h) { h.attdia = 2; }, {kAttDia}, nullptr},
      {"attdia not stored before AC1004", R26, [](HeaderVariables& h) { h.attdia = 1; }, {kAttDia},
       "Attribute Dialog Box        : 0 off, uses prompts"},
      {"attmode 0", R25, [](HeaderVariables& h) { h.attmode = 0; }, {kAttMode}, "Attribute Mode              : 0 none"},
      {"attmode 1", R25, [](HeaderVariables& h) { h.attmode = 1; }, {kAttMode},
       "Attribute Mode              : 1 normal"},
      {"attmode 2", R25, [](HeaderVariables& h) { h.attmode = 2; }, {kAttMode}, "Attribute Mode              : 2 all"},
      {"attmode 3", R25, [](HeaderVariables& h) { h.attmode = 3; }, {kAttMode}, nullptr},
      {"attreq 0", R9, [](HeaderVariables& h) { h.attreq = 0; }, {kAttReq},
       "Attribute Req               : 0 insert prompting off"},
      {"attreq 1", R9, [](HeaderVariables& h) { h.attreq = 1; }, {kAttReq},
       "Attribute Req               : 1 insert prompting on"},
      {"attreq -1", R9, [](HeaderVariables& h) { h.attreq = -1; }, {kAttReq}, nullptr},

      {"axis -1 is not 0", R25, [](HeaderVariables& h) { h.axismode = -1; }, {kAxis},
       "Axis Mode                   : -1 axis is on"},
      {"axis 0", R25, [](HeaderVariables& h) { h.axismode = 0; }, {kAxis}, "Axis Mode                   : 0 axis is off"},
      {"blip 1", R25, [](HeaderVariables& h) { h.blipmode = 1; }, {kBlip}, "Blipmode                    : 1 on"},
      {"blip -1", R25, [](HeaderVariables& h) { h.blipmode = -1; }, {kBlip}, "Blipmode                    : -1 off"},

      {"coords 0", R26, [](HeaderVariables& h) { h.coords = 0; }, {kCoords},
       "Coordinates Display Setting : 0 static display"},
      {"coords 1", R26, [](HeaderVariables& h) { h.coords = 1; }, {kCoords},
       "Coordinates Display Setting : 1 continuous update"},
      {"coords 2", R26, [](HeaderVariables& h) { h.coords = 2; }, {kCoords},
       "Coordinates Display Setting : 2 degree<angle format"},
      {"coords 3", R26, [](HeaderVariables& h) { h.coords = 3; }, {kCoords}, nullptr},

      {"dimstyle -1", R11, [](HeaderVariables& h) { h.dimstyle = -1; }, {kDimStyle},
       "Current Dimension Style No  : None"},
      {"dimstyle 0", R11, [](HeaderVariables& h) { h.dimstyle = 0; }, {kDimStyle},
       "Current Dimension Style No  : 0"},
      {"dimstyle only in AC1009", R10, [](HeaderVariables& h) { h.dimstyle = 0; }, {kDimStyle}, nullptr},

      {"drag 0", R25, [](HeaderVariables& h) { h.dragmode = 0; }, {kDrag}, "Dragmode Setting            : 0 off"},
      {"drag 1", R25, [](HeaderVariables& h) { h.dragmode = 1; }, {kDrag}, "Dragmode Setting            : 1 on"},
      {"drag 2", R25, [](HeaderVariables& h) { h.dragmode = 2; }, {kDrag}, "Dragmode Setting            : 2 auto"},
      {"drag 3", R25, [](HeaderVariables& h) { h.dragmode = 3; }, {kDrag}, nullptr},

      {"color 256", R25, [](HeaderVariables& h) { h.cecolor = 256; }, {kColor},
       "Entity Color                : 256 BYLAYER"},
      {"color 0", R25, [](HeaderVariables& h) { h.cecolor = 0; }, {kColor}, "Entity Color                : 0 BYBLOCK"},
      {"color -1", R25, [](HeaderVariables& h) { h.cecolor = -1; }, {kColor}, "Entity Color                : -1 color"},
      {"color 257", R25, [](HeaderVariables& h) { h.cecolor = 257; }, {kColor},
       "Entity Color                : 257 color"},
      {"linetype 256", R10, [](HeaderVariables& h) { h.celtype = 256; }, {kLinetype},
       "Entity Linetype             : 256 BYLAYER"},
      {"linetype 0", R25, [](HeaderVariables& h) { h.celtype = 0; }, {kLinetype},
       "Entity Linetype             : 0 BYBLOCK"},
      {"linetype 300", R25, [](HeaderVariables& h) { h.celtype = 300; }, {kLinetype},
       "Entity Linetype             : 300 name"},
      {"linetype 32767 is BYLAYER in AC1009", R11, [](HeaderVariables& h) { h.celtype = 32767; }, {kLinetype},
       "Entity Linetype             : 32767 BYLAYER"},
      {"linetype 256 in AC1009", R11, [](HeaderVariables& h) { h.celtype = 256; }, {kLinetype},
       "Entity Linetype             : 256 BYLAYER"},
      {"linetype 32767 before AC1009", R10, [](HeaderVariables& h) { h.celtype = 32767; }, {kLinetype},
       "Entity Linetype             : 32767 name"},

      {"fastzoom -1", R25, [](HeaderVariables& h) { h.fastzoom = -1; }, {kFastzoom},
       "Fastzoom Setting            : -1 enabled"},
      {"fastzoom 0", R25, [](HeaderVariables& h) { h.fastzoom = 0; }, {kFastzoom},
       "Fastzoom Setting            : 0 disabled"},
      {"fill 0", R25, [](HeaderVariables& h) { h.fillmode = 0; }, {kFill}, "Fill Mode                   : 0 disabled"},
      {"fill 2", R25, [](HeaderVariables& h) { h.fillmode = 2; }, {kFill}, "Fill Mode                   : 2 enabled"},
      {"flatland 1", R10, [](HeaderVariables& h) { h.flatland = 1; }, {kFlatland},
       "Flatland                    : 1 compatibility mode"},
      {"flatland 0", R10, [](HeaderVariables& h) { h.flatland = 0; }, {kFlatland},
       "Flatland                    : 0 3D mode"},
      {"flatland -1", R10, [](HeaderVariables& h) { h.flatland = -1; }, {kFlatland}, nullptr},
      {"flatland only in AC1006", R11, [](HeaderVariables& h) { h.flatland = 1; }, {kFlatland}, nullptr},
      {"grid 0", R25, [](HeaderVariables& h) { h.gridmode = 0; }, {kGrid},
       "Grid Mode                   : 0 grid is off"},
      {"grid -1", R25, [](HeaderVariables& h) { h.gridmode = -1; }, {kGrid},
       "Grid Mode                   : -1 grid is on"},
      {"handles 1", R10, [](HeaderVariables& h) { h.handling = 1; }, {kHandles},
       "Handles                     : 1 handles enabled"},
      {"handles 0", R10, [](HeaderVariables& h) { h.handling = 0; }, {kHandles},
       "Handles                     : 0 handles disabled"},
      {"handles -1", R10, [](HeaderVariables& h) { h.handling = -1; }, {kHandles}, nullptr},
      {"limcheck 1", R25, [](HeaderVariables& h) { h.limcheck = 1; }, {kLimcheck},
       "Limits Checking             : 1 enabled"},
      {"limcheck -1", R25, [](HeaderVariables& h) { h.limcheck = -1; }, {kLimcheck},
       "Limits Checking             : -1 disabled"},
      {"mirrtext 1", R9, [](HeaderVariables& h) { h.mirrtext = 1; }, {kMirror},
       "Mirror Text Setting         : 1 text will be mirrored"},
      {"mirrtext 0", R9, [](HeaderVariables& h) { h.mirrtext = 0; }, {kMirror},
       "Mirror Text Setting         : 0 text will not be mirrored"},
      {"ortho 1", R25, [](HeaderVariables& h) { h.orthomode = 1; }, {kOrtho}, "Ortho Mode Setting          : 1 on"},
      {"ortho -1", R25, [](HeaderVariables& h) { h.orthomode = -1; }, {kOrtho},
       "Ortho Mode Setting          : -1 off"},
      {"plimcheck 0", R11, [](HeaderVariables& h) { h.plimcheck = 0; }, {kPlimcheck},
       "Paperspace Limits Checking  : OFF"},
      {"plimcheck -1", R11, [](HeaderVariables& h) { h.plimcheck = -1; }, {kPlimcheck},
       "Paperspace Limits Checking  : ON"},
      {"qtext 1", R25, [](HeaderVariables& h) { h.qtextmode = 1; }, {kQtext},
       "Quick Text Mode Setting     : 1 enabled"},
      {"qtext -1", R25, [](HeaderVariables& h) { h.qtextmode = -1; }, {kQtext},
       "Quick Text Mode Setting     : -1 disabled"},
      {"regen 1", R25, [](HeaderVariables& h) { h.regenmode = 1; }, {kRegen}, "Regen Mode Setting          : 1 on"},
      {"regen -1", R25, [](HeaderVariables& h) { h.regenmode = -1; }, {kRegen},
       "Regen Mode Setting          : -1 off"},

      {"shadedge 0", R11, [](HeaderVariables& h) { h.shadedge = 0; }, kShade,
       "Shade Edge                  : Faces shaded, edges not highlighted"},
      {"shadedge 1", R11, [](HeaderVariables& h) { h.shadedge = 1; }, kShade,
       "Shade Edge                  : Faces shaded, edges highlighted"},
      {"shadedge 2", R11, [](HeaderVariables& h) { h.shadedge = 2; }, kShade,
       "Shade Edge                  : Faces not shaded, edges in entity color"},
      {"shadedge 3", R11, [](HeaderVariables& h) { h.shadedge = 3; }, kShade,
       "Shade Edge                  : Faces in entity color, edges in black"},
      {"shadedge 4", R11, [](HeaderVariables& h) { h.shadedge = 4; }, kShade, "Invalid Shade Edge !"},
      {"shadedge -1", R11, [](HeaderVariables& h) { h.shadedge = -1; }, kShade, "Invalid Shade Edge !"},
      {"shadedge only in AC1009", R10, [](HeaderVariables& h) { h.shadedge = 4; }, kShade, nullptr},
      {"percent 70", R11, [](HeaderVariables& h) { h.shadedif = 70; }, {kPercent},
       "Percent amb. diffuse light  : 70 %"},

      {"skpoly 1", R25, [](HeaderVariables& h) { h.skpoly = 1; }, {kSkpoly},
       "Sketch Polylines            : 1 use polylines"},
      {"skpoly -1", R25, [](HeaderVariables& h) { h.skpoly = -1; }, {kSkpoly},
       "Sketch Polylines            : -1 use lines"},
      {"iso 0", R25, [](HeaderVariables& h) { h.snapisopair = 0; }, {kIso}, "Snap Iso                    : 0 left"},
      {"iso 1", R25, [](HeaderVariables& h) { h.snapisopair = 1; }, {kIso}, "Snap Iso                    : 1 top"},
      {"iso 2", R25, [](HeaderVariables& h) { h.snapisopair = 2; }, {kIso}, "Snap Iso                    : 2 right"},
      {"iso 3", R25, [](HeaderVariables& h) { h.snapisopair = 3; }, {kIso}, nullptr},
      {"snap style 1", R25, [](HeaderVariables& h) { h.snapstyle = 1; }, {kSnapStyle},
       "Snap Style                  : 1 isometric"},
      {"snap style -1", R25, [](HeaderVariables& h) { h.snapstyle = -1; }, {kSnapStyle},
       "Snap Style                  : -1 standard"},
      {"splframe -1", R9, [](HeaderVariables& h) { h.splframe = -1; }, {kSplframe},
       "Spline Frame                : -1 on for splines, defining mesh, 3D face edges"},
      {"splframe 0", R9, [](HeaderVariables& h) { h.splframe = 0; }, {kSplframe},
       "Spline Frame                : 0 off for splines, fit surface, no 3D face edges"},

      {"splinetype 5", R10, [](HeaderVariables& h) { h.splinetype = 5; }, {kSplinetype},
       "Splinetype                  : 5 quadratic B-spline"},
      {"splinetype 6", R10, [](HeaderVariables& h) { h.splinetype = 6; }, {kSplinetype},
       "Splinetype                  : 6 cubic B-spline"},
      {"splinetype 7", R10, [](HeaderVariables& h) { h.splinetype = 7; }, {kSplinetype}, nullptr},
      {"splinetype only in AC1006", R11, [](HeaderVariables& h) { h.splinetype = 6; }, {kSplinetype}, nullptr},
      {"surftype 5", R10, [](HeaderVariables& h) { h.surftype = 5; }, {kSurftype},
       "Surftype                    : 5 quadratic B-spline"},
      {"surftype 6", R10, [](HeaderVariables& h) { h.surftype = 6; }, {kSurftype},
       "Surftype                    : 6 cubic B-spline"},
      {"surftype 7", R10, [](HeaderVariables& h) { h.surftype = 7; }, {kSurftype}, nullptr},
      {"surftype 8", R10, [](HeaderVariables& h) { h.surftype = 8; }, {kSurftype},
       "Surftype                    : 8 bezier surface"},

      {"tilemode 1", R11, [](HeaderVariables& h) { h.tilemode = 1; }, kTile,
       "Tilemode                    : Compatibility"},
      {"tilemode 0", R11, [](HeaderVariables& h) { h.tilemode = 0; }, kTile, "Tilemode               : No Compatibility"},
      {"tilemode -1", R11, [](HeaderVariables& h) { h.tilemode = -1; }, kTile,
       "Tilemode               : No Compatibility"},
      {"ucsicon 0", R10, [](HeaderVariables& h) { h.ucsicon = 0; }, {kUcsIcon},
       "UCS Icon                    : 0 icon display disabled"},
      {"ucsicon 1", R10, [](HeaderVariables& h) { h.ucsicon = 1; }, {kUcsIcon},
       "UCS Icon                    : 1 icon display enabled"},
      {"ucsicon 2", R10, [](HeaderVariables& h) { h.ucsicon = 2; }, {kUcsIcon},
       "UCS Icon                    : 2 icon display enabled at UCS origin"},
      {"ucsicon 3", R10, [](HeaderVariables& h) { h.ucsicon = 3; }, {kUcsIcon}, nullptr},

      {"lens 50.0", R10, [](HeaderVariables& h) { h.lenslength = 50.0; }, {kLens}, "Lens Length                 : 50"},
      {"lens 35.9 drops its fraction", R10, [](HeaderVariables& h) { h.lenslength = 35.9; }, {kLens},
       "Lens Length                 : 35"},
      {"lens -35.9", R10, [](HeaderVariables& h) { h.lenslength = -35.9; }, {kLens},
       "Lens Length                 : -35"},
      {"lens 32767.9", R10, [](HeaderVariables& h) { h.lenslength = 32767.9; }, {kLens},
       "Lens Length                 : 32767"},
      {"lens 1e6 clamps", R10, [](HeaderVariables& h) { h.lenslength = 1e6; }, {kLens},
       "Lens Length                 : 32767"},
      {"lens -1e300 clamps", R10, [](HeaderVariables& h) { h.lenslength = -1e300; }, {kLens},
       "Lens Length                 : -32768"},
      {"lens inf clamps", R10, [](HeaderVariables& h) { h.lenslength = kInf; }, {kLens},
       "Lens Length                 : 32767"},
      {"lens nan", R10, [](HeaderVariables& h) { h.lenslength = kNaN; }, {kLens}, "Lens Length                 : 0"},

      {"menu of 13 ignores the extension", R25,
       [](HeaderVariables& h) {
         // Thirteen letters are one short of the length at which the extension is used, so "xyz"
         // must not appear in the output.
         std::strcpy(h.menu_name, "ABCDEFGHIJKLM");
         std::strcpy(h.menu_name_ext, "xyz");
       },
       {kMenu}, "Menu Name                   : ABCDEFGHIJKLM"},
      {"menu of 14 takes the extension", R25,
       [](HeaderVariables& h) {
         // The fourteenth letter is the turning point: the same "xyz" now follows the name
         // directly.
         std::strcpy(h.menu_name, "ABCDEFGHIJKLMN");
         std::strcpy(h.menu_name_ext, "xyz");
       },
       {kMenu}, "Menu Name                   : ABCDEFGHIJKLMNxyz"},
      {"menu of 14 with an empty extension", R25, [](HeaderVariables& h) { std::strcpy(h.menu_name, "ABCDEFGHIJKLMN"); },
       {kMenu}, "Menu Name                   : ABCDEFGHIJKLMN"},
      {"menu of 15 and 45 without NULs", R11,
       [](HeaderVariables& h) {
         // strcpy writes the 15 letters and a NUL, so the array in memory must hold at least 16
         // bytes.
         std::strcpy(h.menu_name, "ABCDEFGHIJKLMNO");
         // These are 45 characters, so the joined menu name is 15 + 45 = 60 long and none of it
         // may be lost.
         std::strcpy(h.menu_name_ext, "0123456789012345678901234567890123456789abcde");
       },
       {kMenu}, "Menu Name                   : ABCDEFGHIJKLMNO0123456789012345678901234567890123456789abcde"},

      {"reals print nan", R25, [](HeaderVariables& h) { h.angbase = kNaN; }, {kAngBase},
       "Angle Base                  : nan"},
      {"reals print -nan", R25, [](HeaderVariables& h) { h.angbase = -kNaN; }, {kAngBase},
       "Angle Base                  : -nan"},
      {"reals print -inf", R25, [](HeaderVariables& h) { h.angbase = -kInf; }, {kAngBase},
       "Angle Base                  : -inf"},
      {"paper space extents in exponent form", R11, [](HeaderVariables& h) { h.pextmax = {1234.5, -0.000123, 1e20}; },
       {kPMax}, "Paperspace Max Extents    X : 1.2e+03\tY : -1.2e-04\tZ : 1.0e+20"},
      {"view direction from the header", R26, [](HeaderVariables& h) { h.viewdir = {1.0, 2.0, 3.0}; }, {kViewDir},
       "View Direction            X : 1.000000\tY: 2.000000\tZ: 3.000000"},

      {"DIMALT 1", R26, [](HeaderVariables& h) { h.dimalt = 1; }, {kDimalt}, "DIMALT   : 1 alternate units is on"},
      {"DIMALT 0xFF", R26, [](HeaderVariables& h) { h.dimalt = -1; }, {kDimalt},
       "DIMALT   : 65535 alternate units is on"},
      {"DIMALT 0", R26, [](HeaderVariables& h) { h.dimalt = 0; }, {kDimalt}, "DIMALT   : 0 alternate units is off"},
      {"DIMALT not stored in AC1002", R25, [](HeaderVariables& h) { h.dimalt = 1; }, {kDimalt},
       "DIMALT   : 0 alternate units is off"},
      {"DIMALTD 0x7F", R26, [](HeaderVariables& h) { h.dimaltd = 127; }, {kDimaltd},
       "DIMALTD  : 127 alternate unit decimal places"},
      {"DIMZIN 0x80", R25, [](HeaderVariables& h) { h.dimzin = -128; }, {kDimzin},
       "DIMZIN   : 65408 zero suppression for feet & inch display"},
      {"DIMLIM 0x80 is not 0", R25, [](HeaderVariables& h) { h.dimlim = -128; }, {kDimlim},
       "DIMLIM   : 65408 dimension limits are generated"},
      {"DIMLIM 0", R25, [](HeaderVariables& h) { h.dimlim = 0; }, {kDimlim},
       "DIMLIM   : 0 dimension limits are not generated"},
      {"DIMSE1 2", R25, [](HeaderVariables& h) { h.dimse1 = 2; }, {kDimse1},
       "DIMSE1   : 2 first extension line is suppressed"},
      {"DIMSHO 0", R26, [](HeaderVariables& h) { h.dimsho = 0; }, {kDimsho}, "DIMSHO   : 0 drag original image"},
      {"DIMSHO 1", R26, [](HeaderVariables& h) { h.dimsho = 1; }, {kDimsho},
       "DIMSHO   : 1 recompute while dragging image"},
      {"DIMSHO 2", R26, [](HeaderVariables& h) { h.dimsho = 2; }, {kDimsho}, nullptr},
      {"DIMSHO 0xFF", R26, [](HeaderVariables& h) { h.dimsho = -1; }, {kDimsho}, nullptr},
      {"DIMTAD 1", R25, [](HeaderVariables& h) { h.dimtad = 1; }, {kDimtad}, "DIMTAD   : 1 text is above dimension line"},
      {"DIMTIH 0", R25, [](HeaderVariables& h) { h.dimtih = 0; }, {kDimtih}, "DIMTIH   : 0 text inside is aligned"},
      {"DIMTOH 0xFF", R25, [](HeaderVariables& h) { h.dimtoh = -1; }, {kDimtoh},
       "DIMTOH   : 65535 text outside is horizontal"},
      {"DIMTOL 1", R25, [](HeaderVariables& h) { h.dimtol = 1; }, {kDimtol},
       "DIMTOL   : 1 dimension tolerances are generated"},
      {"DIMSAH 0x80", R10, [](HeaderVariables& h) { h.dimsah = -128; }, {kDimsah},
       "DIMSAH   : 65408 use separate arrow blocks"},
      {"DIMSAH only in AC1006", R11, [](HeaderVariables& h) { h.dimsah = 1; }, {kDimsah}, nullptr},
      {"DIMSOXD 0", R10, [](HeaderVariables& h) { h.dimsoxd = 0; }, {kDimsoxd},
       "DIMSOXD  : 0 outside extensions are not suppressed"},
      {"DIMTIX 1", R10, [](HeaderVariables& h) { h.dimtix = 1; }, {kDimtix},
       "DIMTIX   : 1 force text inside extensions"},
      {"DIMTOFL 0", R10, [](HeaderVariables& h) { h.dimtofl = 0; }, {kDimtofl},
       "DIMTOFL  : 0 if text outside extensions, do not force line between"},
      {"DIMTSZ 0.18", R25, [](HeaderVariables& h) { h.dimtsz = 0.18; }, {kDimtsz},
       "DIMTSZ   : 0.180000 dimensioning tick size"},
      {"DIMTSZ 0.0", R25, [](HeaderVariables& h) { h.dimtsz = 0.0; }, {kDimtsz},
       "DIMTSZ   : 0.000000 no dimensioning tick"},
      {"DIMTSZ -0.0", R25, [](HeaderVariables& h) { h.dimtsz = -0.0; }, {kDimtsz},
       "DIMTSZ   : -0.000000 no dimensioning tick"},
      {"DIMTSZ nan", R25, [](HeaderVariables& h) { h.dimtsz = kNaN; }, {kDimtsz},
       "DIMTSZ   : nan no dimensioning tick"},
      {"DIMTSZ -1e-300", R25, [](HeaderVariables& h) { h.dimtsz = -1e-300; }, {kDimtsz},
       "DIMTSZ   : -0.000000 dimensioning tick size"},
      {"DIMPOST empty", R26, [](HeaderVariables&) {}, {kDimpost}, "DIMPOST  :  general dimensioning suffix"},
      {"DIMPOST of 16 without NUL", R26, [](HeaderVariables& h) { std::strcpy(h.dimpost, "0123456789abcdef"); },
       {kDimpost}, "DIMPOST  : 0123456789abcdef general dimensioning suffix"},
  };
  for (const LineCase& c : cases) check(c);
}

// A text field without a NUL ends at its field, even when the bytes behind
// it are not NUL.
TEST(HeaderSummary, FullTextFieldsStopAtTheirEnd) {
  // The version fixes the file layout, and the offset poked below is valid for that layout only.
  DrawingBuilder drawing(VER_AC1003);
  std::strcpy(drawing.vars.dimblk, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  // At 15 letters the name is long enough to take the extension, so "ext" must follow the O with
  // no stray byte between them.
  std::strcpy(drawing.vars.menu_name, "ABCDEFGHIJKLMNO");
  std::strcpy(drawing.vars.menu_name_ext, "ext");
  // As a double, 1.1 is 0x3FF199999999999A, and its low byte 0x9A comes first in the file. With
  // 1.0 that byte would be zero and would end an overlong read unnoticed.
  drawing.vars.dimscale = 1.1;  // the first byte behind the menu name is not NUL
  Bytes file = drawing.build();
  // Has to come after build(), as it changes the finished bytes directly. A read past the end of
  // the field would show up as "01234xyzw".
  poke(file, 0x315, Bytes{'x', 'y', 'z', 'w'});  // the four bytes behind DIMBLK
  TempDir dir;
  // The changed bytes exist only in this buffer, so it is written to disk and run through the
  // command line; a report made from the builder would not contain them.
  const RunResult r = run_karvel_captured({"-h", dir.write("D.DWG", file)});
  EXPECT_EQ(lines_with(r.out, {kDimblk}),
            std::vector<std::string>{"DIMBLK   : ABCDEFGHIJKLMNOPQRSTUVWXYZ01234 arrow block name"});
  // Checks both joins at once: the name stops after 15 letters, and the extension stops at its own
  // NUL.
  EXPECT_EQ(lines_with(r.out, {kMenu}), std::vector<std::string>{"Menu Name                   : ABCDEFGHIJKLMNOext"});
}

}  // namespace
}  // namespace karvel::testing

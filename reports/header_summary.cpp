/*
 * Prints the header report: a title, the general drawing variables in three consecutive stretches,
 * a rule, and then the dimension variables block from its own module. The entry point takes the
 * header and the version index from the reader and hands both to each stretch, which writes
 * directly to the output stream. The stretches share no state, so only the order of the calls
 * fixes the order of the report. Equality tests on the version index decide which extra lines an
 * AC1006 or an AC1009 drawing gets. Small helpers handle the values that need joining, clamping or
 * a choice of wording.
 */
#include "reports/header_summary.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "reader/reader.h"
#include "reports/dimension_variables.h"

namespace karvel::detail {
namespace {

// The menu name is stored in two fields; the second one only continues a
// first one that is full (14 or 15 characters).
struct MenuName {
  // Room for both fields at full length, 15 + 45 = 60 characters, and a NUL. The zero fill is what
  // terminates the text, because the copies into it bring no NUL of their own.
  char text[15 + 45 + 1] = {};
};

// The length of a text field's text: up to its first NUL, at most `width`.
std::size_t text_length(const char* field, std::size_t width) {
  // A field filled to its last byte has no NUL, so the search must be bounded by the width; strlen
  // could run on into whatever follows. With a width of 15, "ACAD" gives 4 and a full field gives
  // 15.
  const void* nul = std::memchr(field, '\0', width);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : width;
}

// Builds the name by value from the two fixed-width fields. A first part of 4 characters is the
// whole name and the extension is ignored. A first part of 14 has the extension placed at offset
// 14, over the zero there, so the pieces join without a gap. At the longest, 15 + 45 characters
// fill offsets 0 to 59 and offset 60 stays zero.
MenuName joined_menu_name(const HeaderVariables& h) {
  MenuName name;
  const std::size_t first = text_length(h.menu_name, 15);
  std::memcpy(name.text, h.menu_name, first);
  if (first >= 14) std::memcpy(name.text + first, h.menu_name_ext, text_length(h.menu_name_ext, 45));
  return name;
}

// The lens length is a real but prints as a 16-bit number: the fraction is
// dropped and values beyond 16 bits stick at the limits (converting such a
// real to an integer directly would be undefined).
int lens_length_number(double length) {
  // Not-a-number needs a test of its own: it fails both comparisons below and would otherwise
  // reach the cast, where the conversion is undefined.
  if (std::isnan(length)) return 0;
  if (length >= 32767.0) return 32767;
  if (length <= -32768.0) return -32768;
  // Only values strictly between the limits get here, so the cast is defined. It drops the
  // fraction toward zero: 50.8 gives 50 and -0.5 gives 0.
  return static_cast<int>(length);
}

// Only the word after the number depends on the version; the number prints as stored. So 32767
// reads "32767 BYLAYER" in an AC1009 drawing and "32767 name" in another. For a value that is
// neither BYLAYER nor BYBLOCK the literal word "name" is printed, not the linetype's own name.
void print_entity_linetype(std::FILE* out, std::int16_t celtype, int version) {
  // AC1009 drawings store BYLAYER as 32767 rather than 256.
  const bool bylayer = celtype == 256 || (version == VER_AC1009 && celtype == 32767);
  if (bylayer)
    std::fprintf(out, "\nEntity Linetype             : %d BYLAYER", celtype);
  else if (celtype == 0)
    std::fprintf(out, "\nEntity Linetype             : %d BYBLOCK", celtype);
  else
    std::fprintf(out, "\nEntity Linetype             : %d name", celtype);
}

// The setting appears only as its description, without the number. Any value outside 0 to 3 still
// gives one line, but that line has no label and does not show the value.
void print_shade_edge(std::FILE* out, std::int16_t shadedge) {
  switch (shadedge) {
    case 0: std::fprintf(out, "\nShade Edge                  : Faces shaded, edges not highlighted"); break;
    case 1: std::fprintf(out, "\nShade Edge                  : Faces shaded, edges highlighted"); break;
    case 2: std::fprintf(out, "\nShade Edge                  : Faces not shaded, edges in entity color"); break;
    case 3: std::fprintf(out, "\nShade Edge                  : Faces in entity color, edges in black"); break;
    default: std::fprintf(out, "\nInvalid Shade Edge !"); break;
  }
}

// The lines from Angle Base to Limits 2, in the order printed.
void print_angle_to_limits(std::FILE* out, const HeaderVariables& h, int v) {
  const bool is_ac1006 = v == VER_AC1006, is_ac1009 = v == VER_AC1009;

  std::fprintf(out, "\nAngle Base                  : %f", h.angbase);
  // Two independent tests instead of an if and else: a value other than 0 or 1 prints no line.
  // Attribute Dialog Box and Attribute Req work the same way.
  if (h.angdir == 1) std::fprintf(out, "\nAngle Direction             : %d clockwise", h.angdir);
  if (h.angdir == 0) std::fprintf(out, "\nAngle Direction             : %d counterclockwise", h.angdir);
  if (h.attdia == 1) std::fprintf(out, "\nAttribute Dialog Box        : %d on, uses dialog box", h.attdia);
  if (h.attdia == 0) std::fprintf(out, "\nAttribute Dialog Box        : %d off, uses prompts", h.attdia);
  // With no default case, a mode outside 0 to 2 leaves the line out. Code that reads the report
  // cannot count on this line, nor on the coordinates and dragmode lines below.
  switch (h.attmode) {
    case 0: std::fprintf(out, "\nAttribute Mode              : %d none", h.attmode); break;
    case 1: std::fprintf(out, "\nAttribute Mode              : %d normal", h.attmode); break;
    case 2: std::fprintf(out, "\nAttribute Mode              : %d all", h.attmode); break;
  }
  if (h.attreq == 0) std::fprintf(out, "\nAttribute Req               : %d insert prompting off", h.attreq);
  if (h.attreq == 1) std::fprintf(out, "\nAttribute Req               : %d insert prompting on", h.attreq);
  // On means nonzero here, so -1 reads as on. Blipmode below tests for greater than zero, so -1
  // reads as off there. Using one test for both would change the text for negative values.
  std::fprintf(out, h.axismode != 0 ? "\nAxis Mode                   : %d axis is on"
                                    : "\nAxis Mode                   : %d axis is off",
               h.axismode);
  std::fprintf(out, "\nAxis Unit                 X : %f\tY: %f", h.axisunit.x, h.axisunit.y);
  if (is_ac1006) std::fprintf(out, "\nBack Z                      : %f", h.backz);
  std::fprintf(out, "\nBase                      X : %f\tY: %f\tZ: %f", h.insbase.x, h.insbase.y, h.insbase.z);
  std::fprintf(out, h.blipmode > 0 ? "\nBlipmode                    : %d on" : "\nBlipmode                    : %d off",
               h.blipmode);
  std::fprintf(out, "\nChamfer                   X : %f\t Y: %f", h.chamfera, h.chamferb);
  switch (h.coords) {
    case 0: std::fprintf(out, "\nCoordinates Display Setting : %d static display", h.coords); break;
    case 1: std::fprintf(out, "\nCoordinates Display Setting : %d continuous update", h.coords); break;
    case 2: std::fprintf(out, "\nCoordinates Display Setting : %d degree<angle format", h.coords); break;
  }
  if (is_ac1009) {
    // -1 stands for no current style and is replaced by a word; every other value, 0 included,
    // prints as a number.
    if (h.dimstyle == -1)
      std::fprintf(out, "\nCurrent Dimension Style No  : None");
    else
      std::fprintf(out, "\nCurrent Dimension Style No  : %d", h.dimstyle);
    std::fprintf(out, "\nCurrent Viewport            : %d", h.cvport);
  }
  switch (h.dragmode) {
    case 0: std::fprintf(out, "\nDragmode Setting            : %d off", h.dragmode); break;
    case 1: std::fprintf(out, "\nDragmode Setting            : %d on", h.dragmode); break;
    case 2: std::fprintf(out, "\nDragmode Setting            : %d auto", h.dragmode); break;
  }
  std::fprintf(out, "\nElevation                   : %f", h.elevation);
  // 256 and 0 are tested before the general case, since they mark an inherited color and not a
  // color number. The stored number is printed in all three cases.
  if (h.cecolor == 256)
    std::fprintf(out, "\nEntity Color                : %d BYLAYER", h.cecolor);
  else if (h.cecolor == 0)
    std::fprintf(out, "\nEntity Color                : %d BYBLOCK", h.cecolor);
  else
    std::fprintf(out, "\nEntity Color                : %d color", h.cecolor);
  print_entity_linetype(out, h.celtype, v);
  std::fprintf(out, "\nExtent 1                  X : %f\tY: %f\tZ: %f", h.extmin.x, h.extmin.y, h.extmin.z);
  std::fprintf(out, "\nExtent 2                  X : %f\tY: %f\tZ: %f", h.extmax.x, h.extmax.y, h.extmax.z);
  std::fprintf(out, h.fastzoom != 0 ? "\nFastzoom Setting            : %d enabled"
                                    : "\nFastzoom Setting            : %d disabled",
               h.fastzoom);
  std::fprintf(out, "\nFillet Radius               : %f", h.filletrad);
  std::fprintf(out, h.fillmode != 0 ? "\nFill Mode                   : %d enabled"
                                    : "\nFill Mode                   : %d disabled",
               h.fillmode);
  if (is_ac1006) {
    // A negative value matches neither test and prints no Flatland line. Handles below behaves the
    // same.
    if (h.flatland > 0) std::fprintf(out, "\nFlatland                    : %d compatibility mode", h.flatland);
    if (h.flatland == 0) std::fprintf(out, "\nFlatland                    : %d 3D mode", h.flatland);
    std::fprintf(out, "\nFront Z                     : %f", h.frontz);
  }
  // The test is for zero, so the "off" text comes first and a negative mode reads as on.
  std::fprintf(out, h.gridmode == 0 ? "\nGrid Mode                   : %d grid is off"
                                    : "\nGrid Mode                   : %d grid is on",
               h.gridmode);
  std::fprintf(out, "\nGrid Unit                 X : %f\tY: %f", h.gridunit.x, h.gridunit.y);
  if (is_ac1006) {
    if (h.handling > 0) std::fprintf(out, "\nHandles                     : %d handles enabled", h.handling);
    if (h.handling == 0) std::fprintf(out, "\nHandles                     : %d handles disabled", h.handling);
    // Goes through the clamp because %d needs an int: a length of 50.0 prints as 50, and 100000.0
    // prints as 32767.
    std::fprintf(out, "\nLens Length                 : %d", lens_length_number(h.lenslength));
  }
  // The value reaches the call as an int, and %hd narrows it back to a short before printing.
  std::fprintf(out, h.limcheck > 0 ? "\nLimits Checking             : %hd enabled"
                                   : "\nLimits Checking             : %hd disabled",
               h.limcheck);
  std::fprintf(out, "\nLimits 1                  X : %f\tY: %f", h.limmin.x, h.limmin.y);
  std::fprintf(out, "\nLimits 2                  X : %f\tY: %f", h.limmax.x, h.limmax.y);
}

// The lines from LTSCALE to Snap Unit.
void print_ltscale_to_snap(std::FILE* out, const HeaderVariables& h, int v) {
  // This stretch has no lines that belong to AC1006 alone, so one version flag is enough.
  const bool is_ac1009 = v == VER_AC1009;

  std::fprintf(out, "\nLTSCALE                     : %f", h.ltscale);
  if (is_ac1009) std::fprintf(out, "\nMaximum Active Viewports    : %d", h.maxactvp);
  // The joined name is a temporary that lives until the end of the full statement, so its text
  // stays valid during the call. Keeping the pointer for a later statement would leave it
  // dangling.
  std::fprintf(out, "\nMenu Name                   : %s", joined_menu_name(h).text);
  std::fprintf(out, h.mirrtext > 0 ? "\nMirror Text Setting         : %d text will be mirrored"
                                   : "\nMirror Text Setting         : %d text will not be mirrored",
               h.mirrtext);
  std::fprintf(out, h.orthomode > 0 ? "\nOrtho Mode Setting          : %d on"
                                    : "\nOrtho Mode Setting          : %d off",
               h.orthomode);
  std::fprintf(out, "\nObject Snap Mode Setting    : %hd", h.osmode);
  if (is_ac1009) {
    std::fprintf(out, "\nPaperspace Eleveation       : %f", h.pelevation);
    // One digit after the point in exponent form keeps very large extents short: 1e20 prints as
    // 1.0e+20 and 12345 as 1.2e+04. The maximum comes before the minimum here, the reverse of the
    // model extents and limits in the previous stretch.
    std::fprintf(out, "\nPaperspace Max Extents    X : %3.1e\tY : %3.1e\tZ : %3.1e", h.pextmax.x, h.pextmax.y,
                 h.pextmax.z);
    std::fprintf(out, "\nPaperspace Min Extents    X : %3.1e\tY : %3.1e\tZ : %3.1e", h.pextmin.x, h.pextmin.y,
                 h.pextmin.z);
    // Neither text has a conversion, so no argument follows, and the stored number is not shown.
    // Any nonzero value reads as ON.
    std::fprintf(out, h.plimcheck == 0 ? "\nPaperspace Limits Checking  : OFF" : "\nPaperspace Limits Checking  : ON");
    std::fprintf(out, "\nPaperspace Limits Max     X : %f\tY : %f", h.plimmax.x, h.plimmax.y);
    std::fprintf(out, "\nPaperspace Limits Min     X : %f\tY : %f", h.plimmin.x, h.plimmin.y);
  }
  std::fprintf(out, "\nPoint Display Mode          : %d", h.pdmode);
  std::fprintf(out, "\nPoint Display Size          : %f", h.pdsize);
  std::fprintf(out, "\nPLINE Width                 : %f", h.plinewid);
  std::fprintf(out, h.qtextmode > 0 ? "\nQuick Text Mode Setting     : %d enabled"
                                    : "\nQuick Text Mode Setting     : %d disabled",
               h.qtextmode);
  std::fprintf(out, h.regenmode > 0 ? "\nRegen Mode Setting          : %d on"
                                    : "\nRegen Mode Setting          : %d off",
               h.regenmode);
  if (is_ac1009) {
    print_shade_edge(out, h.shadedge);
    // The label's format ends in a lone percent sign, printed as it stands.
    std::fprintf(out, "\nPercent amb. diffuse light  : %d %%", h.shadedif);
  }
  std::fprintf(out, "\nSketch Increments           : %f", h.sketchinc);
  std::fprintf(out, h.skpoly > 0 ? "\nSketch Polylines            : %d use polylines"
                                 : "\nSketch Polylines            : %d use lines",
               h.skpoly);
  std::fprintf(out, "\nSnap Angle                  : %f", h.snapang);
  std::fprintf(out, "\nSnap Base                 X : %f\tY: %f", h.snapbase.x, h.snapbase.y);
  // Left, top and right are the only values with a line; another value leaves Snap Iso out of the
  // report.
  switch (h.snapisopair) {
    case 0: std::fprintf(out, "\nSnap Iso                    : %d left", h.snapisopair); break;
    case 1: std::fprintf(out, "\nSnap Iso                    : %d top", h.snapisopair); break;
    case 2: std::fprintf(out, "\nSnap Iso                    : %d right", h.snapisopair); break;
  }
  std::fprintf(out, h.snapstyle > 0 ? "\nSnap Style                  : %d isometric"
                                    : "\nSnap Style                  : %d standard",
               h.snapstyle);
  std::fprintf(out, "\nSnap Unit                 X : %f\tY: %f", h.snapunit.x, h.snapunit.y);
}

// The lines from Spline Frame to Viewsize.
void print_spline_to_viewsize(std::FILE* out, const HeaderVariables& h, int v) {
  const bool is_ac1006 = v == VER_AC1006, is_ac1009 = v == VER_AC1009;

  std::fprintf(out, h.splframe != 0 ? "\nSpline Frame                : %d on for splines, defining mesh, 3D face edges"
                                    : "\nSpline Frame                : %d off for splines, fit surface, no 3D face edges",
               h.splframe);
  std::fprintf(out, "\nSpline Segments             : %d", h.splinesegs);
  if (is_ac1006) {
    // Only 5 and 6 have a wording, so another spline type prints no line. Surftype below knows 5,
    // 6 and 8 and skips the rest in the same way.
    if (h.splinetype == 5) std::fprintf(out, "\nSplinetype                  : %d quadratic B-spline", h.splinetype);
    if (h.splinetype == 6) std::fprintf(out, "\nSplinetype                  : %d cubic B-spline", h.splinetype);
    std::fprintf(out, "\nSurftab1                    : %d mesh density M direction, also tabulations", h.surftab1);
    std::fprintf(out, "\nSurftab2                    : %d mesh density N direction", h.surftab2);
    switch (h.surftype) {
      case 5: std::fprintf(out, "\nSurftype                    : %d quadratic B-spline", h.surftype); break;
      case 6: std::fprintf(out, "\nSurftype                    : %d cubic B-spline", h.surftype); break;
      case 8: std::fprintf(out, "\nSurftype                    : %d bezier surface", h.surftype); break;
    }
    std::fprintf(out, "\nSurfu                       : %d surface density M direction", h.surfu);
    std::fprintf(out, "\nSurfv                       : %d surface density N direction", h.surfv);
    std::fprintf(out, "\nTarget                    X : %f\tY: %f\tZ: %f", h.target.x, h.target.y, h.target.z);
  }
  std::fprintf(out, "\nThickness                   : %f", h.thickness);
  std::fprintf(out, "\nText Size                   : %f (unless overridden by text style)", h.textsize);
  if (is_ac1009) {
    // The colon of the second text stands five columns left of the others.
    std::fprintf(out, h.tilemode == 1 ? "\nTilemode                    : Compatibility"
                                      : "\nTilemode               : No Compatibility");
  }
  if (is_ac1006) {
    std::fprintf(out, "\nUCS Flag                    : %d", h.ucs_flag);
    switch (h.ucsicon) {
      case 0: std::fprintf(out, "\nUCS Icon                    : %d icon display disabled", h.ucsicon); break;
      case 1: std::fprintf(out, "\nUCS Icon                    : %d icon display enabled", h.ucsicon); break;
      case 2: std::fprintf(out, "\nUCS Icon                    : %d icon display enabled at UCS origin", h.ucsicon); break;
    }
    // %s prints up to the first NUL, so the name must be terminated within its storage; it does
    // not get the bounded copy that the menu name gets.
    std::fprintf(out, "\nUCS Name                    : %s", h.ucsname);
    std::fprintf(out, "\nUCS Origin                X : %f\tY: %f\tZ: %f", h.ucsorg.x, h.ucsorg.y, h.ucsorg.z);
    std::fprintf(out, "\nUCS X Direction           X : %f\tY: %f\tZ: %f", h.ucsxdir.x, h.ucsxdir.y, h.ucsxdir.z);
    std::fprintf(out, "\nUCS Y Direction           X : %f\tY: %f\tZ: %f", h.ucsydir.x, h.ucsydir.y, h.ucsydir.z);
  }
  // The labels "Units" and "Units Precision" each occur twice, first for angles and then for
  // lengths. Only the words after the number tell them apart, so a search by label alone finds the
  // angular line first.
  std::fprintf(out, "\nUnits                       : %d angular units format", h.aunits);
  std::fprintf(out, "\nUnits Precision             : %d angular units precision", h.auprec);
  std::fprintf(out, "\nUnits                       : %d linear units format", h.lunits);
  std::fprintf(out, "\nUnits Precision             : %d linear units precision", h.luprec);
  std::fprintf(out, "\nView Center               X : %f\tY: %f\tZ: %f", h.viewctr.x, h.viewctr.y, h.viewctr.z);
  // The drawing's own view direction, never a value from a view record.
  std::fprintf(out, "\nView Direction            X : %f\tY: %f\tZ: %f", h.viewdir.x, h.viewdir.y, h.viewdir.z);
  std::fprintf(out, "\nViewsize                    : %f", h.viewsize);
}

}  // namespace

// The reader must already hold the decoded header and its version index, since nothing is loaded
// here. The header is used through a const reference, and the same version index goes to every
// part, so all of them agree on which lines belong to the drawing.
void print_header_summary(Reader& reader, const char* report_name, const ReportOutput& output) {
  std::FILE* out = output.out;
  const HeaderVariables& h = reader.header;
  const int v = reader.slot().version_index;

  std::fprintf(out, "\n\n===========================================================================");
  std::fprintf(out, "\nH E A D E R : %s", report_name);
  std::fprintf(out, "\n---------------------------------------------------------------------------");
  print_angle_to_limits(out, h, v);
  print_ltscale_to_snap(out, h, v);
  print_spline_to_viewsize(out, h, v);
  std::fprintf(out, "\n---------------------------------------------------------------------------");
  // Comes last because this block opens with its own blank line, title and rule and also writes
  // the closing rule of the whole report.
  print_dimension_variables(out, h, v);
}

}  // namespace karvel::detail

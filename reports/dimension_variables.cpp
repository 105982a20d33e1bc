/*
 * Writes the dimensioning half of the header summary as labelled text lines in a fixed order,
 * straight from the decoded header variables to the output stream. A line either prints its value
 * beside a fixed text or lets the value choose between two texts. Flags go through a widening
 * helper first, so that a negative byte prints as a 16-bit unsigned number. Two equality tests on
 * the version index add lines for AC1006 or for AC1009; another version gets just the shared
 * lines. Nothing is kept between calls, and the header is only read.
 */
#include "reports/dimension_variables.h"

#include <cmath>
#include <cstdint>

#include "reader/drawing_slot.h"

namespace karvel::detail {
namespace {

// "%u" of a one-byte flag: the byte is a signed 8-bit number widened to 16
// bits with its sign, so 0x80 prints 65408 and 0xFF prints 65535.
unsigned widened(std::int8_t flag) {
  // The stop at 16 bits decides the number printed. Converted straight to a 32-bit unsigned, -128
  // would print as 4294967168; cut to 16 bits first, it prints as 65408. Values from 0 to 127 come
  // out unchanged.
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(flag));
}

// -0.0 and not-a-number count as "no tick" as well as 0.0 does.
bool has_tick(double dimtsz) { return !std::isnan(dimtsz) && dimtsz != 0.0; }

}  // namespace

// Version-dependent lines stand between the shared ones, so the AC1006 and AC1009 conditions are
// tested again at each place. Gathering them into one block per version would change the order of
// the lines.
void print_dimension_variables(std::FILE* out, const HeaderVariables& h, int v) {
  const bool is_ac1006 = v == VER_AC1006, is_ac1009 = v == VER_AC1009;

  std::fprintf(out, "\n\nD I M E N S I O N   V A R I A B L E S\n");
  std::fprintf(out, "\n---------------------------------------------------------------------------");
  // The condition picks the whole format string, and both strings take the same single %u, so one
  // argument serves either. Any nonzero byte counts as on: -1 prints "65535 alternate units is
  // on".
  std::fprintf(out, h.dimalt != 0 ? "\nDIMALT   : %u alternate units is on" : "\nDIMALT   : %u alternate units is off",
               widened(h.dimalt));
  // A count rather than a flag, yet it is widened in the same way: 2 prints as 2, while a stored
  // -1 would print as 65535.
  std::fprintf(out, "\nDIMALTD  : %u alternate unit decimal places", widened(h.dimaltd));
  std::fprintf(out, "\nDIMALTF  : %f alternate unit scale factor", h.dimaltf);
  std::fprintf(out, "\nDIMAPOST : %s alternate dimensioning suffix", h.dimapost);
  std::fprintf(out, "\nDIMASZ   : %f dimension arrow size", h.dimasz);
  std::fprintf(out, "\nDIMBLK   : %s arrow block name", h.dimblk);
  if (is_ac1006) {
    std::fprintf(out, "\nDIMBLK1  : %s first arrow block name", h.dimblk1);
    std::fprintf(out, "\nDIMBLK2  : %s second arrow block name", h.dimblk2);
  }
  std::fprintf(out, "\nDIMCEN   : %f size of center mark lines", h.dimcen);
  if (is_ac1009) {
    // The colors print with %d and without widening, so a negative color keeps its minus sign,
    // unlike the flags.
    std::fprintf(out, "\nDIMCLRD  : %d dimension line color", h.dimclrd);
    std::fprintf(out, "\nDIMCLRE  : %d dimension extension line color", h.dimclre);
    std::fprintf(out, "\nDIMCLRT  : %d dimension text color", h.dimclrt);
  }
  std::fprintf(out, "\nDIMDLE   : %f dimension line extension", h.dimdle);
  std::fprintf(out, "\nDIMDLI   : %f dimension line increment", h.dimdli);
  std::fprintf(out, "\nDIMEXE   : %f extension line extension", h.dimexe);
  std::fprintf(out, "\nDIMEXO   : %f extension line offset", h.dimexo);
  std::fprintf(out, "\nDIMLFAC  : %f linear measurements scale factor", h.dimlfac);
  if (is_ac1009) std::fprintf(out, "\nDIMGAP   : %f dimension line gap", h.dimgap);
  std::fprintf(out, h.dimlim != 0 ? "\nDIMLIM   : %u dimension limits are generated"
                                  : "\nDIMLIM   : %u dimension limits are not generated",
               widened(h.dimlim));
  std::fprintf(out, "\nDIMPOST  : %s general dimensioning suffix", h.dimpost);
  std::fprintf(out, "\nDIMRND   : %f rounding value", h.dimrnd);
  if (is_ac1006) {
    std::fprintf(out, h.dimsah != 0 ? "\nDIMSAH   : %u use separate arrow blocks"
                                    : "\nDIMSAH   : %u do not use separate arrow blocks",
                 widened(h.dimsah));
  }
  std::fprintf(out, "\nDIMSCALE : %f overall dimensioning scale factor", h.dimscale);
  std::fprintf(out, h.dimse1 != 0 ? "\nDIMSE1   : %u first extension line is suppressed"
                                  : "\nDIMSE1   : %u first extension line is not suppressed",
               widened(h.dimse1));
  std::fprintf(out, h.dimse2 != 0 ? "\nDIMSE2   : %u second extension line is suppressed"
                                  : "\nDIMSE2   : %u second extension line is not suppressed",
               widened(h.dimse2));
  // Two separate tests with no fallback: a value other than 0 or 1 prints no DIMSHO line at all,
  // whereas the two-way flags print a line for every value.
  if (h.dimsho == 0) std::fprintf(out, "\nDIMSHO   : %u drag original image", widened(h.dimsho));
  if (h.dimsho == 1) std::fprintf(out, "\nDIMSHO   : %u recompute while dragging image", widened(h.dimsho));
  if (is_ac1006) {
    std::fprintf(out, h.dimsoxd != 0 ? "\nDIMSOXD  : %u outside extensions are suppressed"
                                     : "\nDIMSOXD  : %u outside extensions are not suppressed",
                 widened(h.dimsoxd));
  }
  std::fprintf(out, h.dimtad != 0 ? "\nDIMTAD   : %u text is above dimension line"
                                  : "\nDIMTAD   : %u text breaks dimension line",
               widened(h.dimtad));
  if (is_ac1009) std::fprintf(out, "\nDIMTFAC  : %f dimension tolerance display scale factor", h.dimtfac);
  std::fprintf(out, h.dimtih != 0 ? "\nDIMTIH   : %u text inside is horizontal" : "\nDIMTIH   : %u text inside is aligned",
               widened(h.dimtih));
  if (is_ac1006) {
    std::fprintf(out, h.dimtix != 0 ? "\nDIMTIX   : %u force text inside extensions"
                                    : "\nDIMTIX   : %u do not force text inside extensions",
                 widened(h.dimtix));
  }
  std::fprintf(out, "\nDIMTM    : %f minus tolerance", h.dimtm);
  if (is_ac1006) {
    std::fprintf(out, h.dimtofl != 0 ? "\nDIMTOFL  : %u if text outside extensions, force line between"
                                     : "\nDIMTOFL  : %u if text outside extensions, do not force line between",
                 widened(h.dimtofl));
  }
  std::fprintf(out, h.dimtoh != 0 ? "\nDIMTOH   : %u text outside is horizontal"
                                  : "\nDIMTOH   : %u text outside is aligned",
               widened(h.dimtoh));
  std::fprintf(out, h.dimtol != 0 ? "\nDIMTOL   : %u dimension tolerances are generated"
                                  : "\nDIMTOL   : %u dimension tolerances are not generated",
               widened(h.dimtol));
  std::fprintf(out, "\nDIMTP    : %f plus tolerance", h.dimtp);
  // The text follows the exact value, not the six decimals shown: 0.0000001 prints as 0.000000 but
  // still as a tick size, and -0.0 prints as -0.000000 with "no dimensioning tick".
  std::fprintf(out, has_tick(h.dimtsz) ? "\nDIMTSZ   : %f dimensioning tick size" : "\nDIMTSZ   : %f no dimensioning tick",
               h.dimtsz);
  std::fprintf(out, "\nDIMTXT   : %f dimensioning text height", h.dimtxt);
  std::fprintf(out, "\nDIMZIN   : %u zero suppression for feet & inch display", widened(h.dimzin));
  // Each line brings its own newline in front, so the block ends without one; whatever is printed
  // next has to start its own line.
  std::fprintf(out, "\n---------------------------------------------------------------------------");
}

}  // namespace karvel::detail

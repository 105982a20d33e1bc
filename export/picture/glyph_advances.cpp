#include "export/picture/glyph_advances.h"

namespace karvel::picture {
namespace {

// DejaVu Sans's advances of the characters 32 to 126, in thousandths of
// an em, measured with cairo (unhinted metrics); cairo_writers_test holds
// the table against the font installed.
constexpr unsigned short kAdvance[95] = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,   //  !"#$%&'()*+,-./
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,   // 0-9 :;<=>?
    1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,  // @A-O
    603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,   // P-Z [\]^_
    500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,   // `a-o
    635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838,        // p-z {|}~
};
constexpr double kOther = 0.7;

}  // namespace

double text_advance(std::string_view utf8) {
  double ems = 0.0;
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) ems += kAdvance[u - 32] / 1000.0;
    else if (u >= 0xC0) ems += kOther;  // the lead byte of a character outside ASCII
    else if (u == '\t') ems += kAdvance[0] / 1000.0;
  }
  return ems;
}

}  // namespace karvel::picture

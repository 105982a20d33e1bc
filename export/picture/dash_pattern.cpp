#include "export/picture/dash_pattern.h"

#include <algorithm>
#include <cmath>

namespace karvel::picture {
namespace {

struct Piece {
  bool gap = false;
  double length = 0.0;
};

}  // namespace

DashArray dash_array(const std::vector<double>& pattern, double scale, double finest_repeat, double shortest_dash) {
  std::vector<Piece> pieces;
  double total = 0.0;
  for (const double element : pattern) {
    if (!std::isfinite(element)) return {};
    const Piece piece{element < 0.0, std::fabs(element) * std::fabs(scale)};
    total += piece.length;
    if (!pieces.empty() && pieces.back().gap == piece.gap)
      pieces.back().length += piece.length;
    else
      pieces.push_back(piece);
  }
  if (pieces.size() < 2 || !(total > 0.0) || !std::isfinite(total) || total < finest_repeat) return {};

  // Where the linetype's own start lies, measured from the start of the
  // dash array built below.
  double start = 0.0;
  if (pieces.front().gap == pieces.back().gap) {
    // The last piece runs on into the first when the pattern repeats.
    start = pieces.back().length;
    pieces.front().length += pieces.back().length;
    pieces.pop_back();
  }
  if (pieces.front().gap) {
    // SVG's array starts with a dash: the opening gap moves to the end.
    const Piece gap = pieces.front();
    pieces.erase(pieces.begin());
    pieces.push_back(gap);
    start += total - gap.length;
  }
  // Dashes and gaps alternate now, a dash first. A short dash grows about
  // its middle, so that a dot stays where the linetype puts it: half from
  // the gap before it, half from the gap after.
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
    Piece& dash = pieces[i];
    Piece& before = pieces[i == 0 ? pieces.size() - 1 : i - 1];
    Piece& after = pieces[i + 1];
    if (!(dash.length < shortest_dash)) continue;
    const double grown = std::min(shortest_dash - dash.length, std::min(before.length, after.length) / 2);
    before.length -= grown / 2;
    after.length -= grown / 2;
    dash.length += grown;
    if (i == 0) start += grown / 2;
  }
  DashArray out;
  for (const Piece& p : pieces) out.lengths.push_back(p.length);
  out.offset = std::fmod(start, total);
  return out;
}

}  // namespace karvel::picture

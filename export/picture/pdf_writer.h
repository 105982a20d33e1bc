#pragma once
// A drawing's model space as a one-page PDF (karvel-export -f pdf), drawn
// with cairo: vector lines at the drawing's widths, texts as text (found
// by a search, selectable), the extents fitted to the page within its
// margin, the page turned to the drawing's aspect, and the drawing's
// name, version and dates in the document's metadata. cairo keeps every
// element of a page until the page is done, so a drawing that shows more
// than kLargestVectorPage elements is put on the page as an image at
// print resolution instead, which keeps memory bounded.
#include <cstdint>
#include <ostream>

#include <karvel/drawing.h>

#include "export/picture/picture_options.h"

namespace karvel::picture {

// The margin round the drawing on the page, in millimetres.
constexpr double kPageMarginMm = 10.0;
// The width of a line that has none of its own, in millimetres (the
// finest pen of a plotter set).
constexpr double kHairlineMm = 0.25;

constexpr std::uint64_t kLargestVectorPage = 250'000;
// The image of a page too large for vectors: 300 pixels an inch, fewer
// where its longer side would pass this many.
constexpr double kPageImageDpi = 300.0;
constexpr double kLargestPageImageSide = 6000.0;

void write_pdf(const Drawing& drawing, std::ostream& out, const PictureOptions& options = {});

}  // namespace karvel::picture

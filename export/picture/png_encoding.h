#pragma once
// An image of cairo's (ARGB32, premultiplied) written as a PNG file with
// libpng: RGB where the image is opaque, RGBA where its background is
// transparent. cairo's own PNG writer filters every row five ways to pick
// the best, which took more than half the time of a thumbnail; one filter
// and a fast compression level make files a little larger in a fraction
// of the time.
#include <ostream>

namespace karvel::picture {

// False when libpng or the stream failed.
bool write_png_image(const unsigned char* pixels, int width, int height, int stride, bool alpha, std::ostream& out);

}  // namespace karvel::picture

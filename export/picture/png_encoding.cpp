/*
 * Encodes cairo's pixels as PNG through libpng, converting one row at a time into a single reused
 * buffer. libpng hands its output to write_data, which passes it to the ostream. A failed write
 * raises a libpng error that jumps back into write_png_image, where the libpng structs are freed
 * and false is returned.
 */
#include "export/picture/png_encoding.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace karvel::picture {
namespace {

void write_data(png_structp png, png_bytep data, png_size_t length) {
  // The pointer is the stream that write_png_image gave to png_set_write_fn.
  auto& out = *static_cast<std::ostream*>(png_get_io_ptr(png));
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  // png_error does not return, so encoding stops at the first failed write.
  if (!out) png_error(png, "write failed");
}

// Passed although empty: given a null flush function, libpng may fall back on its own, which takes
// the io pointer for a FILE.
void flush_data(png_structp) {}

// One row of cairo's pixels (native-endian 0xAARRGGBB, colour multiplied
// by alpha) as PNG's bytes.
void convert_row(const unsigned char* from, int width, bool alpha, unsigned char* to) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel;
    // Copying avoids any alignment demand on the bytes, and the shifts below then work on the
    // value in either byte order.
    std::memcpy(&pixel, from + 4 * x, 4);
    const unsigned a = pixel >> 24, r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    // Over an opaque background the alpha is full, so the multiplied colour already equals the
    // plain one.
    if (!alpha) {
      to[0] = static_cast<unsigned char>(r), to[1] = static_cast<unsigned char>(g), to[2] = static_cast<unsigned char>(b);
      to += 3;
      continue;
    }
    // Undoes the multiplication by alpha, rounding to nearest: c = 64 at a = 128 gives (16320 +
    // 64) / 128 = 128. As c is at most a, the result stays within 255; a zero alpha is caught
    // before the division.
    const auto straight = [a](unsigned c) { return static_cast<unsigned char>(a == 0 ? 0 : (c * 255 + a / 2) / a); };
    to[0] = straight(r), to[1] = straight(g), to[2] = straight(b), to[3] = static_cast<unsigned char>(a);
    to += 4;
  }
}

}  // namespace

bool write_png_image(const unsigned char* pixels, int width, int height, int stride, bool alpha, std::ostream& out) {
  // Made before the setjmp, so its destructor runs on the error return as well.
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * (alpha ? 4 : 3));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports its errors by a long jump back here; nothing with a
  // destructor is made between this point and the end.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, write_data, flush_data);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Sub stores the difference from the pixel to the left, so flat stretches become zeros that pack
  // well even at a low level.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by stride, which may exceed the bytes of the visible pixels, and the offset
    // is widened before the multiply.
    convert_row(pixels + static_cast<std::ptrdiff_t>(y) * stride, width, alpha, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return static_cast<bool>(out);
}

}  // namespace karvel::picture

/*
 * Builds small drawings in memory, writes them as PNG and PDF, and checks the finished output
 * rather than the calls that made it. The drawing bytes go through Drawing::open and a writer into
 * a string; a PNG is then decoded by cairo so that single pixels can be probed, while a PDF is
 * searched as text. The pixel positions the tests probe follow from the picture's box, which is
 * the drawn extents plus a margin, so changing a frame or a png_width moves them. One test stands
 * apart and compares the glyph advances used for measuring with cairo's own.
 */
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/picture/glyph_advances.h"
#include "export/picture/pdf_writer.h"
#include "export/picture/png_writer.h"
#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/samples.h"
#include "testing/table_bytes.h"

namespace karvel::picture {
namespace {

using namespace karvel::testing;
constexpr std::int16_t v = 4;  // AC1009

// A drawing with layer 0 and the continuous linetype, and the lines of a
// rectangle from (0, 0) to (width, height) that fix its extents.
DrawingBuilder framed(double width, double height) {
  DrawingBuilder d(v);
  // Minimum above maximum means the extents are unset, so the box has to come from the entities.
  d.vars.extmin = {1e20, 1e20, 1e20};
  d.vars.extmax = {-1e20, -1e20, -1e20};
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  d.add_record(kLinetypeTable, linetype_record(v, "CONTINUOUS", "Solid line"));
  // The first corner is repeated at the end so that the four lines, each from corner i to i + 1,
  // close the rectangle.
  const Point3 corners[5] = {{0, 0, 0}, {width, 0, 0}, {width, height, 0}, {0, height, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) d.add_entity(line_record(v, corners[i], corners[i + 1]));
  return d;
}

// Takes either writer, as both are called with a drawing, a stream and options. EXPECT is used
// because gtest's ASSERT can't return from a function that has a result; a drawing that does not
// open gives an empty string, which then fails the caller's own checks.
template <class Write>
std::string written(const Bytes& bytes, Write write, const PictureOptions& options = {}) {
  auto drawing = Drawing::open(bytes, "TEST.DWG");
  EXPECT_TRUE(drawing);
  if (!drawing) return {};
  std::ostringstream out;
  write(*drawing, out, options);
  EXPECT_TRUE(out.good());
  return out.str();
}

// A PNG read back by cairo.
class Image {
 public:
  // cairo calls read() during this constructor, so png_ and read_ must be set before the body
  // runs. When decoding fails cairo returns an error surface, not null, so ok() can ask for its
  // status and the destructor can still release it.
  explicit Image(const std::string& png) : png_(png) {
    surface_ = cairo_image_surface_create_from_png_stream(&Image::read, this);
  }
  ~Image() { cairo_surface_destroy(surface_); }
  bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }
  // Alpha, red, green, blue of the pixel (premultiplied, as cairo keeps it).
  std::uint32_t at(int x, int y) const {
    // Rows lie a stride apart, which may be more than 4 bytes times the width. Call this only when
    // ok() holds and with x and y inside the image, as neither is checked.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, 4);
    return pixel;
  }

 private:
  static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
    auto* image = static_cast<Image*>(closure);
    // Gives the whole length or fails, since cairo has no notion of a short read. read_ never
    // passes the size, so the subtraction can't wrap, whereas adding length to read_ might.
    if (image->png_.size() - image->read_ < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, image->png_.data() + image->read_, length);
    image->read_ += length;
    return CAIRO_STATUS_SUCCESS;
  }
  std::string png_;
  std::size_t read_ = 0;
  cairo_surface_t* surface_ = nullptr;
};

// A width or height of 0 in the options means not given. With 1 by 1000 and no size asked, 1024
// wide would need 1024000 rows, so the height is held to 16384 and the width becomes 16. With 1e6
// by 1 at 256 wide the height would round to 0 and is raised to 1.
TEST(PngWriter, SizeFromTheOptionsWithTheAspectKept) {
  struct Case {
    const char* name;
    double box_width, box_height;
    int width, height;
    int want_width, want_height;
  } cases[] = {
      {"default: 1024 wide", 200, 100, 0, 0, 1024, 512},
      {"a width", 200, 100, 256, 0, 256, 128},
      {"a height", 200, 100, 0, 100, 200, 100},
      {"both, the height binds", 200, 100, 400, 100, 200, 100},
      {"both, the width binds", 100, 200, 50, 400, 50, 100},
      {"a tall drawing at the default", 100, 400, 0, 0, 1024, 4096},
      {"a thin drawing stays within the largest side", 1, 1000, 0, 0, 16, 16384},
      {"a line's picture is at least a pixel high", 1e6, 1, 256, 0, 256, 1},
  };
  for (const Case& c : cases) {
    PictureOptions options;
    options.png_width = c.width;
    options.png_height = c.height;
    const ImageSize size = png_size(c.box_width, c.box_height, options);
    EXPECT_EQ(size.width, c.want_width) << c.name;
    EXPECT_EQ(size.height, c.want_height) << c.name;
  }
}

// An element that repeats one drawn before is drawn again when something
// that covers area has been drawn since: a blue line across the middle, a
// red solid or wide polyline over its middle, and the line again.
TEST(PngWriter, ARepeatIsDrawnOverWhatCoversItSince) {
  const Bytes line = EntityBytes(v, 1).color(5).xyz(0, 50, 0).xyz(100, 50, 0);
  // The last two corners are stored crosswise: the outline runs first, second, fourth, third,
  // which makes a square from (20, 20) to (80, 80) over the line's middle.
  const Bytes solid = EntityBytes(v, 11).color(1).xy(20, 20).xy(80, 20).xy(20, 80).xy(80, 80);
  struct Case {
    const char* what;
    std::vector<const char*> order;  // L the line, S the solid, W the wide polyline
    bool blue;                       // the line shows at the middle
  } cases[] = {
      {"the solid over the line", {"L", "S"}, false},
      {"the line repeated over the solid", {"L", "S", "L"}, true},
      {"the line repeated over the wide polyline", {"L", "W", "L"}, true},
      {"the line over the solid, then repeated at once", {"S", "L", "L"}, true},
      {"the wide polyline over the line and its repeat", {"L", "L", "W"}, false},
  };
  for (const Case& c : cases) {
    DrawingBuilder d = framed(100, 100);
    // Without fill the solid and the wide polyline would be outlines only and would not cover the
    // line.
    d.vars.fillmode = 1;
    // Made a std::string so that == compares the letters and not the pointers.
    for (const std::string what : c.order) {
      if (what == "L") d.add_entity(line);
      if (what == "S") d.add_entity(solid);
      // The two option bits announce the start and end widths that follow. The vertices come after
      // this record and the type 17 record ends them; the band covers x from 40 to 60.
      if (what == "W") {
        // From (50, 20) to (50, 80), 20 wide.
        d.add_entity(EntityBytes(v, 19).color(1).options(0x02 | 0x04).f64(20).f64(20));
        d.add_entity(EntityBytes(v, 20).xy(50, 20));
        d.add_entity(EntityBytes(v, 20).xy(50, 80));
        d.add_entity(EntityBytes(v, 17).u32(0));
      }
    }
    PictureOptions options;
    options.png_width = 208;  // 2 pixels a unit: the line on the border of rows 103 and 104
    const Image image(written(d.build(), write_png, options));
    ASSERT_TRUE(image.ok()) << c.what;
    // World (50, 50) lies at 2 * (50 + 2) = 104 both ways, as the box begins 2 units outside the
    // frame. A blue line half covering red leaves about 0x80 in both channels, so each passes
    // 0x40; with the red shape drawn last almost no blue is left.
    const std::uint32_t middle = image.at(104, 104);
    EXPECT_EQ((middle & 0xFF) > 0x40, c.blue) << c.what << ": " << std::hex << middle;
    EXPECT_GT((middle >> 16) & 0xFF, 0x40u) << c.what << ": the red below or around the line";
  }
}

TEST(PngWriter, DrawsInTheColoursOnTheBackgroundAsked) {
  DrawingBuilder d = framed(100, 100);
  d.add_entity(EntityBytes(v, 1).color(1).xyz(0, 50, 0).xyz(100, 50, 0));  // red, across the middle
  const Bytes bytes = d.build();
  PictureOptions options;
  options.png_width = 208;  // the box is 104 wide with its margin: 2 pixels a unit
  const Image white(written(bytes, write_png, options));
  ASSERT_TRUE(white.ok());
  EXPECT_EQ(white.width(), 208);
  EXPECT_EQ(white.height(), 208);
  // The line lies on the border of two rows of pixels, each half covered.
  const std::uint32_t red = white.at(104, 104);
  EXPECT_EQ(red >> 24, 0xFFu);
  EXPECT_EQ((red >> 16) & 0xFF, 0xFFu) << std::hex << red;
  // Half a cover of red over white keeps red full and brings green and blue down to about 0x80,
  // equal to each other.
  EXPECT_LT((red >> 8) & 0xFF, 0xA0u) << std::hex << red;
  EXPECT_EQ((red >> 8) & 0xFF, red & 0xFF) << std::hex << red;
  EXPECT_EQ(white.at(104, 60), 0xFFFFFFFFu) << "inside the frame, off the line: the background";
  // The frame's left side at x = 0 falls on 2 * (0 + 2) = 4, so it half covers columns 3 and 4.
  const std::uint32_t frame = white.at(4, 60);
  EXPECT_LT((frame >> 16) & 0xFF, 0xA0u) << "the frame's left side, grey to black";
  EXPECT_EQ((frame >> 16) & 0xFF, frame & 0xFF);

  options.background = *parse_background("transparent");
  const Image clear(written(bytes, write_png, options));
  ASSERT_TRUE(clear.ok());
  EXPECT_EQ(clear.at(104, 60) >> 24, 0u);
  EXPECT_GT(clear.at(104, 104) >> 24, 0x60u) << "the line, half covering the pixel";
}

// The page's size in points, as the PDF's page says it.
std::pair<double, double> media_box(const std::string& pdf) {
  std::smatch m;
  // Without a match the size is 0 by 0, which fails the caller's comparison instead of throwing.
  if (!std::regex_search(pdf, m, std::regex(R"(/MediaBox \[ ?0 0 ([0-9.]+) ([0-9.]+) ?\])"))) return {0, 0};
  return {std::stod(m[1]), std::stod(m[2])};
}

// The advances the extents are measured with are those of the font cairo
// sets the texts in.
TEST(GlyphAdvances, AreThoseOfTheFontThePicturesName) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // At size 1000 an advance reads in thousandths of the font size, hence the factor 1000 on
  // text_advance below.
  cairo_set_font_size(cr, 1000);
  cairo_font_options_t* unhinted = cairo_font_options_create();
  // Hinted metrics are rounded to whole device units, which would hide small differences from the
  // table.
  cairo_font_options_set_hint_metrics(unhinted, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, unhinted);
  auto advance = [&](const char* text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    return e.x_advance;
  };
  // Two letters of very different width serve to recognise the font; with another one the
  // comparison would say nothing about the table.
  if (std::fabs(advance("M") - 863) > 5 || std::fabs(advance("i") - 278) > 5) {
    GTEST_SKIP() << "sans-serif is not DejaVu Sans here (Debian package fonts-dejavu-core)";
  } else {
    for (char c = 32; c < 127; ++c) {
      const char text[2] = {c, 0};
      EXPECT_NEAR(advance(text), 1000 * text_advance(text), 0.6) << "'" << c << "'";
    }
    // The tolerance is wider than for one glyph because small differences add up over 16
    // characters.
    EXPECT_NEAR(advance("WIDE TEXT, 12.5%"), 1000 * text_advance("WIDE TEXT, 12.5%"), 2.0);
  }
  cairo_font_options_destroy(unhinted);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// A text alone: the picture holds all its ink, with the margin round it.
TEST(PngWriter, TextsAreNotCutAtThePicturesEdge) {
  for (const char* text : {"WWWWWWWWWW", "MEASURED CAPITALS", "gjpqy descend"}) {
    DrawingBuilder d(v);
    // No frame is drawn here, so the text's measured box alone decides the picture's size.
    d.vars.extmin = {1e20, 1e20, 1e20};
    d.vars.extmax = {-1e20, -1e20, -1e20};
    d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
    d.add_entity(text_record(v, {0, 0}, 1.0, text));
    PictureOptions options;
    options.png_width = 800;
    Image image(written(d.build(), write_png, options));
    ASSERT_TRUE(image.ok());
    // Starts as an empty range; if no pixel has ink, right stays -1 and the assertion after the
    // loop reports a blank picture.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.at(x, y) & 0xFFFFFF) != 0xFFFFFF) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, 0) << text;
    // The margin is 2% of the larger side, 16 pixels here; the ink may
    // fall short of the box by the glyphs' own side bearings.
    EXPECT_GE(left, 8) << text;
    // Mirrors the left check: at 800 wide, ink up to column 791 leaves 8 clear columns.
    EXPECT_LE(right, image.width() - 9) << text;
    EXPECT_GE(top, 4) << text;
    EXPECT_LE(bottom, image.height() - 5) << text;
    EXPECT_GT(right - left, image.width() * 0.85) << text << ": the extents are the text's, not more";
  }
}

TEST(PdfWriter, OnePageTurnedToTheDrawingWithItsNameInTheMetadata) {
  struct Case {
    const char* name;
    double width, height;
    const char* page;
    double want_width_mm, want_height_mm;
  } cases[] = {
      {"a wide drawing on A4: landscape", 300, 100, "A4", 297, 210},
      {"a tall drawing on A4: portrait", 100, 300, "A4", 210, 297},
      {"a tall drawing on a sheet given wide", 100, 300, "420x297mm", 297, 420},
      {"letter", 300, 100, "letter", 279.4, 215.9},
  };
  for (const Case& c : cases) {
    PictureOptions options;
    options.page = *parse_page_size(c.page);
    const std::string pdf = written(framed(c.width, c.height).build(), write_pdf, options);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << c.name;
    const auto [w, h] = media_box(pdf);
    // Millimetres to points at 72 to the inch: 297 mm gives about 841.89.
    EXPECT_NEAR(w, c.want_width_mm * 72 / 25.4, 0.01) << c.name;
    EXPECT_NEAR(h, c.want_height_mm * 72 / 25.4, 0.01) << c.name;
    EXPECT_NE(pdf.find("/Title (TEST.DWG)"), std::string::npos) << c.name;
    // The [^s] keeps the page tree's /Type /Pages from being counted as a page.
    const std::regex page(R"(/Type /Page[^s])");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1) << c.name;
  }
}

TEST(CairoWriters, EveryCutOfASampleGivesAWholePicture) {
  const Bytes whole = samples().back().drawing.build();
  int stopped = 0;
  // The step of 101 bytes lets the cuts fall at varied places inside the records.
  for (std::size_t size = 0x400; size < whole.size(); size += 101) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    auto drawing = Drawing::open(cut, "CUT.DWG");
    // A cut that can't be opened at all is passed over; the test is about drawings that open and
    // then break off during the walk.
    if (!drawing) continue;
    Error error;
    PictureOptions options;
    options.walk_error = &error;
    options.png_width = 64;
    std::ostringstream png, pdf;
    write_png(*drawing, png, options);
    EXPECT_TRUE(Image(png.str()).ok()) << size;
    write_pdf(*drawing, pdf, options);
    const std::string document = pdf.str();
    // The trailer's last 6 characters show that the document was finished even when the walk
    // stopped early.
    EXPECT_EQ(document.substr(document.size() - 6), "%%EOF\n") << size;
    if (error) ++stopped;
  }
  // At least one cut must have stopped a walk, or the loop would have tested whole walks only.
  EXPECT_GT(stopped, 0);
}

}  // namespace
}  // namespace karvel::picture

// The viewer page's blocks read back: every entity of the SVG is in them
// (every sample and real drawing),
// the strings cannot end a script, a string met again is named again, and
// large drawings take several blocks.
#include "export/picture/page_canvas.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/picture/html_writer.h"
#include "export/picture/page_reading.h"
#include "export/picture/svg_writer.h"
#include "export/picture/test_drawings.h"
#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/samples.h"
#include "testing/table_bytes.h"

namespace karvel::picture {
namespace {

using namespace karvel::testing;
constexpr std::int16_t v = 4;  // AC1009

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character on, so overlapping matches would count too.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string page_of(const Drawing& drawing) {
  std::ostringstream out;
  write_html(drawing, out);
  return out.str();
}

std::string page_of(const Bytes& bytes, const std::string& name) {
  auto drawing = Drawing::open(bytes, name);
  // ASSERT_TRUE needs a function returning void; here the failure is recorded and an empty page is
  // returned instead.
  EXPECT_TRUE(drawing);
  return drawing ? page_of(*drawing) : std::string();
}

// Both spaces of the page together hold what the SVG's groups hold.
TEST(PageCanvas, HoldsEveryElementAndEntityOfTheSvg) {
  const std::vector<std::string> paths = sample_and_real_drawings();
  // With few drawings the test still runs on those it has and only prints a note.
  if (paths.size() < 10) std::fprintf(stderr, "no real drawings at %s: samples only\n", KARVEL_CORPUS_DIR);
  for (const std::string& path : paths) {
    const auto drawing = Drawing::open(path);
    ASSERT_TRUE(drawing) << path;
    std::ostringstream svg_out;
    write_svg(*drawing, svg_out);
    const std::string svg = svg_out.str();
    const std::string page = page_of(*drawing);
    PageFacts facts = read_page(page, "model");
    EXPECT_EQ(facts.fault, "") << path;
    // Paper blocks are read only if the page has some. Their counts are added to the model's
    // because the SVG is searched as a whole.
    if (page.find("data-space=\"paper\"") != std::string::npos) {
      const PageFacts paper = read_page(page, "paper");
      EXPECT_EQ(paper.fault, "") << path;
      facts.entities += paper.entities;
      facts.elements += paper.elements;
      facts.texts += paper.texts;
    }
    EXPECT_EQ(facts.entities, occurrences(svg, " data-type=\"")) << path;
    // Groups and placeholders stay out of the sum, just as PageCanvas does not count them as
    // elements.
    EXPECT_EQ(facts.elements, occurrences(svg, "<path") + occurrences(svg, "<circle") + occurrences(svg, "<text "))
        << path;
    EXPECT_EQ(facts.texts, occurrences(svg, "<text ")) << path;
  }
}

TEST(PageCanvas, NoStringEndsAScript) {
  DrawingBuilder d(v);
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  // This name reaches the page through the tables and the text below through the string blocks, so
  // both places that write JSON are tried.
  d.add_record(kLayerTable, layer_record(v, "A\"B</script>", 1, 0));
  d.add_record(kLinetypeTable, linetype_record(v, "CONTINUOUS", "Solid line"));
  StyleValues standard("STANDARD");
  standard.shape_name = "txt";
  d.add_record(kStyleTable, style_record(v, standard));
  d.add_entity(EntityBytes(v, 7).layer(1).xy(0, 0).f64(1).string("</script><script>alert(1)\\</SCRIPT>"));
  const std::string page = page_of(d.build(), "inject.DWG");
  // The page has script end tags of its own, so the search is for runs that only the drawing's
  // text could bring: the tag followed by alert, and the upper-case form.
  EXPECT_EQ(page.find("</script><script>alert"), std::string::npos);
  EXPECT_EQ(page.find("</SCRIPT>"), std::string::npos);
  const PageFacts facts = read_page(page, "model");
  EXPECT_EQ(facts.fault, "");
  EXPECT_EQ(facts.texts, 1u);
  EXPECT_NE(page.find("\\u003c/script>\\u003cscript>alert(1)\\\\\\u003c/SCRIPT>"), std::string::npos);
}

// A block inserted many times: its entities' data strings (in the block's
// coordinates) and its text are written once, each insert's own data at
// each insert.
TEST(PageCanvas, AStringMetAgainIsNamedAgain) {
  DrawingBuilder d(v);
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  // Taken before the block's entities are added, so that the block record can point at the first
  // of them.
  const std::uint32_t at = d.block_position();
  d.add_block_entity(block_begin_record(v, {0, 0}));
  d.add_block_entity(line_record(v, {0, 0, 0}, {1, 0, 0}));
  d.add_block_entity(text_record(v, {0, 1}, 1, "SYMBOL-LABEL"));
  d.add_block_entity(block_end_record(v));
  d.add_record(kBlockTable, block_record(v, "S", at));
  constexpr int kInserts = 50;
  for (int i = 0; i < kInserts; ++i) d.add_entity(block_reference_record(v, 0, {i * 3.0, 0}));
  const std::string page = page_of(d.build(), "symbols.DWG");
  const PageFacts facts = read_page(page, "model");
  EXPECT_EQ(facts.fault, "");
  // Each insert counts as three entities, itself, the line and the text, which makes 150.
  EXPECT_EQ(facts.entities, 3u * kInserts);
  EXPECT_EQ(occurrences(page, "start 0 0 0;end 1 0 0"), 1u);
  EXPECT_EQ(occurrences(page, "\"SYMBOL-LABEL\""), 1u);
  // Every insert has its own position, so its data string differs from the others and is written
  // 50 times. The quotes carry backslashes because the data stands inside a JSON string.
  EXPECT_EQ(occurrences(page, "data-name=\\\"S\\\""), static_cast<std::size_t>(kInserts));
  // The last insert has i = 49 and so x = 147.
  EXPECT_EQ(occurrences(page, "insert 147 0 0"), 1u);
}

TEST(PageCanvas, ALargeDrawingTakesSeveralBlocks) {
  DrawingBuilder d(v);
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  // A typed path of two points takes four words and four coordinates, 32 bytes; 30000 of them make
  // 960000 bytes, well over the 262144 at which a block is written.
  constexpr int kLines = 30000;
  for (int i = 0; i < kLines; ++i) d.add_entity(line_record(v, {i * 1.0, 0, 0}, {i * 1.0, 10, 0}));
  const PageFacts facts = read_page(page_of(d.build(), "lines.DWG"), "model");
  EXPECT_EQ(facts.fault, "");
  EXPECT_EQ(facts.entities, static_cast<std::uint64_t>(kLines));
  EXPECT_GT(facts.blocks, 1u);
}

}  // namespace
}  // namespace karvel::picture

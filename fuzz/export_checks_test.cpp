// The export target's checks: each fault they stand for is found, in the
// place it matters, and a sound output passes.
#include "fuzz/export_checks.h"

#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "export/picture/html_writer.h"
#include "export/picture/viewer_assets.h"
#include "testing/entity_bytes.h"
#include "testing/started_drawing.h"

namespace karvel::fuzzing {
namespace {

// `sound` is the verdict the checker must give: an empty fault string for true, some text for
// false. `what` only labels a failure.
struct Case {
  const char* what;
  std::string text;
  bool sound;
};

TEST(FuzzExportChecks, JsonFaultsAreFound) {
  // Each unsound text has one thing wrong. 0xC0 0xAF would spell "/" in two bytes where UTF-8
  // allows only one, and 0xE2 0x82 lacks the third byte its lead promises.
  const Case cases[] = {
      {"an object", "{\"a\":[1,-2.5e3,\"x\\u00e9\",true,null]}\n", true},
      {"text in UTF-8", "{\"t\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82\"}\n", true},
      {"U+FFFD itself", "{\"t\":\"\xEF\xBF\xBD\"}\n", true},
      {"a stray continuation byte", "{\"t\":\"\x80\"}\n", false},
      {"an overlong form", "{\"t\":\"\xC0\xAF\"}\n", false},
      {"a sequence cut short at the end", "{\"t\":\"\xE2\x82", false},
      {"a raw control character", "{\"t\":\"a\x01\"}\n", false},
      {"an unknown escape", "{\"t\":\"\\q\"}\n", false},
      {"a container left open", "{\"a\":[1,2}\n", false},
      {"no line end", "{}", false},
      {"two values", "{}\n{}\n", false},
  };
  // Only whether a fault is reported is compared, not its wording; the fault is printed so that a
  // wrong verdict can be read.
  for (const Case& c : cases) EXPECT_EQ(json_fault(c.text).empty(), c.sound) << c.what << ": " << json_fault(c.text);
}

TEST(FuzzExportChecks, DxfFaultsAreFound) {
  // `start` opens the ENTITIES section and `end` closes it and then the file, so a case varies
  // only what stands between them.
  const std::string start = "  0\nSECTION\n  2\nENTITIES\n", end = "  0\nENDSEC\n  0\nEOF\n";
  // The open sequence meets LINE where SEQEND is due. The misaligned code "0  " is as wide as "
  // 0", so its alignment alone must give it away.
  const Case cases[] = {
      {"a polyline and its vertices", start + "  0\nPOLYLINE\n 66\n1\n  0\nVERTEX\n  0\nSEQEND\n" + end, true},
      {"a vertex outside a polyline", start + "  0\nLINE\n  0\nVERTEX\n" + end, false},
      {"a sequence left open", start + "  0\nPOLYLINE\n 66\n1\n  0\nVERTEX\n  0\nLINE\n" + end, false},
      {"a code line not right-aligned", start + "0  \nLINE\n" + end, false},
      {"a section left open", start + "  0\nEOF\n", false},
      {"groups after the end", start + end + "  0\nLINE\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(dxf_fault(c.text).empty(), c.sound) << c.what << ": " << dxf_fault(c.text);
}

TEST(FuzzExportChecks, PictureFaultsAreFound) {
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><g><path d=\"M0 0\"/></g></svg>\n";
  // In the second case </svg> comes while <g> is still open; in the last the <g> closes but the
  // text ends before </svg>. 0xFF occurs nowhere in valid UTF-8.
  const Case cases[] = {
      {"a whole picture", svg, true},
      {"an element left open", "<svg><g></svg>\n", false},
      {"a bare ampersand", "<svg>a & b</svg>\n", false},
      {"bytes that are no UTF-8", "<svg>\xFF</svg>\n", false},
      {"a control character", "<svg>\x02</svg>\n", false},
      {"a picture cut short", "<svg><g></g>", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(picture_fault(c.text, false).empty(), c.sound) << c.what << ": " << picture_fault(c.text, false);
}

// A page is its head, the viewer's style, what the drawing gave, and the
// viewer's script: a fault in the drawing's part is found though the
// constant parts are not read again, and so is a constant part not whole.
TEST(FuzzExportChecks, PageFaultsAreFoundInWhatTheDrawingGave) {
  testing::DrawingBuilder builder = testing::started_drawing(4);
  builder.add_entity(testing::line_record(4, {0, 0, 0}, {10, 10, 0}));
  auto drawing = Drawing::open(builder.build(), "page.dwg");
  ASSERT_TRUE(drawing) << drawing.error().message;
  std::ostringstream out;
  picture::write_html(*drawing, out, {});
  const std::string page = out.str();
  // Returns a copy of the page in which the `cut` bytes right after the first `after` become
  // `put`; a cut of 0 inserts. The page itself stays whole for the next case.
  const auto changed = [&](std::string_view after, std::size_t cut, std::string_view put) {
    std::string text = page;
    const std::size_t at = text.find(after);
    EXPECT_NE(at, std::string::npos) << after;
    return text.replace(at + after.size(), cut, put);
  };
  const std::string script = picture::kViewerScript;
  // The script loses its first half but keeps its tags, and the style has one byte swapped for
  // another, so the page's length stays the same there. 0xC3 opens a two-byte character and needs
  // a continuation byte after it.
  const Case cases[] = {
      {"the page as written", page, true},
      {"a control character in the title", changed("<h1>", 0, "\x03"), false},
      {"bytes that are no UTF-8 among the layers", changed("</h1>", 0, "\xC3"), false},
      {"a script cut short", changed("<script>\n", script.size() / 2, ""), false},
      {"a style changed", changed("<style>\n", 1, "#"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(picture_fault(c.text, true).empty(), c.sound) << c.what << ": " << picture_fault(c.text, true);
}

}  // namespace
}  // namespace karvel::fuzzing

// A name and a text with code-page bytes read the same in the library, in
// the JSON, the DXF (by the code page it declares) and the SVG.
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "export/formats.h"
#include "export/write_context.h"
#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"

namespace karvel::exporter {
namespace {

using namespace karvel::testing;
constexpr std::int16_t v = 4;  // AC1009

std::string written(const Drawing& drawing, std::string_view format, CodePage page) {
  std::ostringstream out;
  WriteContext context;
  context.code_page = page;
  find_format(format)->write(drawing, out, context);
  return out.str();
}

// The value of the DXF group after `code` whose value is `after`, or the
// next value of that code.
std::string dxf_value(const std::string& dxf, const std::string& code, std::size_t from) {
  const std::string key = "\n" + code + "\n";
  const std::size_t at = dxf.find(key, from);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  std::size_t end = dxf.find('\n', start);
  if (end != std::string::npos && end > start && dxf[end - 1] == '\r') --end;
  return dxf.substr(start, end - start);
}

// A DXF text as a reader takes it: bytes of the declared code page, and
// \U+XXXX for a character the code page lacks.
std::string dxf_text(const std::string& value, CodePage page) {
  const std::string decoded = to_utf8(value, page);
  std::string out;
  for (std::size_t i = 0; i < decoded.size();) {
    if (decoded.compare(i, 3, "\\U+") == 0 && i + 7 <= decoded.size()) {
      append_code_point(out, static_cast<char32_t>(std::stoul(decoded.substr(i + 3, 4), nullptr, 16)));
      i += 7;
    } else {
      out += decoded[i++];
    }
  }
  return out;
}

TEST(CodePageTexts, ReadTheSameInTheLibraryJsonDxfAndSvg) {
  const std::string layer = "FR\x9AME";  // 437 and 850 U with diaeresis, 1252 s with caron
  const std::string text = "\x9B" "25 \xF8 \xE9t\xE9";  // 437: cent sign, degree sign, theta
  DrawingBuilder d(v);
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  d.add_record(kLayerTable, layer_record(v, layer, 1, 0));
  d.add_record(kLinetypeTable, linetype_record(v, "CONTINUOUS", "Solid line"));
  StyleValues standard("STANDARD");
  standard.shape_name = "txt";
  d.add_record(kStyleTable, style_record(v, standard));
  d.add_entity(EntityBytes(v, 7).layer(1).xy(1, 2).f64(0.5).string(text));
  const Bytes bytes = d.build();
  for (const CodePage page : {CodePage::cp437, CodePage::cp850, CodePage::cp1252}) {
    const auto drawing = Drawing::open(bytes, "TEXTS.DWG", OpenOptions{page});
    ASSERT_TRUE(drawing) << drawing.error().message;
    const std::string layer_utf8 = drawing->utf8(layer), text_utf8 = drawing->utf8(text);
    ASSERT_NE(layer_utf8, layer);

    const std::string json = written(*drawing, "json", page);
    EXPECT_NE(json.find("\"" + layer_utf8 + "\""), std::string::npos) << code_page_number(page);
    EXPECT_NE(json.find("\"" + text_utf8 + "\""), std::string::npos) << code_page_number(page);

    // DXF holds bytes of the code page it names in $DWGCODEPAGE.
    const std::string dxf = written(*drawing, "dxf", page);
    const std::size_t names_page = dxf.find("$DWGCODEPAGE");
    ASSERT_NE(names_page, std::string::npos);
    const std::optional<CodePage> declared = parse_code_page(dxf_value(dxf, "  3", names_page));
    ASSERT_TRUE(declared) << dxf_value(dxf, "  3", names_page);
    const std::size_t entity = dxf.find("\nTEXT\n", dxf.find("ENTITIES"));
    ASSERT_NE(entity, std::string::npos);
    EXPECT_EQ(dxf_text(dxf_value(dxf, "  8", entity), *declared), layer_utf8) << code_page_number(page);
    EXPECT_EQ(dxf_text(dxf_value(dxf, "  1", entity), *declared), text_utf8) << code_page_number(page);

    const std::string svg = written(*drawing, "svg", page);
    EXPECT_NE(svg.find("data-layer=\"" + layer_utf8 + "\""), std::string::npos) << code_page_number(page);
    EXPECT_NE(svg.find(">" + text_utf8 + "</text>"), std::string::npos) << code_page_number(page);
  }
}

}  // namespace
}  // namespace karvel::exporter

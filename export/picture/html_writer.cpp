#include "export/picture/html_writer.h"

#include <string>

#include "export/picture/svg_picture.h"
#include "export/picture/viewer_assets.h"

namespace karvel::picture {
namespace {

void extents_text(XmlOut& out, double x0, double y0, double x1, double y1) {
  out.put("(").number(x0).put(", ").number(y0).put(") to (").number(x1).put(", ").number(y1).put(")");
}

}  // namespace

void write_html(const Drawing& drawing, std::ostream& stream, const PictureOptions& options) {
  SvgPicture picture(drawing, options);
  picture.measure();
  XmlOut out(stream);
  const Header& header = drawing.header();
  const std::string title = picture.title();

  out.put("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  out.put("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  out.put("<title>").escaped(title).put("</title>\n<style>\n").put(kViewerStyle).put("</style>\n</head>\n<body>\n");

  out.put("<header id=\"drawing\">\n<h1>").escaped(title).put("</h1>\n<dl>\n");
  out.put("<dt>Version</dt><dd id=\"version\">").put(version_text(header.version)).put(" (release ");
  out.put(release_name(header.version)).put(")</dd>\n");
  out.put("<dt>Space</dt><dd id=\"space\">").put(picture.shows_paper_space() ? "paper space" : "model space");
  if (header.tilemode == 0) out.put(" (the drawing was left in paper space)");
  out.put("</dd>\n");
  out.put("<dt>Extents</dt><dd id=\"extents\">");
  const Box& box = picture.extents();
  if (box.empty)
    out.put("nothing drawn");
  else
    extents_text(out, box.x0, box.y0, box.x1, box.y1);
  out.put("</dd>\n<dt>Stored extents</dt><dd id=\"stored-extents\">");
  // A drawing never zoomed to its extents keeps the empty box 1e20 to -1e20.
  if (header.extmin.x > header.extmax.x || header.extmin.y > header.extmax.y) out.put("unset ");
  extents_text(out, header.extmin.x, header.extmin.y, header.extmax.x, header.extmax.y);
  out.put("</dd>\n</dl>\n</header>\n");

  out.put("<main id=\"view\">\n");
  picture.write(out, false);
  out.put("</main>\n");

  out.put("<nav id=\"layers\">\n<div class=\"tools\"><button id=\"fit\" type=\"button\">Fit</button>");
  out.put("<button id=\"zoom-in\" type=\"button\">+</button><button id=\"zoom-out\" type=\"button\">&#8722;</button>");
  // Both spaces are in the picture: one button shows the other.
  if (picture.has_paper_space())
    out.put("<button id=\"space-switch\" type=\"button\">").put(picture.shows_paper_space() ? "Model" : "Paper").put("</button>");
  out.put("</div>\n");
  out.put("<h2>Layers</h2>\n<ul>\n");
  for (const LayerLook& layer : picture.layers()) {
    char hex[8];
    out.put("<li><label><input type=\"checkbox\" data-layer=\"").escaped(layer.name).put('"');
    if (!layer.hidden) out.put(" checked");
    out.put("><span class=\"swatch\" style=\"background:").put(std::string_view(hex, write_hex(layer.color, hex)));
    out.put("\"></span>").escaped(layer.name).put("</label></li>\n");
  }
  out.put("</ul>\n</nav>\n");
  out.put("<aside id=\"entity\">\n<h2>Entity</h2>\n<p id=\"hint\">Point at or click an entity.</p>\n");
  out.put("<dl id=\"properties\"></dl>\n</aside>\n");
  out.put("<script>\n").put(kViewerScript).put("</script>\n</body>\n</html>\n");
  out.flush();
}

}  // namespace karvel::picture

#include "export/picture/html_writer.h"

#include <string>

#include "export/picture/bounds_canvas.h"
#include "export/picture/page_canvas.h"
#include "export/picture/painter.h"
#include "export/picture/picture_title.h"
#include "export/picture/view_box.h"
#include "export/picture/viewer_assets.h"

namespace karvel::picture {
namespace {

void extents_text(XmlOut& out, double x0, double y0, double x1, double y1) {
  out.put("(").number(x0).put(", ").number(y0).put(") to (").number(x1).put(", ").number(y1).put(")");
}

// LUNITS: how the drawing writes lengths.
const char* units_name(int lunits) {
  switch (lunits) {
    case 1: return "scientific";
    case 2: return "decimal";
    case 3: return "engineering (feet and inches)";
    case 4: return "architectural (feet and inches)";
    case 5: return "fractional";
    default: return "not set";
  }
}

void header_facts(XmlOut& out, const Drawing& drawing, const PictureOptions& options, const Box& extents) {
  const Header& header = drawing.header();
  out.put("<dt>Version</dt><dd id=\"version\">").put(version_text(header.version)).put(" (release ");
  out.put(release_name(header.version)).put(")</dd>\n");
  out.put("<dt>Units</dt><dd id=\"units\" data-lunits=\"").integer(header.lunits).put("\" data-luprec=\"");
  out.integer(header.luprec).put("\">").put(units_name(header.lunits));
  if (header.luprec >= 0 && header.luprec <= 16) out.put(", ").integer(header.luprec).put(" places");
  out.put("</dd>\n");
  out.put("<dt>Created</dt><dd id=\"created\">").escaped(options.created.empty() ? "unknown" : options.created);
  out.put("</dd>\n<dt>Saved</dt><dd id=\"updated\">").escaped(options.updated.empty() ? "unknown" : options.updated);
  out.put("</dd>\n<dt>Extents</dt><dd id=\"extents\">");
  if (extents.empty)
    out.put("nothing drawn");
  else
    extents_text(out, extents.x0, extents.y0, extents.x1, extents.y1);
  out.put("</dd>\n<dt>Stored extents</dt><dd id=\"stored-extents\">");
  // A drawing never zoomed to its extents keeps the empty box 1e20 to -1e20.
  if (header.extmin.x > header.extmax.x || header.extmin.y > header.extmax.y) out.put("unset ");
  extents_text(out, header.extmin.x, header.extmin.y, header.extmax.x, header.extmax.y);
  out.put("</dd>\n");
}

void layer_panel(XmlOut& out, const std::vector<LayerLook>& layers) {
  out.put("<nav id=\"layers\">\n<div class=\"tools\">");
  out.put("<button id=\"fit\" type=\"button\" title=\"Show the whole drawing (Home)\">Fit</button>");
  out.put("<button id=\"zoom-in\" type=\"button\" title=\"Zoom in (+)\">+</button>");
  out.put("<button id=\"zoom-out\" type=\"button\" title=\"Zoom out (&#8722;)\">&#8722;</button>");
  out.put("<button id=\"window\" type=\"button\" title=\"Zoom to a window dragged over the drawing (W)\">Window</button>");
  out.put("<button id=\"measure\" type=\"button\" title=\"Measure the distance between two points (M)\">Measure</button>");
  out.put("<button id=\"dark\" type=\"button\" aria-pressed=\"false\" title=\"Dark background (D)\">Dark</button>");
  out.put("<button id=\"save-png\" type=\"button\" title=\"Save the view as PNG\">PNG</button></div>\n");
  out.put("<form id=\"search\"><input id=\"search-text\" type=\"search\" placeholder=\"Find text (/)\" ");
  out.put("aria-label=\"Find text\"><button type=\"submit\">Find</button><span id=\"search-result\"></span></form>\n");
  out.put("<h2>Layers</h2>\n<div class=\"tools\"><button id=\"layers-all\" type=\"button\">All on</button>");
  out.put("<button id=\"layers-none\" type=\"button\">All off</button></div>\n<ul id=\"layer-list\">\n");
  for (const LayerLook& layer : layers) {
    char hex[8];
    out.put("<li><label><input type=\"checkbox\" data-layer=\"").escaped(layer.name).put('"');
    if (!layer.hidden) out.put(" checked");
    out.put("><span class=\"swatch\" style=\"background:").put(std::string_view(hex, write_hex(layer.color, hex)));
    out.put("\"></span><span class=\"layer-name\">").escaped(layer.name).put("</span></label>");
    out.put("<button type=\"button\" class=\"only\" title=\"Show this layer alone\">only</button></li>\n");
  }
  out.put("</ul>\n</nav>\n");
}

}  // namespace

void write_html(const Drawing& drawing, std::ostream& stream, const PictureOptions& options) {
  Painter painter(drawing, options);
  BoundsCanvas bounds;
  painter.paint(bounds);
  const Box extents = bounds.extents();
  const ViewBox box = view_box(extents);
  painter.set_picture_size(box.larger());
  XmlOut out(stream);
  const std::string title = picture_title(drawing, options);

  out.put("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  out.put("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  out.put("<title>").escaped(title).put("</title>\n<style>\n").put(kViewerStyle).put("</style>\n</head>\n");
  out.put("<body class=\"loading\">\n<div id=\"loading\" role=\"status\">Loading the drawing&#8230;</div>\n");
  out.put("<header id=\"drawing\">\n<h1>").escaped(title).put("</h1>\n<dl>\n");
  header_facts(out, drawing, options, extents);
  out.put("</dl>\n</header>\n");
  // The box the picture shows first, as the SVG shows it (y up).
  out.put("<main id=\"view\" data-view-box=\"").number(box.x0).put(' ').number(box.y0).put(' ');
  out.number(box.width).put(' ').number(box.height).put("\">\n<canvas id=\"picture\"></canvas>\n");
  out.put("<div id=\"band\" hidden></div>\n</main>\n");
  out.put("<div id=\"status\"><span id=\"pointer\"></span> <span id=\"measured\"></span></div>\n");
  layer_panel(out, painter.layers());
  out.put("<aside id=\"entity\">\n<h2>Entity</h2>\n<p id=\"hint\">Point at or click an entity.</p>\n");
  out.put("<dl id=\"properties\"></dl>\n</aside>\n");

  // The geometry, in blocks written as the walk goes.
  const Vec2 origin{extents.empty ? 0.0 : (extents.x0 + extents.x1) / 2, extents.empty ? 0.0 : (extents.y0 + extents.y1) / 2};
  PageCanvas canvas(out, "model", origin);
  const Error error = painter.paint(canvas);
  canvas.finish();
  canvas.write_tables(painter.dashes());
  if (options.walk_error) *options.walk_error = error;
  if (error) {
    out.put("<p id=\"walk-error\">The walk of the entities stopped early at offset ").integer(error.offset).put(": ");
    out.escaped(painter.decode(error.message)).put("</p>\n");
  }
  if (painter.inserts_cut() > 0)
    out.put("<p id=\"inserts-cut\">").integer(static_cast<long long>(painter.inserts_cut()))
        .put(" inserts not drawn whole: a block inserting itself, nesting too deep, or the limit of block entities reached</p>\n");
  out.put("<script>\n").put(kViewerScript).put("</script>\n</body>\n</html>\n");
  out.flush();
}

}  // namespace karvel::picture

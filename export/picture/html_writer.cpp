/*
 * Writes a drawing as one HTML page that carries its own style, script and geometry. A first walk
 * measures model and paper space together, because the facts at the top of the page need the
 * extents and the choice of the space to show before any geometry is written. Each space then gets
 * its own walk, streamed through a PageCanvas and followed by its tables. One Painter serves all
 * the walks, so its picture size and space are set before each drawing walk, and its count of cut
 * inserts is read after it.
 */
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

// `paper` says which space the page shows first, while the note on TILEMODE depends on the header
// alone, so the two are independent. Dates left empty in the options read "unknown".
void header_facts(XmlOut& out, const Drawing& drawing, const PictureOptions& options, const Box& extents, bool paper) {
  const Header& header = drawing.header();
  out.put("<dt>Version</dt><dd id=\"version\">").put(version_text(header.version)).put(" (release ");
  out.put(release_name(header.version)).put(")</dd>\n");
  out.put("<dt>Space</dt><dd id=\"space\">").put(paper ? "paper space" : "model space");
  if (header.tilemode == 0) out.put(" (the drawing was left in paper space)");
  out.put("</dd>\n");
  // The raw numbers go into data attributes beside the words: LUNITS 2 with LUPREC 4 reads
  // "decimal, 4 places". A precision outside 0 to 16 stays in the attribute but gets no words.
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
  // The corners are written after "unset" too, and one crossed axis is enough for that word. z is
  // not looked at.
  extents_text(out, header.extmin.x, header.extmin.y, header.extmax.x, header.extmax.y);
  out.put("</dd>\n");
}

// Writes the tools, the text search and one row for each layer. `paper` is the space shown at
// first, so the switch is labelled with the other one, and it is left out when the page holds
// model space alone.
void layer_panel(XmlOut& out, const std::vector<LayerLook>& layers, bool both_spaces, bool paper) {
  out.put("<nav id=\"layers\">\n<div class=\"tools\">");
  out.put("<button id=\"fit\" type=\"button\" title=\"Show the whole drawing (Home)\">Fit</button>");
  out.put("<button id=\"zoom-in\" type=\"button\" title=\"Zoom in (+)\">+</button>");
  out.put("<button id=\"zoom-out\" type=\"button\" title=\"Zoom out (&#8722;)\">&#8722;</button>");
  out.put("<button id=\"window\" type=\"button\" title=\"Zoom to a window dragged over the drawing (W)\">Window</button>");
  out.put("<button id=\"measure\" type=\"button\" title=\"Measure the distance between two points (M)\">Measure</button>");
  out.put("<button id=\"dark\" type=\"button\" aria-pressed=\"false\" title=\"Dark background (D)\">Dark</button>");
  out.put("<button id=\"save-png\" type=\"button\" title=\"Save the view as PNG\">PNG</button>");
  // Both spaces are in the page: one button shows the other.
  if (both_spaces)
    out.put("<button id=\"space-switch\" type=\"button\" title=\"Show the other space\">").put(paper ? "Model" : "Paper").put("</button>");
  out.put("</div>\n");
  out.put("<form id=\"search\"><input id=\"search-text\" type=\"search\" placeholder=\"Find text (/)\" ");
  out.put("aria-label=\"Find text\"><button type=\"submit\">Find</button><span id=\"search-result\"></span></form>\n");
  out.put("<h2>Layers</h2>\n<div class=\"tools\"><button id=\"layers-all\" type=\"button\">All on</button>");
  out.put("<button id=\"layers-none\" type=\"button\">All off</button></div>\n<ul id=\"layer-list\">\n");
  for (const LayerLook& layer : layers) {
    char hex[8];
    // The name comes from the drawing and stands both in an attribute and as text, so it is
    // escaped in both places.
    out.put("<li><label><input type=\"checkbox\" data-layer=\"").escaped(layer.name).put('"');
    // A layer hidden in the drawing is still listed, with its box unticked.
    if (!layer.hidden) out.put(" checked");
    out.put("><span class=\"swatch\" style=\"background:").put(std::string_view(hex, write_hex(layer.color, hex)));
    out.put("\"></span><span class=\"layer-name\">").escaped(layer.name).put("</span></label>");
    out.put("<button type=\"button\" class=\"only\" title=\"Show this layer alone\">only</button></li>\n");
  }
  out.put("</ul>\n</nav>\n");
}

// The box a space's extents give and the origin of its coordinates.
struct SpaceView {
  Box extents;
  ViewBox box;
  Vec2 origin;
};
SpaceView space_view(const Box& extents) {
  // The origin is the middle of the extents: a space from (1000, 2000) to (1100, 2050) gets (1050,
  // 2025). Empty extents have no corners to average, so they take (0, 0).
  const Vec2 origin{extents.empty ? 0.0 : (extents.x0 + extents.x1) / 2, extents.empty ? 0.0 : (extents.y0 + extents.y1) / 2};
  return {extents, view_box(extents), origin};
}

}  // namespace

void write_html(const Drawing& drawing, std::ostream& stream, const PictureOptions& options) {
  // The first walk measures both spaces at once.
  Painter painter(drawing, options);
  BoundsCanvas model_bounds, paper_bounds;
  // Must come before the page is begun: the extents, the space shown and the need for a switch
  // button all follow from these two canvases.
  painter.paint(model_bounds, &paper_bounds);
  const SpaceView model = space_view(model_bounds.extents()), paper = space_view(paper_bounds.extents());
  // Paper space goes into the page only if something in it is shown; otherwise its walk and its
  // tables are skipped below.
  const bool both = paper_bounds.shown_elements() > 0;
  const bool paper_shown =
      shows_paper_space(drawing.header().tilemode, model_bounds.shown_elements(), paper_bounds.shown_elements());
  const SpaceView& shown = paper_shown ? paper : model;
  XmlOut out(stream);
  const std::string title = picture_title(drawing, options);

  out.put("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  out.put("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  out.put("<title>").escaped(title).put("</title>\n<style>\n").put(kViewerStyle).put("</style>\n</head>\n");
  out.put("<body class=\"loading\">\n<div id=\"loading\" role=\"status\">Loading the drawing&#8230;</div>\n");
  out.put("<header id=\"drawing\">\n<h1>").escaped(title).put("</h1>\n<dl>\n");
  header_facts(out, drawing, options, shown.extents, paper_shown);
  out.put("</dl>\n</header>\n");
  // The value of data-space is one of the two names given to PageCanvas below, so it picks out one
  // of the spaces written there.
  out.put("<main id=\"view\" data-space=\"").put(paper_shown ? "paper" : "model").put("\">\n<canvas id=\"picture\"></canvas>\n");
  out.put("<div id=\"band\" hidden></div>\n</main>\n");
  out.put("<div id=\"status\"><span id=\"pointer\"></span> <span id=\"measured\"></span></div>\n");
  layer_panel(out, painter.layers(), both, paper_shown);
  out.put("<aside id=\"entity\">\n<h2>Entity</h2>\n<p id=\"hint\">Point at or click an entity.</p>\n");
  out.put("<dl id=\"properties\"></dl>\n</aside>\n");

  // The geometry of each space, in blocks written as its walk goes, and
  // after them its tables with the box that shows it (as the SVG's, y up).
  Error error;
  std::uint64_t cut = 0;
  // Model space is written even when it is empty or paper space is the one shown; paper space
  // follows if it has something to show.
  for (const bool space : {false, true}) {
    if (space && !both) break;
    const SpaceView& v = space ? paper : model;
    // The size has to be set before the walk, since some figures, such as points, are drawn in
    // proportion to the picture, and the two spaces can differ in size.
    painter.set_picture_size(v.box.larger());
    painter.set_paper_space(space);
    PageCanvas canvas(out, space ? "paper" : "model", v.origin);
    const Error walked = painter.paint(canvas);
    // The error reported is the one from the model space walk, while the cut inserts are summed
    // over both spaces.
    if (!space) error = walked;
    cut += painter.inserts_cut();
    // The canvas is finished before its tables are written, so that they follow the last of its
    // geometry blocks.
    canvas.finish();
    canvas.write_tables(painter.dashes(), {v.box.x0, v.box.y0, v.box.width, v.box.height});
  }
  painter.set_paper_space(false);
  // Set after a clean walk as well, so the caller's variable does not keep an older error.
  if (options.walk_error) *options.walk_error = error;
  // An early stop does not end the page: what was drawn up to there stays, and this note tells the
  // reader where the walk stopped.
  if (error) {
    out.put("<p id=\"walk-error\">The walk of the entities stopped early at offset ").integer(error.offset).put(": ");
    out.escaped(painter.decode(error.message)).put("</p>\n");
  }
  if (cut > 0)
    out.put("<p id=\"inserts-cut\">").integer(static_cast<long long>(cut))
        .put(" inserts not drawn whole: a block inserting itself, nesting too deep, or the limit of block entities reached</p>\n");
  // The script stands last because it runs as soon as the parser reaches it, when the elements and
  // geometry above already exist. It is put in unescaped, since HTML does not decode entities
  // inside a script element.
  out.put("<script>\n").put(kViewerScript).put("</script>\n</body>\n</html>\n");
  out.flush();
}

}  // namespace karvel::picture

#include "export/picture_formats.h"

#include <string>
#include <string_view>

#include "export/picture/html_writer.h"
#include "export/picture/svg_writer.h"

namespace karvel::exporter {
namespace {

// Runs `write` (the drawing decodes its texts by its code page) with its progress
// line followed through both walks (the first, which measures the
// extents, shown as the first half of the file), and the walk's error
// handed back.
template <class Write>
void write_picture(const Drawing& drawing, WriteContext& context, Write write) {
  picture::PictureOptions options;
  std::uint64_t records = 0, drawn = 0;
  const std::int64_t size = drawing.file_size();
  options.on_entity = [&context, &records, &drawn, size](const EntityCommon& entity, int walk) {
    drawn += walk == 1;
    if (context.progress && (++records & 0xFFF) == 0) context.progress->at((walk * size + entity.offset) / 2);
  };
  Error error;
  options.walk_error = &error;
  write(options);
  context.add_records(drawn);
  context.walk_ended(error);
}

}  // namespace

void write_svg_picture(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  write_picture(drawing, context, [&](const picture::PictureOptions& o) { picture::write_svg(drawing, out, o); });
}

void write_html_page(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  write_picture(drawing, context, [&](const picture::PictureOptions& o) { picture::write_html(drawing, out, o); });
}

}  // namespace karvel::exporter

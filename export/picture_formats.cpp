/*
 * Connects the picture writers to the export's context. Each entry point passes its writer as a
 * lambda to one shared routine, which fills in the options, bounds the output, runs the writer and
 * then reports the record count, the walk's error and any refusal back to the context. The PNG and
 * PDF entry points exist only when KARVEL_CAIRO is defined.
 */
#include "export/picture_formats.h"

#include <string>
#include <string_view>

#include "export/calendar_text.h"
#include "export/output_limit.h"
#include "export/picture/html_writer.h"
#include "export/picture/svg_writer.h"
#ifdef KARVEL_CAIRO
#include "export/picture/pdf_writer.h"
#include "export/picture/png_writer.h"
#endif

namespace karvel::exporter {
namespace {

// Runs `write` (the drawing decodes its texts by its code page) with its progress
// line followed through both walks (the first, which measures the
// extents, shown as the first half of the file), its picture settings,
// the walk's error handed back, and the output bounded: a picture that
// would pass the bound is refused.
template <class Write>
void write_picture(const Drawing& drawing, std::ostream& out, WriteContext& context, Write write) {
  // The callbacks set below hold references to this function's locals, so the options must not be
  // used after it returns.
  picture::PictureOptions options;
  std::uint64_t records = 0, measured = 0, drawn = 0;
  const std::int64_t size = drawing.file_size();
  options.on_entity = [&context, &records, &measured, &drawn, size](const EntityCommon& entity, int walk) {
    measured += walk == 0;
    drawn += walk == 1;
    // Progress is reported once in 4096 entities. Both walks cover the same file, so each counts
    // for half: in a file of 1000 bytes, offset 400 is shown as 200 in walk 0 and as 700 in walk
    // 1.
    if (context.progress && (++records & 0xFFF) == 0) context.progress->at((walk * size + entity.offset) / 2);
  };
  options.png_width = context.picture.width;
  options.png_height = context.picture.height;
  options.background = context.picture.background;
  options.page = context.picture.page;
  const Header& header = drawing.header();
  // A date that cannot be put into text becomes an empty string rather than stopping the picture.
  options.created = iso_date_time(header.tdcreate).value_or("");
  options.updated = iso_date_time(header.tdupdate).value_or("");
  Error error;
  options.walk_error = &error;
  // When the second walk is spared, no entity arrives with walk 1 and `drawn` would stay 0, so the
  // count of the measuring walk stands in for it.
  options.on_walk_spared = [&measured, &drawn] { drawn = measured; };
  // A negative setting selects the default, which depends on the file's size; zero is taken
  // literally as a bound of no bytes.
  const std::uint64_t bound = context.picture.max_output >= 0 ? static_cast<std::uint64_t>(context.picture.max_output)
                                                                : default_output_bound(size);
  LimitedOutput limited(out, bound);
  write(limited.stream(), options);
  // Only the drawing walk is counted, as adding both would count each entity twice.
  context.add_records(drawn);
  context.walk_ended(error);
  if (limited.exceeded()) {
    context.refused = "the picture would pass its bound of " + std::to_string(bound) + " bytes (--max-output sets it)";
    // The writer wrote to the limited stream, so the caller's own stream is marked bad here to
    // make the refusal show as a failed write.
    out.setstate(std::ios::badbit);
  }
}

}  // namespace

void write_svg_picture(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  write_picture(drawing, out, context,
                [&](std::ostream& o, const picture::PictureOptions& p) { picture::write_svg(drawing, o, p); });
}

void write_html_page(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  write_picture(drawing, out, context,
                [&](std::ostream& o, const picture::PictureOptions& p) { picture::write_html(drawing, o, p); });
}

#ifdef KARVEL_CAIRO
void write_png_picture(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  write_picture(drawing, out, context,
                [&](std::ostream& o, const picture::PictureOptions& p) { picture::write_png(drawing, o, p); });
}

void write_pdf_document(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  write_picture(drawing, out, context,
                [&](std::ostream& o, const picture::PictureOptions& p) { picture::write_pdf(drawing, o, p); });
}
#endif

}  // namespace karvel::exporter

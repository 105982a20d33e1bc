#include "export/json_export.h"

#include <variant>

#include <karvel/text.h>

#include "export/drawing_checks.h"
#include "export/entity_sequence.h"
#include "export/json_entities.h"
#include "export/json_header.h"
#include "export/json_writer.h"

namespace karvel::exporter {

namespace {

struct Skipped {
  std::uint64_t deleted = 0, without_fields = 0, dropped = 0;
  void add(const EntitySequence& sequence) {
    deleted += sequence.deleted();
    without_fields += sequence.without_fields();
    dropped += sequence.out_of_place();
  }
};

void close_sequence(JsonWriter& w) {
  w.end_array();
  w.end_object();
}

void write_record(JsonWriter& w, EntityRef entity, bool orphan = false) {
  begin_json_entity(w, entity);
  if (orphan) w.member_bool("orphan", true);
  w.end_object();
}

// Ends the open sequence, and writes what it held after it.
void close_sequence(JsonWriter& w, EntitySequence& sequence) {
  close_sequence(w);
  for (const Entity& held : sequence.deferred()) write_record(w, held);
  sequence.deferred().clear();
}

// The records from `it` to the end of the walk, each written as it comes.
void write_records(JsonWriter& w, EntityRange::iterator it, EntityRange::iterator end, EntitySequence& sequence,
                   WriteContext& context) {
  for (; it != end; ++it) {
    EntityRef entity = *it;
    context.entity_done(common(entity));
    const Placement placement = sequence.place(entity);
    if (placement.close_first) close_sequence(w, sequence);
    switch (placement.step) {
      case Step::write:
      case Step::child:
        write_record(w, entity);
        break;
      case Step::orphan:
        write_record(w, entity, true);
        break;
      case Step::open:
        begin_json_entity(w, entity);
        w.key(json_children_name(entity));
        w.begin_array();
        break;
      case Step::close:
        close_sequence(w, sequence);
        break;
      case Step::drop:
        w.notes().left_out(sequence.out_of_place_kind());
        break;
      case Step::frame:
      case Step::skip:
      case Step::held:
        break;
    }
    if (w.sink().failed()) break;
  }
  if (sequence.finish()) close_sequence(w, sequence);
}

void write_block(JsonWriter& w, const Drawing& drawing, const Block& block, WriteContext& context,
                 Skipped& skipped) {
  w.begin_object();
  w.member_text("name", block.name);
  w.member_integer("flags", block.flags);
  w.member_point("base_point", block.base_point);
  w.member_text("xref_path", block.xref_path);
  w.member_bool("anonymous", block.anonymous());
  w.member_integer("offset", block.definition_offset);

  Error error;
  EntityRange range = drawing.block_entities(block, error);
  EntityRange::iterator it = range.begin();
  // The block begin's own properties belong to the block.
  if (it != range.end() && (*it).holds<BlockBegin>()) {
    const EntityCommon& begin = common(*it);
    w.key("layer");
    if (begin.layer.empty())
      w.null();
    else
      w.text(begin.layer);
    context.entity_done(begin);
    ++it;
  }
  w.key("entities");
  w.begin_array();
  EntitySequence sequence(w.notes(), true);
  write_records(w, it, range.end(), sequence, context);
  w.end_array();
  w.end_object();
  skipped.add(sequence);
  note_walk_stop(drawing, w.notes(), context, error);
}

void diagnostic(JsonWriter& w, const Warning& warning) {
  w.begin_object(JsonWriter::Layout::compact);
  w.member_text("severity", warning.severity == Severity::error ? "error" : "warning");
  w.member_text("section", section_name(warning.section));
  w.key("offset");
  if (warning.offset < 0)
    w.null();
  else
    w.integer(warning.offset);
  w.member_text("message", warning.message);
  w.end_object();
}

// The members before the walks: the file, its version, the header and
// the tables.
void write_head_members(JsonWriter& w, const Drawing& drawing, const WriteContext& context) {
  const Header& header = drawing.header();
  w.key("file");
  w.utf8_text(drawing.path());
  // A name that is not UTF-8 keeps its bytes, as karvel-check writes it.
  if (!is_utf8(drawing.path())) {
    w.key("file_bytes");
    w.begin_array(JsonWriter::Layout::compact);
    for (const char b : drawing.path()) w.integer(static_cast<unsigned char>(b));
    w.end_array();
  }
  w.member_text("version", version_text(header.version));
  w.member_text("release", release_name(header.version));
  w.member_text("codepage", code_page_number(context.code_page));
  w.member_integer("file_size", drawing.file_size());
  write_json_header(w, drawing);
  write_json_tables(w, drawing);
}

void write_document(const Drawing& drawing, std::ostream& out, WriteContext& context, bool line_breaks) {
  TextSink sink(out);
  ExportNotes notes;
  JsonWriter w(sink, context.code_page, notes, line_breaks);

  w.begin_object();
  note_section_extents(drawing, notes);
  write_head_members(w, drawing, context);

  Skipped skipped;
  w.key("blocks");
  w.begin_array();
  for (const Block& block : drawing.blocks()) {
    write_block(w, drawing, block, context, skipped);
    if (sink.failed()) break;
  }
  w.end_array();

  w.key("entities");
  w.begin_array();
  Error error;
  EntityRange range = drawing.entities(error);
  EntitySequence sequence(notes, false);
  write_records(w, range.begin(), range.end(), sequence, context);
  w.end_array();
  skipped.add(sequence);
  note_walk_stop(drawing, notes, context, error);

  w.key("skipped");
  w.begin_object(JsonWriter::Layout::compact);
  w.member_integer("deleted", static_cast<std::int64_t>(skipped.deleted));
  w.member_integer("without_fields", static_cast<std::int64_t>(skipped.without_fields));
  w.member_integer("out_of_place", static_cast<std::int64_t>(skipped.dropped));
  w.end_object();

  // The library's warnings (opening and every walk), then the exporter's
  // own notes. Both lists are capped; the count says how many there were.
  w.key("diagnostics");
  w.begin_array();
  for (const Warning& warning : drawing.warnings()) diagnostic(w, warning);
  // Notes made while the list is written (none: it holds no numbers) do
  // not change it.
  const std::vector<Warning> kept = notes.kept();
  for (const Warning& note : kept) diagnostic(w, note);
  w.end_array();
  w.member_integer("diagnostic_count", static_cast<std::int64_t>(drawing.warning_count() + notes.count()));
  // A walk that stopped early leaves the drawing partial.
  w.member_bool("complete", !context.walk_error);
  w.end_object();
  context.add_left_out(notes.left_out_counts());
  w.end_document();
  sink.flush();
}

}  // namespace

void write_json(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  write_document(drawing, out, context, true);
}

void write_json_line(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  write_document(drawing, out, context, false);
}

void write_json_head(const Drawing& drawing, std::ostream& out, const WriteContext& context) {
  TextSink sink(out);
  ExportNotes notes;
  JsonWriter w(sink, context.code_page, notes, false);
  w.begin_object();
  write_head_members(w, drawing, context);
  w.end_object();
  w.end_document();
  sink.flush();
}

}  // namespace karvel::exporter

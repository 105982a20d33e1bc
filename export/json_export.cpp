#include "export/json_export.h"

#include <sstream>
#include <string>
#include <variant>

#include <karvel/text.h>

#include "export/drawing_checks.h"
#include "export/entity_sequence.h"
#include "export/json_entities.h"
#include "export/json_header.h"
#include "export/json_output.h"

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

void write_record(JsonOutput& w, EntityRef entity, bool orphan = false) {
  begin_json_entity(w, entity);
  if (orphan) w.member_bool("orphan", true);
  w.end_object();
}

// How the records of a walk go out in the document: each owner holds its
// children in a list.
struct Nested {
  JsonOutput& w;
  void record(EntityRef entity, bool orphan) { write_record(w, entity, orphan); }
  void child(EntityRef entity) { write_record(w, entity); }
  void open(EntityRef entity) {
    begin_json_entity(w, entity);
    w.key(json_children_name(entity));
    w.begin_array();
  }
  void close() {
    w.end_array();
    w.end_object();
  }
};

// How they go out as records: a line each, children naming their owner.
struct Lines {
  JsonOutput& w;
  std::string_view leading;  // "record":"entity","file":...,"block":...
  std::int64_t owner = -1;
  void record(EntityRef entity, bool orphan) { line(entity, orphan, -1); }
  void child(EntityRef entity) { line(entity, false, owner); }
  void open(EntityRef entity) {
    line(entity, false, -1);
    owner = entity.common().offset;
  }
  void close() { owner = -1; }
  void line(EntityRef entity, bool orphan, std::int64_t owner_offset) {
    begin_json_entity(w, entity, leading);
    if (owner_offset >= 0) w.member_integer("owner", owner_offset);
    if (orphan) w.member_bool("orphan", true);
    w.end_object();
    w.end_document();
  }
};

// Ends the open sequence, and writes what it held after it.
template <class Out>
void close_sequence(Out& out, EntitySequence& sequence) {
  out.close();
  for (const Entity& held : sequence.deferred()) out.record(held, false);
  sequence.deferred().clear();
}

// The records from `it` to the end of the walk, each written as it comes.
template <class Out>
void write_records(Out& out, EntityRange::iterator it, EntityRange::iterator end, EntitySequence& sequence,
                   WriteContext& context) {
  JsonOutput& w = out.w;
  for (; it != end; ++it) {
    EntityRef entity = *it;
    context.entity_done(common(entity));
    const Placement placement = sequence.place(entity);
    if (placement.close_first) close_sequence(out, sequence);
    switch (placement.step) {
      case Step::write:
        out.record(entity, false);
        break;
      case Step::child:
        out.child(entity);
        break;
      case Step::orphan:
        out.record(entity, true);
        break;
      case Step::open:
        out.open(entity);
        break;
      case Step::close:
        close_sequence(out, sequence);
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
  if (sequence.finish()) close_sequence(out, sequence);
}

void write_block(JsonOutput& w, const Drawing& drawing, const Block& block, WriteContext& context,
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
  Nested nested{w};
  write_records(nested, it, range.end(), sequence, context);
  w.end_array();
  w.end_object();
  skipped.add(sequence);
  note_walk_stop(drawing, w.notes(), context, error);
}

void diagnostic(JsonOutput& w, const Warning& warning) {
  w.begin_object(JsonOutput::Layout::compact);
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
void write_head_members(JsonOutput& w, const Drawing& drawing, const WriteContext& context) {
  const Header& header = drawing.header();
  // A name that is not UTF-8 keeps its bytes, as karvel-check writes it.
  w.file_members(drawing.path());
  w.member_text("version", version_text(header.version));
  w.member_text("release", release_name(header.version));
  w.member_text("codepage", code_page_number(context.code_page));
  w.member_integer("file_size", drawing.file_size());
  write_json_header(w, drawing);
  write_json_tables(w, drawing);
}

// The members after the walks: what they left out, the diagnostics and
// whether the drawing is complete.
void write_status_members(JsonOutput& w, const Drawing& drawing, WriteContext& context, const Skipped& skipped) {
  ExportNotes& notes = w.notes();
  w.key("skipped");
  w.begin_object(JsonOutput::Layout::compact);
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
  context.add_left_out(notes.left_out_counts());
}

void write_document(const Drawing& drawing, std::ostream& out, WriteContext& context, bool line_breaks) {
  batch::TextSink sink(out);
  ExportNotes notes;
  JsonOutput w(sink, context.code_page, notes, line_breaks);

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
  Nested nested{w};
  write_records(nested, range.begin(), range.end(), sequence, context);
  w.end_array();
  skipped.add(sequence);
  note_walk_stop(drawing, notes, context, error);

  write_status_members(w, drawing, context, skipped);
  w.end_object();
  w.end_document();
  sink.flush();
}

// A JSON text of members ("record":"entity","file":"...") made once, for
// the many lines that begin with them.
template <class F>
std::string members_text(CodePage page, F&& members) {
  std::ostringstream text;
  {
    batch::TextSink sink(text);
    ExportNotes notes;
    JsonOutput w(sink, page, notes, false);
    w.begin_object(JsonOutput::Layout::compact);
    members(w);
    w.end_object();
    sink.flush();
  }
  const std::string object = text.str();
  return object.substr(1, object.size() - 2);
}

// Whether every walk of the drawing, the blocks' and the entity
// section's, reaches its end: known before the walks that write, for the
// drawing's line, which comes first. (These walks record the library's
// warnings; the walks after them meet the same.)
bool walks_end(const Drawing& drawing) {
  bool whole = true;
  for (const Block& block : drawing.blocks()) {
    Error error;
    for (EntityRange range = drawing.block_entities(block, error); EntityRef entity : range) (void)entity;
    whole = whole && !error;
  }
  Error error;
  for (EntityRange range = drawing.entities(error); EntityRef entity : range) (void)entity;
  return whole && !error;
}

void write_record_lines(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  batch::TextSink sink(out);
  ExportNotes notes;
  JsonOutput w(sink, context.code_page, notes, false);
  note_section_extents(drawing, notes);

  // The members of the status line are named here too, so that a reader
  // that takes its columns from the first lines (DuckDB) knows them; the
  // status line at the end gives their values.
  w.begin_object();
  w.member_plain("record", "drawing");
  write_head_members(w, drawing, context);
  w.preformatted_members(R"("skipped":null,"diagnostics":null,"diagnostic_count":null)");
  w.member_bool("complete", walks_end(drawing));
  w.end_object();
  w.end_document();

  const std::string file = members_text(context.code_page, [&](JsonOutput& m) {
    m.key("file");
    m.utf8_text(drawing.path());
  });
  Skipped skipped;
  for (const Block& block : drawing.blocks()) {
    const std::string leading = members_text(context.code_page, [&](JsonOutput& m) {
      m.member_plain("record", "entity");
      m.preformatted_members(file);
      m.member_text("block", block.name);
    });
    Error error;
    EntityRange range = drawing.block_entities(block, error);
    EntityRange::iterator it = range.begin();
    // The block begin belongs to the block, in the tables.
    if (it != range.end() && (*it).holds<BlockBegin>()) {
      context.entity_done(common(*it));
      ++it;
    }
    EntitySequence sequence(notes, true);
    Lines lines{w, leading};
    write_records(lines, it, range.end(), sequence, context);
    skipped.add(sequence);
    note_walk_stop(drawing, notes, context, error);
    if (sink.failed()) break;
  }

  const std::string leading = "\"record\":\"entity\"," + file + ",\"block\":null";
  Error error;
  EntityRange range = drawing.entities(error);
  EntitySequence sequence(notes, false);
  Lines lines{w, leading};
  write_records(lines, range.begin(), range.end(), sequence, context);
  skipped.add(sequence);
  note_walk_stop(drawing, notes, context, error);

  w.begin_object();
  w.member_plain("record", "status");
  w.preformatted_members(file);
  write_status_members(w, drawing, context, skipped);
  w.end_object();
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

void write_json_records(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  write_record_lines(drawing, out, context);
}

void write_json_record_failure(const std::string& file, const std::string& error, std::ostream& out) {
  batch::TextSink sink(out);
  ExportNotes notes;
  JsonOutput w(sink, CodePage::cp437, notes, false);
  w.begin_object();
  w.member_plain("record", "drawing");
  w.key("file");
  w.utf8_text(file);
  w.key("error");
  w.utf8_text(error);
  w.member_bool("complete", false);
  w.end_object();
  w.end_document();
  sink.flush();
}

void write_json_head(const Drawing& drawing, std::ostream& out, const WriteContext& context) {
  batch::TextSink sink(out);
  ExportNotes notes;
  JsonOutput w(sink, context.code_page, notes, false);
  w.begin_object();
  write_head_members(w, drawing, context);
  w.end_object();
  w.end_document();
  sink.flush();
}

}  // namespace karvel::exporter

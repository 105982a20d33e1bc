#include "export/dxf_export.h"

#include <string>
#include <variant>

#include "export/dxf_names.h"
#include "export/dxf_sections.h"
#include "export/drawing_checks.h"
#include "export/entity_sequence.h"
#include "export/number_text.h"

namespace karvel::exporter {

namespace {

// Writes the records of a walk from `it` on. A sequence's owner that the
// file cannot hold takes its children with it.
class RecordWriter {
 public:
  RecordWriter(DxfWriter& w, const DxfNames& names, WriteContext& context, bool block_walk)
      : w_(w), names_(names), context_(context), sequence_(w.notes(), block_walk) {}

  void write(EntityRange::iterator it, EntityRange::iterator end) {
    for (; it != end; ++it) {
      EntityRef entity = *it;
      context_.entity_done(common(entity));
      const Placement placement = sequence_.place(entity);
      if (placement.close_first) close(owner_layer_);
      switch (placement.step) {
        case Step::write:
          write_dxf_entity(w_, entity, names_);
          break;
        case Step::open:
          owner_written_ = write_dxf_entity(w_, entity, names_);
          owner_layer_ = names_.layer(common(entity).layer_index);
          break;
        case Step::child:
          if (owner_written_) write_dxf_entity(w_, entity, names_);
          break;
        case Step::close:
          close(names_.layer(common(entity).layer_index));
          break;
        case Step::frame:
        case Step::skip:
        case Step::drop:
          break;
      }
      if (w_.sink().failed()) break;
    }
    if (sequence_.finish()) close(owner_layer_);
  }

 private:
  void close(std::string_view layer) {
    if (owner_written_) write_dxf_sequence_end(w_, layer);
    owner_written_ = false;
  }

  DxfWriter& w_;
  const DxfNames& names_;
  WriteContext& context_;
  EntitySequence sequence_;
  bool owner_written_ = false;
  std::string owner_layer_;
};

void write_block(DxfWriter& w, const Drawing& drawing, const DxfNames& names, std::size_t index,
                 WriteContext& context) {
  const Block& block = drawing.blocks()[index];
  Error error;
  EntityRange range = drawing.block_entities(block, error);
  EntityRange::iterator it = range.begin();
  // The block begin's layer is the block's.
  std::string_view layer = "0";
  if (it != range.end() && (*it).holds<BlockBegin>()) {
    layer = names.layer(common(*it).layer_index);
    context.entity_done(common(*it));
    ++it;
  }
  const std::string block_layer(layer);
  const std::string_view name = names.blocks()[index];
  w.start("BLOCK");
  w.text(8, block_layer);
  w.text(2, name);
  w.integer(70, dxf_block_flags(block));
  w.point(10, block.base_point);
  w.text(3, name);
  if (!block.xref_path.empty()) w.text(1, block.xref_path);
  RecordWriter records(w, names, context, true);
  records.write(it, range.end());
  w.start("ENDBLK");
  w.text(8, block_layer);
  note_walk_stop(drawing, w.notes(), context, error);
}

}  // namespace

void write_dxf(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  TextSink sink(out);
  ExportNotes notes;
  DxfWriter w(sink, notes);
  const DxfNames names(drawing, notes);
  note_section_extents(drawing, notes);

  write_dxf_header(w, drawing, names, context.code_page);
  write_dxf_tables(w, drawing, names);

  w.start("SECTION");
  w.text(2, "BLOCKS");
  for (std::size_t i = 0; i < drawing.blocks().size() && !sink.failed(); ++i)
    write_block(w, drawing, names, i, context);
  w.start("ENDSEC");

  w.start("SECTION");
  w.text(2, "ENTITIES");
  Error error;
  EntityRange range = drawing.entities(error);
  RecordWriter records(w, names, context, false);
  records.write(range.begin(), range.end());
  note_walk_stop(drawing, notes, context, error);
  w.start("ENDSEC");

  // The diagnostics, as the JSON lists them, in the comments DXF has.
  const auto comment = [&w](const Warning& warning) {
    std::string text = std::string(warning.severity == Severity::error ? "error" : "warning") + ": " +
                       section_name(warning.section);
    if (warning.offset >= 0) {
      char hex[kNumberTextSize];
      text += " at 0x" + std::string(hex, write_hex(hex, static_cast<std::uint64_t>(warning.offset)));
    }
    w.text(999, text + ": " + warning.message);
  };
  for (const Warning& warning : drawing.warnings()) comment(warning);
  const std::vector<Warning> kept = notes.kept();
  for (const Warning& note : kept) comment(note);
  const std::uint64_t listed = drawing.warnings().size() + kept.size();
  const std::uint64_t all = drawing.warning_count() + notes.count();
  if (all > listed) w.text(999, std::to_string(all - listed) + " more diagnostics not listed");
  w.start("EOF");
  sink.flush();
}

}  // namespace karvel::exporter

/*
 * Writes a drawing as one forward stream: header, tables, blocks, entities, and last the
 * diagnostics, because the walks before them still add notes. Each block and the entities section
 * get a RecordWriter of their own, while one DxfRun is shared, so handles and viewport numbers run
 * on from the blocks into the entities. A RecordWriter asks its EntitySequence where each entity
 * belongs and answers with a plain record or with open(), child() and close(). Names, block plan
 * and the empty block's name have to be ready before the first block goes out.
 */
#include "export/dxf_export.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>

#include "export/dxf_block_plan.h"
#include "export/dxf_names.h"
#include "export/dxf_sections.h"
#include "export/drawing_checks.h"
#include "export/entity_sequence.h"
#include "batch/number_text.h"

namespace karvel::exporter {

namespace {

std::string hex_offset(std::int64_t offset) {
  char text[batch::kNumberTextSize];
  return "0x" + std::string(text, batch::write_hex(text, static_cast<std::uint64_t>(offset)));
}

// The drawing's entity handles, made unique: a handle met before is
// replaced by one above every handle met so far. Only drawings that keep
// handles ($HANDLING) carry them into the file.
class Handles {
 public:
  explicit Handles(bool kept) : kept_(kept) {}
  bool kept() const { return kept_; }

  // Called once for each record about to be written, since every call claims a handle: a second
  // call for the same entity would find its own handle taken. Without handles in the drawing, or
  // without one on the entity, nothing is claimed and nothing noted.
  std::optional<std::uint64_t> take(const EntityCommon& c, ExportNotes& notes) {
    if (!kept_ || !c.handle) return std::nullopt;
    std::uint64_t handle = *c.handle;
    if (handle == 0 || !taken_.insert(handle).second) {
      // Handles 5, 9, 5 come out as 5, 9, A. If the drawing itself uses A later on, that one is
      // then the duplicate and becomes B. When highest_ is the largest 64-bit value the sum wraps
      // to 0, which is no handle, so the search goes on from 1.
      std::uint64_t fresh = highest_ + 1;
      while (fresh == 0 || !taken_.insert(fresh).second) ++fresh;
      char text[batch::kNumberTextSize];
      notes.add(Severity::warning, Section::entities, c.offset,
                std::string(entity_type_name(c.type_code)) + " at " + hex_offset(c.offset) + ": handle " +
                    std::string(text, batch::write_hex(text, handle)) + (handle == 0 ? " is no handle" : " is taken") +
                    ": written as " + std::string(text, batch::write_hex(text, fresh)));
      handle = fresh;
    }
    // Replacements raise the mark too, so the next search starts above them.
    if (handle > highest_) highest_ = handle;
    return handle;
  }

 private:
  bool kept_;
  std::unordered_set<std::uint64_t> taken_;
  std::uint64_t highest_ = 0;
};

// What one file's walks share.
struct DxfRun {
  DxfWriter& w;
  const DxfNames& names;
  WriteContext& context;
  const DxfBlockPlan& plan;
  Handles& handles;
  std::string empty_block;
  // Counts over all blocks and the entities section; the first viewport written gets status 1.
  std::int64_t viewports = 0;
};

// The vertex flags a polyline's kind allows, and the one it requires.
struct VertexFlags {
  int allowed, required;
};
VertexFlags vertex_flags_of(const Polyline& p) {
  // The tests run from 64 down to 8, so a polyline with several of these bits set is treated as
  // the first kind that matches.
  if (p.flags & 64) return {64 | 128, 128};  // polyface mesh: its vertices 192, its faces 128
  if (p.flags & 16) return {64, 64};         // polygon mesh
  if (p.flags & 8) return {8 | 32, 32};      // 3D polyline (spline vertices)
  return {1 | 2 | 8 | 16, 0};                         // 2D: curve-fit and spline vertices
}

// Writes the records of a walk from `it` on. A sequence's owner that the
// file cannot hold takes its children with it.
class RecordWriter {
 public:
  RecordWriter(DxfRun& run, bool block_walk) : run_(run), w_(run.w), sequence_(run.w.notes(), block_walk) {}

  void write(EntityRange::iterator it, EntityRange::iterator end) {
    for (; it != end; ++it) {
      EntityRef entity = *it;
      // Reported for every entity met, also for those that are dropped or held back below.
      run_.context.entity_done(common(entity));
      const Placement placement = sequence_.place(entity);
      // A sequence that ends without its own end record has no layer to offer, so its end takes
      // the owner's. It is closed before the current entity is handled, which would otherwise land
      // inside it.
      if (placement.close_first) close(owner_layer_);
      switch (placement.step) {
        case Step::write:
          record(entity);
          break;
        case Step::open:
          open(entity);
          break;
        case Step::child:
          child(entity);
          break;
        case Step::close:
          close(run_.names.layer(common(entity).layer_index));
          break;
        case Step::orphan:
        case Step::drop:
          w_.notes().left_out(sequence_.out_of_place_kind());
          break;
        case Step::frame:
        case Step::skip:
        case Step::held:
          break;
      }
      if (w_.sink().failed()) break;
    }
    // The walk can run out while a sequence is still open; closing it here writes its end and the
    // entities held back meanwhile.
    if (sequence_.finish()) close(owner_layer_);
  }

 private:
  DxfEntityOptions options_for(const EntityCommon& c) {
    DxfEntityOptions options;
    options.handle = run_.handles.take(c, w_.notes());
    options.empty_block = run_.empty_block;
    return options;
  }

  bool closes_cycle(EntityRef entity) {
    const EntityCommon& c = common(entity);
    // The plan knows entities by their offset, and only those inside blocks can close a cycle.
    if (c.place != EntityPlace::block || !run_.plan.cycle_closing.contains(c.offset)) return false;
    w_.notes().add(Severity::warning, Section::blocks, c.offset,
                   std::string(type_name(entity)) + " at " + hex_offset(c.offset) +
                       " names a block that is being expanded (the blocks insert each other): left out of the DXF");
    w_.notes().left_out(std::string(type_name(entity)) + " that closes a cycle of blocks");
    return true;
  }

  // Returns whether the record was written. For an owner that result goes to owner_written_, which
  // decides the fate of its children and of the sequence end.
  bool record(EntityRef entity, DxfEntityOptions options) {
    if (closes_cycle(entity)) return false;
    if (entity.holds<Viewport>()) options.viewport_status = ++run_.viewports;
    return write_dxf_entity(w_, entity, run_.names, options);
  }
  bool record(EntityRef entity) { return record(entity, options_for(common(entity))); }

  void open(EntityRef entity) {
    owner_layer_ = run_.names.layer(common(entity).layer_index);
    children_ = faces_ = 0;
    if (const auto* polyline = entity.get_if<Polyline>()) {
      // This copy serves child(), which fits vertex flags to the polyline's, and check_counts().
      // Only the copy loses its extended data; the record below is written from the entity itself.
      polyline_ = *polyline;
      polyline_.xdata.clear();
      owner_ = Owner::polyline;
      owner_written_ = record(entity);
      return;
    }
    // An insert's 66 1 promises attributes: it waits for the first.
    pending_insert_ = entity.get<Insert>();
    owner_ = Owner::insert;
    owner_written_ = false;
  }

  void child(EntityRef entity) {
    // The first child proves that attributes follow, so the insert goes out now, ahead of it.
    // Moving from the optional leaves it engaged, and without the reset the next child would write
    // the insert again.
    if (owner_ == Owner::insert && pending_insert_) {
      owner_written_ = record(Entity(std::move(*pending_insert_)));
      pending_insert_.reset();
    }
    // Happens when the owner closes a cycle or could not be written: children without their owner
    // would be stray records, so they are only counted as left out.
    if (!owner_written_) {
      w_.notes().left_out(std::string(type_name(entity)) + " of a record left out");
      return;
    }
    ++children_;
    const auto* vertex = entity.get_if<Vertex>();
    if (!vertex) {
      record(entity);
      return;
    }
    DxfEntityOptions options = options_for(*vertex);
    const VertexFlags kind = vertex_flags_of(polyline_);
    const bool face = vertex->face_count > 0;
    if (face) ++faces_;
    // In a polyface mesh the vertex itself decides: with a face count it must carry 128 alone,
    // without one 64 and 128 together.
    const int required = (polyline_.flags & 64) ? (face ? 128 : 192) : kind.required;
    // Bits the kind does not allow are dropped, then the required ones are set. A polyface vertex
    // with flags 64 becomes 192, a face with 192 becomes 128, and a 3D polyline vertex with 8
    // becomes 40. A 2D vertex with 0 stays 0 and gets no note.
    const int masked = ((vertex->flags & kind.allowed) | required) & (face ? 128 : 0xFF);
    if (masked != vertex->flags) {
      w_.notes().add(Severity::warning, Section::entities, vertex->offset,
                     "VERTEX at " + hex_offset(vertex->offset) + ": flags " + std::to_string(vertex->flags) +
                         " do not fit its polyline (flags " + std::to_string(polyline_.flags) +
                         "): written as " + std::to_string(masked));
      options.vertex_flags = masked;
    }
    record(entity, options);
  }

  // Ends the open sequence in one of three ways: a waiting insert is written alone, a written
  // owner gets its sequence end, and an owner left out gets nothing, as an end record would then
  // belong to no one.
  void close(std::string_view layer) {
    if (owner_ == Owner::insert && pending_insert_) {
      // No attribute came: the insert is written without the promise.
      const Insert& insert = *pending_insert_;
      w_.notes().add(Severity::warning, Section::entities, insert.offset,
                     "INSERT at " + hex_offset(insert.offset) +
                         " announces attributes but has none: written without them");
      // Taken before the move below, because insert refers to the value inside pending_insert_.
      DxfEntityOptions options = options_for(insert);
      options.attributes_follow = false;
      record(Entity(std::move(*pending_insert_)), options);
      pending_insert_.reset();
    } else if (owner_written_) {
      write_dxf_sequence_end(w_, layer);
      if (owner_ == Owner::polyline) check_counts();
    }
    owner_written_ = false;
    owner_ = Owner::none;
    // Entities deferred while the sequence was open follow only after its end, so that they do not
    // split the owner from its children.
    for (const Entity& held : sequence_.deferred()) record(held);
    sequence_.deferred().clear();
  }

  // Counts the polyline gives that its vertices do not bear out, and
  // polylines too short to draw, are noted (and written as they are).
  void check_counts() {
    const Polyline& p = polyline_;
    // children_ counts faces as well: 14 children with 6 faces leave 8 vertices.
    const std::uint64_t vertices = children_ - faces_;
    std::string fault;
    if (p.flags & 64) {
      if (p.m_count != vertices || p.n_count != faces_)
        fault = "gives " + std::to_string(p.m_count) + " vertices and " + std::to_string(p.n_count) +
                " faces, and has " + std::to_string(vertices) + " and " + std::to_string(faces_);
    } else if (p.flags & 16) {
      // Widened before multiplying, so the product is formed in 64 bits; a mesh of 4 by 3 has to
      // have 12 vertices.
      if (static_cast<std::uint64_t>(p.m_count) * p.n_count != vertices)
        fault = "gives a mesh of " + std::to_string(p.m_count) + " by " + std::to_string(p.n_count) +
                " vertices, and has " + std::to_string(vertices);
    } else if (vertices < 2) {
      fault = "has " + std::to_string(vertices) + (vertices == 1 ? " vertex" : " vertices") +
              ", too few to draw";
    }
    if (!fault.empty())
      w_.notes().add(Severity::warning, Section::entities, p.offset,
                     "POLYLINE at " + hex_offset(p.offset) + " " + fault + ": written as it is");
  }

  enum class Owner : std::uint8_t { none, polyline, insert };
  DxfRun& run_;
  DxfWriter& w_;
  EntitySequence sequence_;
  Owner owner_ = Owner::none;
  bool owner_written_ = false;
  std::string owner_layer_;
  Polyline polyline_;
  std::optional<Insert> pending_insert_;
  std::uint64_t children_ = 0, faces_ = 0;
};

void write_block(DxfRun& run, const Drawing& drawing, std::size_t index) {
  DxfWriter& w = run.w;
  const Block& block = drawing.blocks()[index];
  Error error;
  EntityRange range = drawing.block_entities(block, error);
  EntityRange::iterator it = range.begin();
  // The block begin's layer is the block's.
  std::string_view layer = "0";
  // The block begin is consumed here, since BLOCK is written from the table entry; the
  // RecordWriter starts after it, which is why it is reported as done here. A block without one
  // gets layer 0.
  if (it != range.end() && (*it).holds<BlockBegin>()) {
    layer = run.names.layer(common(*it).layer_index);
    run.context.entity_done(common(*it));
    ++it;
  }
  const std::string block_layer(layer);
  const std::string_view name = run.names.blocks()[index];
  w.start("BLOCK");
  w.text(8, block_layer);
  w.text(2, name);
  // This flag precedes the block's entities in the file, so whether they include attribute
  // definitions has to come from the plan made beforehand.
  w.integer(70, dxf_block_flags(block, run.plan.has_attribute_definitions[index]));
  w.point(10, block.base_point);
  w.text(3, name);
  if (!block.xref_path.empty()) w.text(1, block.xref_path);
  RecordWriter records(run, true);
  records.write(it, range.end());
  w.start("ENDBLK");
  w.text(8, block_layer);
  // The error is looked at after the walk, since reading the entities is what can fail.
  note_walk_stop(drawing, w.notes(), run.context, error);
}

// The empty anonymous block that dimensions naming none take: "*D" and
// the first number no block of the table has.
std::string empty_block_name(const DxfNames& names) {
  // The search starts at the number of blocks, not at 0: with three blocks *D3 is tried first,
  // then *D4 if that is taken. It ends because the table holds finitely many names.
  for (std::size_t n = names.blocks().size();; ++n) {
    std::string name = "*D" + std::to_string(n);
    if (!DxfNames::holds(names.blocks(), name)) return name;
  }
}

}  // namespace

void write_dxf(const Drawing& drawing, std::ostream& out, WriteContext& context) {
  batch::TextSink sink(out);
  ExportNotes notes;
  DxfWriter w(sink, notes, context.code_page, context.dxf_code_page);
  // Names keep only characters the file's code page has.
  const std::array<unsigned char, 128> transcoding =
      transcoding_table(context.code_page, context.dxf_code_page.value_or(context.code_page));
  const DxfNames names(drawing, notes, context.dxf_code_page ? &transcoding : nullptr);
  note_section_extents(drawing, notes);

  const DxfBlockPlan plan = plan_dxf_blocks(drawing);
  Handles handles(drawing.header().handling != 0);
  DxfRun run{w, names, context, plan, handles, empty_block_name(names)};

  write_dxf_header(w, drawing, names, context.dxf_code_page.value_or(context.code_page), handles.kept());
  write_dxf_tables(w, drawing, names);

  w.start("SECTION");
  w.text(2, "BLOCKS");
  // A failed sink ends the loop early, as further blocks could not reach the file.
  for (std::size_t i = 0; i < drawing.blocks().size() && !sink.failed(); ++i) write_block(run, drawing, i);
  // Written whether or not a dimension needs it: the blocks go out before
  // the entities that may.
  w.start("BLOCK");
  w.text(8, "0");
  w.text(2, run.empty_block);
  // Flag 1 marks the block as anonymous, in keeping with its *D name.
  w.integer(70, 1);
  w.point(10, Vec3{});
  w.text(3, run.empty_block);
  w.start("ENDBLK");
  w.text(8, "0");
  w.start("ENDSEC");

  w.start("SECTION");
  w.text(2, "ENTITIES");
  Error error;
  EntityRange range = drawing.entities(error);
  RecordWriter records(run, false);
  records.write(range.begin(), range.end());
  note_walk_stop(drawing, notes, context, error);
  w.start("ENDSEC");

  // The diagnostics, as the JSON lists them, in the comments DXF has.
  const auto comment = [&w](const Warning& warning) {
    std::string text = std::string(warning.severity == Severity::error ? "error" : "warning") + ": " +
                       section_name(warning.section);
    // A negative offset means the diagnostic has no position; it would also turn into a huge
    // number in the unsigned cast.
    if (warning.offset >= 0) {
      char hex[batch::kNumberTextSize];
      text += " at 0x" + std::string(hex, batch::write_hex(hex, static_cast<std::uint64_t>(warning.offset)));
    }
    w.text(999, text + ": " + warning.message);
  };
  for (const Warning& warning : drawing.warnings()) comment(warning);
  const std::vector<Warning> kept = notes.kept();
  for (const Warning& note : kept) comment(note);
  const std::uint64_t listed = drawing.warnings().size() + kept.size();
  const std::uint64_t all = drawing.warning_count() + notes.count();
  // The counts include diagnostics that were not kept: 130 counted and 100 listed give a line for
  // 30 more.
  if (all > listed) w.text(999, std::to_string(all - listed) + " more diagnostics not listed");
  w.start("EOF");
  sink.flush();
  context.add_left_out(notes.left_out_counts());
}

}  // namespace karvel::exporter

// The typed walk: the records of a window framed in one loop (the batch
// walk the counting walk uses too) and each decoded straight from the
// stream's buffer into the walk's object of its kind; the records that
// leave that loop framed by next_entity and read piece by piece; and what
// the walk meets checked on the way.
#include "drawing/entity_walk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "drawing/entity_names.h"
#include "drawing/frame_fields.h"
#include "drawing/missing_fields.h"
#include "entities/entity_layouts.h"
#include "entities/entity_pass.h"
#include "entities/entity_scan.h"
#include "entities/extended_data.h"
#include "entities/record_framing.h"
#include "reader/reader.h"
#include "tables/table_reader.h"

namespace karvel::detail {
namespace {

constexpr std::uint8_t kBlockBegin = 12;

unsigned long long hex(std::int64_t v) { return static_cast<unsigned long long>(v); }

// The layout of each type in each version, as layout_of gives it, to
// look up: the framing walk's batch finds a record's kind by a load
// instead of a jump through layout_of's table, which records of mixed
// kinds mispredict.
struct LayoutsByType {
  layouts::Layout of[VER_AC1009 + 1][128] = {};
  constexpr LayoutsByType() {
    for (std::int16_t version = 0; version <= VER_AC1009; ++version)
      for (unsigned type = 0; type < 128; ++type) of[version][type] = layouts::layout_of(type, version);
  }
};
constexpr LayoutsByType kLayoutsByType;

// The typed walk keeps no count of type bytes.
struct NoSink {
  void put(std::uint8_t) {}
  void take_back(std::uint8_t) {}
};

// The drawing's spare scratch, or a new one.
WalkScratchPtr take_scratch(const Drawing::Impl& drawing) {
  {
    const std::lock_guard<std::mutex> guard(drawing.lock);
    if (drawing.spare_walk_scratch) return std::move(drawing.spare_walk_scratch);
  }
  return WalkScratchPtr(new WalkScratch);
}

// Keeps the scratch for the next walk with its objects as new and no
// record framed: a walk starts from them so, and the objects' names would
// hold the drawing itself. A walk that has not `filled` them left them so.
void give_back(const Drawing::Impl& drawing, WalkScratchPtr scratch, bool filled) {
  if (filled) {
    std::destroy_at(&scratch->objects);
    std::construct_at(&scratch->objects);
    scratch->framed.count = scratch->framed.xdata_count = scratch->framed.run_count = 0;
  }
  const std::lock_guard<std::mutex> guard(drawing.lock);
  if (!drawing.spare_walk_scratch) drawing.spare_walk_scratch = std::move(scratch);
}

}  // namespace

void WalkScratchDelete::operator()(WalkScratch* scratch) const { delete scratch; }

EntityWalk::EntityWalk(std::shared_ptr<const Drawing::Impl> drawing, Error& error, const Block* block,
                       std::uint32_t definition, std::size_t block_index, bool frames_only)
    : owner_(std::move(drawing)),
      drawing_(*owner_),
      error_(error),
      block_(block),
      definition_(definition),
      block_index_(block_index),
      frames_only_(frames_only),
      scratch_(take_scratch(drawing_)) {
  index = entity_index<OtherRecord>();
  current = &objects_.one_byte;
  frame = &frame_;
  error_ = Error{};
}

EntityWalk::~EntityWalk() {
  // Only a walk that opened its reader has filled its objects.
  const bool filled = reader_ != nullptr;
  return_reader(drawing_, std::move(reader_));
  give_back(drawing_, std::move(scratch_), filled);
}

std::unique_ptr<EntityWalk> EntityWalk::restarted() const {
  return std::make_unique<EntityWalk>(owner_, error_, block_, definition_, block_index_, frames_only_);
}

void EntityWalk::start() {
  started_ = true;
  reader_ = open_reader(drawing_, error_);
  if (!reader_) {
    done = true;
    return;
  }
  // Every object's names come from the drawing's tables, shared with it.
  const std::shared_ptr<const detail::EntityNames> names(owner_, &drawing_.names);
  EntityCommon* const all[] = {&objects_.line, &objects_.point, &objects_.circle, &objects_.shape, &objects_.text,
                               &objects_.arc, &objects_.trace, &objects_.solid, &objects_.block_begin,
                               &objects_.block_end, &objects_.insert, &objects_.attribute_definition,
                               &objects_.attribute, &objects_.sequence_end, &objects_.polyline, &objects_.vertex,
                               &objects_.line3d, &objects_.face3d, &objects_.dimension, &objects_.viewport,
                               &objects_.other, &objects_.one_byte};
  for (EntityCommon* c : all) detail::XDataAccess::set_names(c->xdata, names);
  objects_.one_byte.size = 1;
  layer_count_ = drawing_.layers.size();

  DrawingSlot& slot = reader_->slot();
  if (block_ == nullptr) {
    record_warnings_ = drawing_.claim_walk_warnings(Drawing::Impl::kEntitySection);
    start_entity_scan(*reader_);
  } else {
    record_warnings_ = drawing_.claim_walk_warnings(block_index_);
    slot.block_definition = definition_;
    slot.current_stream = &slot.main_stream;
    start_block_walk(*reader_);
    block_section_end_ = static_cast<std::int64_t>(slot.directory.block_start) + slot.directory.block_size;
  }
}

bool EntityWalk::noting() const { return record_warnings_ && drawing_.keeps_next_warning(); }

void EntityWalk::warn(std::int64_t offset, std::string message) const {
  if (record_warnings_) drawing_.warn(section_of_stream(), offset, std::move(message));
}

Section EntityWalk::section_of_stream() const { return section_of(reader_->slot().current_stream); }

Section EntityWalk::section_of(const Stream* stream) const {
  const DrawingSlot& slot = reader_->slot();
  if (stream == &slot.extra_stream) return Section::extra_entities;
  if (slot.block_walk) return Section::blocks;
  return Section::entities;
}

[[gnu::always_inline]] inline EntityPlace EntityWalk::place_of(const Stream* stream) const {
  if (stream == &reader_->slot().extra_stream) return EntityPlace::extra_entities;
  return block_ != nullptr ? EntityPlace::block : EntityPlace::entities;
}

void EntityWalk::fail(ErrorKind kind, std::int64_t offset, std::string message) {
  fail_in(section_of_stream(), kind, offset, std::move(message));
}

void EntityWalk::fail_in(Section section, ErrorKind kind, std::int64_t offset, std::string message) {
  error_ = drawing_.error(kind, section, offset, std::move(message));
  if (record_warnings_) drawing_.warn(error_.section, offset, error_.message, Severity::error);
}

// The typed range's iterator steps through this, so that a record framed
// in place is decoded with no call between the iterator and the layouts.
// A framing walk makes its frames in batches, through step.
[[gnu::always_inline]] inline bool EntityWalk::advance() {
  try {
    // A record framed in place: the walk has started, and a block walk
    // that stands at its block end has taken no records past it.
    if (next_framed_ < framed_.count && !done && !frames_only_ &&
        (block_ == nullptr || index != entity_index<BlockEnd>())) [[likely]]
      return step_in_window();
    return step();
  } catch (const std::bad_alloc&) {
    done = true;
    error_ = drawing_.error(ErrorKind::out_of_memory, Section::entities, -1, "no memory for the next entity");
    return false;
  }
}

bool EntityWalk::next() {
  if (next_in_batch()) return true;
  return advance();
}

bool EntityWalk::step() {
  if (!started_) start();
  if (done) return false;
  // A block walk ends at its block end.
  if (block_ != nullptr && index == entity_index<BlockEnd>()) {
    done = true;
    return false;
  }
  frame = &frame_;
  if (next_framed_ < framed_.count) return (frames_only_ && frame_batch()) || step_in_window();
  next_framed_ = framed_.count = 0;
  NoSink sink;
  if (framing::frame_windows(*reader_, sink, framing::kMaxRecords, layouts_, framed_) != 0) {
    run_ = 0;
    next_run_first_ = 0;  // the first record enters its run
    return (frames_only_ && frame_batch()) || step_in_window();
  }
  return step_alone();
}

// What the records of the run that record i starts are told by: its
// place, and which of its records a jump led to.
void EntityWalk::enter_run(std::size_t i) {
  run_ = framed_.run_of(i, run_);
  const framing::FramedRecords::Run& run = framed_.runs[run_];
  next_run_first_ = run_ + 1 < framed_.run_count ? framed_.runs[run_ + 1].first : framing::kMaxRecords;
  run_in_extra_ = run.stream == &reader_->slot().extra_stream;
  run_place_ = place_of(run.stream);
  jumped_to_ = run.jump_offset >= 0 ? run.first : framing::kMaxRecords;
}

[[gnu::flatten]] bool EntityWalk::frame_batch() {
  // What the loop reads of the walk is taken into locals first: the
  // frames' stores (bytes among them) could alias any member, which the
  // compiler would load again after each.
  const DrawingSlot& slot = reader_->slot();
  const SectionDirectory& dir = slot.directory;
  const bool block_walk = block_ != nullptr;
  const std::int64_t block_start = dir.block_start;
  const std::int64_t block_end = block_section_end_;
  const bool section_known = dir.block_size > 0 && block_end <= drawing_.file_size;
  const std::size_t layers = layer_count_;
  const std::int16_t version = drawing_.version_index;
  const bool version_known = version >= 0 && version <= VER_AC1009;
  const layouts::Layout* const layout_of_type = kLayoutsByType.of[version_known ? version : 0];
  const Stream* const extra_stream = &slot.extra_stream;
  const std::size_t last = std::min(framed_.count, next_framed_ + kFrameBatch);
  std::size_t i = next_framed_;
  std::size_t r = run_;
  std::size_t n = 0;
  bool stopped = false;
  while (i < last && !stopped) {
    r = framed_.run_of(i, r);
    const framing::FramedRecords::Run& run = framed_.runs[r];
    const std::size_t run_end = r + 1 < framed_.run_count ? std::min(last, framed_.runs[r + 1].first) : last;
    const bool in_extra = run.stream == extra_stream;
    const EntityPlace place = in_extra ? EntityPlace::extra_entities
                              : block_walk ? EntityPlace::block
                                           : EntityPlace::entities;
    const std::int64_t run_position = run.position;
    const std::uint8_t* const window = run.window;
    for (; i < run_end; ++i) {
      const std::uint8_t* const p = framed_.starts[i];
      const framing::BodyRecordHeader h = framing::parse_body_record_header(p);
      const std::int64_t offset = run_position + (p - window);
      // What the walk notes is left to step_in_window, record by record:
      // a record walked before (the run taken stays as it was), one past
      // its block's definition, a layer the table lacks.
      if (h.layer_index >= layers) {
        stopped = true;
        break;
      }
      if (block_walk) {
        const bool second_begin = (h.type_byte & 0x7F) == kBlockBegin;
        const bool outside = !in_extra && section_known && (offset < block_start || offset >= block_end);
        if (second_begin || outside) {
          stopped = true;
          break;
        }
      }
      if (!walked_runs_.take(offset, offset + h.stored_length)) {
        stopped = true;
        break;
      }
      const bool jumped = i == run.first && run.jump_offset >= 0;
      const std::size_t body_length = framed_.bodies[i];
      const std::uint8_t* const body = p + h.stored_length - body_length;
      const std::uint8_t* const items = p + h.header_length + 2;
      const std::size_t items_length = h.has_xdata() ? static_cast<std::size_t>(body - items) : 0;
      layouts::RecordContext context;
      context.version = version;
      context.type = static_cast<std::uint8_t>(h.type_byte & 0x7F);
      context.flags = h.flags;
      context.options = h.options;
      context.extra_flags = h.extra_flags;
      context.block_walk = block_walk;
      const layouts::Layout layout =
          version_known ? layout_of_type[context.type] : layouts::layout_of(context.type, version);
      RecordFrame& f = batch_[n++];
      f.deleted = (h.type_byte & 0x80) != 0;
      const std::size_t taken =
          decode_frame(f, context, layout, h.layer_index, items, items_length, body, body_length, place);
      f.offset = offset;
      f.size = h.stored_length;
      f.bytes_over = static_cast<std::int32_t>(body_length) - static_cast<std::int32_t>(taken);
      f.jump_offset = jumped ? run.jump_offset : -1;
      f.jump_bytes = jumped ? run.jump_bytes : 0;
      // A block walk ends at its block end.
      if (block_walk && layout == layouts::Layout::block_end) {
        ++i;
        stopped = true;
        break;
      }
    }
  }
  if (n == 0) return false;
  if (block_walk) started_definition_ = true;
  // The kind of the last record, which a block walk's end looks at.
  fields::object_for(layouts::layout_of(batch_[n - 1].type_code, version), objects_, index);
  next_framed_ = i;
  run_ = r;
  next_run_first_ = 0;  // step_in_window enters the run again
  batch_count_ = n;
  batch_next_ = 1;
  frame = &batch_[0];
  return true;
}

[[gnu::always_inline]] inline bool EntityWalk::step_in_window() {
  const std::size_t i = next_framed_++;
  if (i >= next_run_first_) [[unlikely]]
    enter_run(i);
  const framing::FramedRecords& framed = framed_;  // through a local, as in decode
  const framing::FramedRecords::Run& run = framed.runs[run_];
  const std::uint8_t* const p = framed.starts[i];
  const framing::BodyRecordHeader h = framing::parse_body_record_header(p);
  const std::int64_t offset = framed.offset(i, run);
  const bool in_extra = run_in_extra_;
  const bool jumped = i == jumped_to_;
  if (!walked_runs_.take(offset, offset + h.stored_length)) [[unlikely]] {
    // The jump that led to a run lies in the run before it.
    walked_before(offset, jumped, jumped ? framed_.runs[run_ - 1].stream : run.stream, run.jump_offset);
    return false;
  }
  if (block_ != nullptr && left_definition(h.type_byte & 0x7F, offset, in_extra)) return false;
  check_layer(offset, h.layer_index);
  const std::size_t body_length = framed.bodies[i];
  const std::uint8_t* const body = p + h.stored_length - body_length;
  // The items lie between the byte count after the header and the body.
  const std::uint8_t* const items = p + h.header_length + 2;
  const std::size_t items_length = h.has_xdata() ? static_cast<std::size_t>(body - items) : 0;
  const std::size_t taken = decode(h.type_byte, h.flags, h.layer_index, h.options, h.extra_flags, items, items_length,
                                   body, body_length, body_length, run_place_);
  place_record(offset, h.stored_length, static_cast<std::int32_t>(body_length) - static_cast<std::int32_t>(taken),
               jumped ? run.jump_offset : -1, jumped ? run.jump_bytes : 0);
  return true;
}

bool EntityWalk::step_alone() {
  Reader& reader = *reader_;
  DrawingSlot& slot = reader.slot();
  EntityRecord& e = reader.entity;
  const Stream* const from_stream = slot.current_stream;
  const std::int64_t from = from_stream->position();
  if (!next_entity(reader)) {
    finish(from);
    return false;
  }
  Stream& stream = *slot.current_stream;
  const EntityPlace place = place_of(&stream);
  const bool jumped = e.jumps_from >= 0;
  if (framing::is_one_byte_type(e.type)) {
    if (came_back(e.offset, 1, jumped, from_stream, from)) return false;
    index = entity_index<OtherRecord>();
    if (frames_only_) {
      frame_ = RecordFrame{};
      frame_.type_code = static_cast<std::uint8_t>(e.type);
      frame_.deleted = e.deleted;
      frame_.place = place;
      frame_.size = 1;
    } else {
      OtherRecord& r = objects_.one_byte;
      r.type_code = e.type;
      r.deleted = e.deleted;
      r.place = place;
      current = &r;
    }
    place_record(e.offset, 1, 0, e.jumps_from, e.jumps_bytes);
    return true;
  }

  const std::int64_t offset = e.offset;
  const std::int64_t framed = e.header_length + e.remaining;
  const std::int64_t file_size = drawing_.file_size;
  if (came_back(offset, framed, jumped, from_stream, from)) return false;
  if (block_ != nullptr && left_definition(e.type, offset, &stream == &slot.extra_stream)) return false;
  if (e.stored_length < e.header_length && noting())
    warn(offset, format_text("entity at 0x%llX: length %u shorter than its header (%lld bytes)", hex(offset),
                             e.stored_length, static_cast<long long>(e.header_length)));
  if (offset + framed > file_size && noting())
    warn(offset, format_text("entity at 0x%llX claims %lld bytes, %lld remain", hex(offset),
                             static_cast<long long>(framed), static_cast<long long>(std::max<std::int64_t>(file_size - offset, 0))));
  check_layer(offset, e.layer_index);

  std::size_t items_length = 0;
  if (e.has_xdata) {
    if (!items_) items_.reset(new std::uint8_t[65536]);
    items_length = read_xdata_bytes(reader, items_.get());
  }
  // The body as the record buffer would take it: its first bytes up to
  // the buffer's size, the rest passed over.
  const std::size_t length = e.remaining;
  const std::size_t kept = std::min(length, RecordBuffer::kSize);
  const std::uint8_t* body = stream.buffered(kept);
  std::size_t body_length = kept;
  if (body != nullptr) {
    stream.consume(kept);
  } else {
    if (!body_) body_.reset(new std::uint8_t[RecordBuffer::kSize]);
    body_length = stream.read_bytes(body_.get(), kept);
    body = body_.get();
  }
  if (length > kept) stream.skip(length - kept);
  const std::size_t taken =
      decode(static_cast<std::uint8_t>(e.type | (e.deleted ? 0x80 : 0)), e.flags, e.layer_index, e.options,
             e.extra_flags, items_.get(), items_length, body, body_length,
             // What the record holds: the bytes read, or where the buffer
             // keeps fewer than its length, that length.
             body_length < kept ? body_length : length, place);
  place_record(offset, static_cast<std::uint32_t>(framed),
               static_cast<std::int32_t>(length) - static_cast<std::int32_t>(taken), e.jumps_from, e.jumps_bytes);
  // A failed read looks like the end of the file to the reader: the
  // record it cut is not handed on.
  if (stream.read_error() != 0) [[unlikely]] {
    fail(ErrorKind::read_failed, offset, read_error_text(stream.read_error()));
    done = true;
    return false;
  }
  return true;
}

[[gnu::always_inline]] inline std::size_t EntityWalk::decode(std::uint8_t type_byte, std::uint8_t flags, std::uint16_t layer_index, std::uint16_t options,
                        std::uint8_t extra_flags, const std::uint8_t* items, std::size_t items_length,
                        const std::uint8_t* body, std::size_t body_length, std::size_t held_length,
                        EntityPlace place) {
  layouts::RecordContext context;
  context.version = drawing_.version_index;
  context.type = static_cast<std::uint8_t>(type_byte & 0x7F);
  context.flags = flags;
  context.options = options;
  context.extra_flags = extra_flags;
  context.block_walk = block_ != nullptr;
  const layouts::Layout layout = layouts::layout_of(context.type, context.version);
  if (frames_only_) {
    fields::object_for(layout, objects_, index);
    frame_.deleted = (type_byte & 0x80) != 0;
    return decode_frame(frame_, context, layout, layer_index, items, items_length, body, body_length, place);
  }
  // The objects and the drawing through locals: the fields' byte stores
  // could alias the walk's members, which the compiler would load again
  // after each.
  fields::EntityObjects& objects = objects_;
  const Drawing::Impl& drawing = drawing_;
  const std::size_t layer_count = layer_count_;
  EntityCommon& c = fields::object_for(layout, objects, index);
  current = &c;
  c.type_code = context.type;
  c.deleted = (type_byte & 0x80) != 0;
  c.place = place;
  c.record_flags = flags;
  c.options = options;
  c.layer_index = layer_index;
  // layer_count_ is the layers' number, kept out of the table's vector.
  c.layer = layer_index < layer_count ? std::string_view(drawing.layers[layer_index].name) : std::string_view();
  detail::XDataAccess::view(c.xdata, items, items_length);
  const bool sequence_open = objects.sequence_open;
  BodyCursor in(body, body_length);
  fields::decode_fields(layout, in, context, objects, c, drawing);
  c.missing_fields = 0;
  if (in.position() > held_length) [[unlikely]] {
    if (!padded_) padded_ = std::make_unique<PaddedDecoding>();
    // The context as the record header gives it: the common fields set its
    // elevation again.
    c.missing_fields = missing_fields(layout, context, body, body_length, drawing, sequence_open, EntityRef(index, c),
                                      *padded_);
  }
  return in.position();
}

[[gnu::always_inline]] inline std::size_t EntityWalk::decode_frame(RecordFrame& f, layouts::RecordContext& context,
                                                                   layouts::Layout layout, std::uint16_t layer_index,
                                                                   const std::uint8_t* items, std::size_t items_length,
                                                                   const std::uint8_t* body, std::size_t body_length,
                                                                   EntityPlace place) {
  f.type_code = context.type;
  f.has_fields = layout != layouts::Layout::none;
  f.place = place;
  f.record_flags = context.flags;
  f.options = context.options;
  f.layer_index = layer_index;
  f.block_index = 0;
  f.style_index = 0;
  f.attribs_follow = false;
  BodyCursor in(body, body_length);
  fields::FrameOut out(f, objects_.sequence_open, drawing_);
  layouts::decode_common(in, context, out);
  layouts::decode_type(layout, in, context, out);
  if (items_length != 0) out.xdata_numbers(items, items_length);
  f.numbers_finite = out.finite();
  return in.position();
}

[[gnu::always_inline]] inline void EntityWalk::place_record(std::int64_t offset, std::uint32_t size, std::int32_t bytes_over,
                              std::int64_t jump_offset, std::uint32_t jump_bytes) {
  if (frames_only_) {
    frame_.offset = offset;
    frame_.size = size;
    frame_.bytes_over = bytes_over;
    frame_.jump_offset = jump_offset;
    frame_.jump_bytes = jump_bytes;
    return;
  }
  EntityCommon& c = const_cast<EntityCommon&>(*current);
  c.bytes_over = bytes_over;
  c.offset = offset;
  c.size = size;
  c.jump_offset = jump_offset;
  c.jump_bytes = jump_bytes;
}

void EntityWalk::layer_not_in_table(std::int64_t offset, std::uint16_t layer_index) {
  if (reader_->slot().layer_table.record_count != 0 && noting())
    warn(offset, format_text("entity at 0x%llX: layer index %u of %zu layers", hex(offset), layer_index,
                             drawing_.layers.size()));
}

// A definition holds one block begin, at its start, and lies in the block
// section (or in the extra section, through jumps). A walk that meets a
// second block begin, or leaves the section, has missed its block end:
// it stops there, so that a damaged block table whose every entry names
// the same unended definition costs one definition per walk, not the file.
bool EntityWalk::left_definition(std::uint8_t type, std::int64_t offset, bool in_extra) {
  if (type == kBlockBegin && started_definition_) {
    fail(ErrorKind::damaged, offset,
         format_text("the definition of block \"%s\" meets another block begin at 0x%llX before its block end",
                     block_->name.c_str(), hex(offset)));
    done = true;
    return true;
  }
  started_definition_ = true;
  const SectionDirectory& dir = reader_->slot().directory;
  const bool section_known = dir.block_size > 0 && block_section_end_ <= drawing_.file_size;
  if (!in_extra && section_known && (offset < dir.block_start || offset >= block_section_end_)) {
    fail(ErrorKind::damaged, offset,
         format_text("the definition of block \"%s\" runs out of the block section 0x%llX-0x%llX at 0x%llX",
                     block_->name.c_str(), hex(dir.block_start), hex(block_section_end_), hex(offset)));
    done = true;
    return true;
  }
  return false;
}

// A record that starts inside bytes the walk framed before ends it: from
// there on it would meet the same records again, without end where the
// jumps lead round in a cycle.
bool EntityWalk::walked_before(std::int64_t offset, bool jumped, const Stream* from_stream, std::int64_t from) {
  // The damage is the jump's target: the error lies at the jump.
  if (jumped)
    fail_in(section_of(from_stream), ErrorKind::damaged, from,
            format_text("the jump at 0x%llX leads back to the record at 0x%llX, walked before: the records lead round "
                        "in a cycle",
                        hex(from), hex(offset)));
  else
    fail(ErrorKind::damaged, offset,
         format_text("the record at 0x%llX starts inside the records walked before it: the records lead round in a "
                     "cycle",
                     hex(offset)));
  done = true;
  return true;
}

// Why next_entity found no more records: the end of the section, or the
// damage that stopped the walk.
void EntityWalk::finish(std::int64_t from) {
  done = true;
  Reader& reader = *reader_;
  const DrawingSlot& slot = reader.slot();
  const Stream& stream = *slot.current_stream;
  const std::int64_t at = stream.position();
  const std::int64_t file_size = drawing_.file_size;
  const SectionDirectory& dir = slot.directory;
  if (const int read_error = drawing_read_error(reader)) {
    fail(ErrorKind::read_failed, at, read_error_text(read_error));
    return;
  }
  const EntityRecord& e = reader.entity;
  if (slot.walk_bytes > file_size && framing::has_body(e.type)) {
    // The record framed last is what took the walk past the file's size:
    // a record that claims more bytes than the file has left.
    const std::int64_t offset = e.offset;
    const std::int64_t framed = e.header_length + e.remaining;
    if (offset >= 0 && offset + framed > file_size) {
      fail(ErrorKind::damaged, offset,
           format_text("entity at 0x%llX claims %lld bytes, %lld remain", hex(offset), static_cast<long long>(framed),
                       static_cast<long long>(std::max<std::int64_t>(file_size - offset, 0))));
      return;
    }
  }
  if (slot.walk_bytes > file_size) {
    fail(ErrorKind::damaged, at,
         format_text("the walk has framed %lld bytes, more than the file's %lld: the records lead round in a cycle",
                     static_cast<long long>(slot.walk_bytes), static_cast<long long>(file_size)));
    return;
  }
  const bool jumped = e.jumps_from >= 0;
  if (jumped && e.type == framing::kJumpRecord) {
    fail(ErrorKind::damaged, at, format_text("more than 64 jumps in a row, the last at 0x%llX", hex(at)));
    return;
  }
  if (block_ != nullptr) {
    fail(ErrorKind::damaged, at,
         format_text("the definition of block \"%s\" ends at 0x%llX without a block end", block_->name.c_str(), hex(at)));
    return;
  }
  const bool in_main = slot.current_stream == &slot.main_stream;
  // The main section ends at its recorded end; where the extra section
  // starts right there, the reader's own test does not stop it, and the
  // end of the file does.
  if (in_main && (at == dir.entity_end || (at > dir.entity_end && at < dir.extra_start))) {
    if (at > dir.entity_end)
      warn(at, format_text("the last record ends at 0x%llX, past the section's end 0x%llX", hex(at), hex(dir.entity_end)));
    return;
  }
  if (at >= file_size) {
    if (jumped) {
      const std::int64_t target = static_cast<std::int64_t>(slot.jump_target) +
                                  (slot.current_stream == &slot.extra_stream ? dir.extra_start : 0);
      fail(ErrorKind::damaged, from,
           format_text("jump at 0x%llX leads to 0x%llX, outside the file (size 0x%llX)", hex(from), hex(target),
                       hex(file_size)));
      return;
    }
    fail(ErrorKind::truncated, at,
         format_text("the file ends at 0x%llX inside the %s (section end 0x%llX)", hex(file_size),
                     in_main ? "entity section" : "extra entity section", hex(in_main ? dir.entity_end : dir.extra_start + dir.extra_size)));
    return;
  }
  // An end marker: the walk's own end.
}

}  // namespace karvel::detail

namespace karvel {
using namespace detail;

// The range and its iterator.

EntityRange::EntityRange(std::unique_ptr<EntityWalk> walk) : walk_(std::move(walk)) {}
EntityRange::EntityRange(EntityRange&&) noexcept = default;
EntityRange& EntityRange::operator=(EntityRange&&) noexcept = default;
EntityRange::~EntityRange() = default;

EntityRange::iterator EntityRange::begin() {
  // A second begin() is a new walk, not the rest of the old one; a walk
  // that yields nothing yields nothing again, its error left as it is.
  if (walk_->started() && !walk_->ended_before_start()) walk_ = walk_->restarted();
  if (!walk_->started()) walk_->next();
  return iterator(walk_.get(), walk_.get());
}

EntityRange::iterator& EntityRange::iterator::operator++() {
  walk_->advance();
  return *this;
}

FrameRange::FrameRange(std::unique_ptr<EntityWalk> walk) : walk_(std::move(walk)) {}
FrameRange::FrameRange(FrameRange&&) noexcept = default;
FrameRange& FrameRange::operator=(FrameRange&&) noexcept = default;
FrameRange::~FrameRange() = default;

FrameRange::iterator FrameRange::begin() {
  if (walk_->started() && !walk_->ended_before_start()) walk_ = walk_->restarted();
  if (!walk_->started()) walk_->next();
  return iterator(walk_.get(), walk_.get());
}

FrameRange::iterator& FrameRange::iterator::operator++() {
  if (!walk_->next_in_batch()) walk_->next();
  return *this;
}

EntityRange Drawing::entities(Error& error) const {
  return EntityRange(std::make_unique<EntityWalk>(impl_, error, nullptr, 0, 0));
}

FrameRange Drawing::record_frames(Error& error) const {
  return FrameRange(std::make_unique<EntityWalk>(impl_, error, nullptr, 0, 0, true));
}

namespace {

// The index of `block` in the drawing's table: a record of the table lies
// inside its vector; a copy is found by where its record lies in the file,
// which no two records share. npos for a block of no such record.
std::size_t index_of(const std::vector<Block>& blocks, const Block& block) {
  const std::less<const Block*> before;
  if (!blocks.empty() && !before(&block, blocks.data()) && before(&block, blocks.data() + blocks.size()))
    return static_cast<std::size_t>(&block - blocks.data());
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].offset == block.offset && blocks[i].name == block.name) return i;
  return static_cast<std::size_t>(-1);
}

// A walk that yields nothing and says why.
std::unique_ptr<EntityWalk> make_empty_walk(const std::shared_ptr<Drawing::Impl>& d, Error& error,
                                            const char* message, bool frames_only) {
  auto walk = std::make_unique<EntityWalk>(d, error, nullptr, 0, 0, frames_only);
  walk->end_now();
  error = d->error(ErrorKind::damaged, Section::blocks, -1, message);
  return walk;
}

// The walk of `block`'s definition.
std::unique_ptr<EntityWalk> block_walk(const std::shared_ptr<Drawing::Impl>& d, const Block& block, Error& error,
                                       bool frames_only) {
  const std::size_t index = index_of(d->blocks, block);
  if (index >= d->blocks.size())
    return make_empty_walk(d, error, "the block is not one of this drawing's", frames_only);
  // Walked from the offset read as zero, it would be another block's.
  if (!held(d->blocks[index], "definition_offset"))
    return make_empty_walk(d, error, "the block's record ends before the offset of its definition", frames_only);
  return std::make_unique<EntityWalk>(d, error, &d->blocks[index], d->block_definitions[index], index, frames_only);
}

}  // namespace

EntityRange Drawing::block_entities(const Block& block, Error& error) const {
  return EntityRange(block_walk(impl_, block, error, false));
}

FrameRange Drawing::block_record_frames(const Block& block, Error& error) const {
  return FrameRange(block_walk(impl_, block, error, true));
}

EntityRange Drawing::block_entities(std::string_view name, Error& error) const {
  const Block* block = find_block(name);
  if (block == nullptr)
    return EntityRange(make_empty_walk(impl_, error, "the drawing has no block of that name", false));
  return block_entities(*block, error);
}

EntityCounts Drawing::count_entities(Error& error) const {
  const Impl& d = *impl_;
  EntityCounts counts;
  error = Error{};
  std::unique_ptr<Reader> reader = open_reader(d, error);
  if (!reader) return counts;
  start_entity_scan(*reader);
  // The entity summary's own walk: counts by type byte, bit 7 for deleted.
  constexpr std::size_t kBatch = 4096;
  long by_type_byte[256] = {};
  xdata::WalkLayouts layouts;
  while (karvel::count_entities(*reader, by_type_byte, kBatch, layouts) == kBatch) {
  }
  for (int b = 0; b < 128; ++b) {
    counts.live[static_cast<std::size_t>(b)] = static_cast<std::uint64_t>(by_type_byte[b]);
    counts.deleted[static_cast<std::size_t>(b)] = static_cast<std::uint64_t>(by_type_byte[b + 128]);
  }
  if (const int read_error = drawing_read_error(*reader))
    error = d.error(ErrorKind::read_failed, Section::entities, -1, read_error_text(read_error));
  else if (reader->slot().walk_bytes > d.file_size)
    error = d.error(ErrorKind::damaged, Section::entities, reader->slot().current_stream->position(),
                    "the records lead round in a cycle");
  return_reader(d, std::move(reader));
  return counts;
}

}  // namespace karvel

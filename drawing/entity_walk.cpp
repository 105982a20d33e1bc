// The typed walk: the reader's entity scan, each record decoded and made a
// typed Entity, and what the scan meets checked on the way.
#include "drawing/entity_walk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>

#include "reader/reader.h"
#include "drawing/entity_conversion.h"
#include "entities/entity_pass.h"
#include "entities/entity_scan.h"
#include "entities/extended_data.h"
#include "entities/record_framing.h"
#include "tables/table_reader.h"

namespace karvel {
namespace {

// jump_target before each step: a value no followed jump leaves there
// (a followed target keeps only its low 26 bits).
constexpr std::int32_t kNoJump = INT32_MIN;

constexpr std::uint8_t kBlockBegin = 12;
constexpr std::uint8_t kBlockEnd = 13;

unsigned long long hex(std::int64_t v) { return static_cast<unsigned long long>(v); }

void note_jumps(EntityCommon& c, std::int64_t from, std::int64_t bytes) {
  c.jump_offset = from;
  c.jump_bytes = static_cast<std::uint32_t>(std::max<std::int64_t>(bytes, 0));
}

}  // namespace

EntityWalk::EntityWalk(const Drawing::Impl& drawing, Error& error, const Block* block, std::uint32_t definition,
                       std::size_t block_index)
    : drawing_(drawing), error_(error), block_(block), definition_(definition), block_index_(block_index) {
  error_ = Error{};
}

EntityWalk::~EntityWalk() { return_reader(drawing_, std::move(reader_)); }

std::unique_ptr<EntityWalk> EntityWalk::restarted() const {
  if (!ended_before_start_) return std::make_unique<EntityWalk>(drawing_, error_, block_, definition_, block_index_);
  // A walk that yields nothing yields nothing again, and says so again.
  const Error why = error_;
  auto walk = std::make_unique<EntityWalk>(drawing_, error_, nullptr, 0, 0);
  walk->end_now();
  error_ = why;
  return walk;
}

void EntityWalk::start() {
  started_ = true;
  reader_ = open_reader(drawing_, error_);
  if (!reader_) {
    done_ = true;
    return;
  }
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
  body_bytes_ = RecordBuffer::kSize;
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

void EntityWalk::fail(ErrorKind kind, std::int64_t offset, std::string message) {
  fail_in(section_of_stream(), kind, offset, std::move(message));
}

void EntityWalk::fail_in(Section section, ErrorKind kind, std::int64_t offset, std::string message) {
  error_ = drawing_.error(kind, section, offset, std::move(message));
  if (record_warnings_) drawing_.warn(error_.section, offset, error_.message, Severity::error);
}

bool EntityWalk::next() {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    done_ = true;
    error_ = drawing_.error(ErrorKind::out_of_memory, Section::entities, -1, "no memory for the next entity");
    return false;
  }
}

bool EntityWalk::step() {
  if (!started_) start();
  if (done_) return false;
  Reader& reader = *reader_;
  DrawingSlot& slot = reader.slot();
  EntityRecord& e = reader.entity;
  // A block walk ends at its block end.
  if (block_ != nullptr && common(current_).type_code == kBlockEnd && !std::holds_alternative<OtherRecord>(current_)) {
    done_ = true;
    return false;
  }
  slot.jump_target = kNoJump;
  const Stream* const from_stream = slot.current_stream;
  const std::int64_t from = from_stream->position();
  const std::int64_t walked = slot.walk_bytes;
  if (!next_entity(reader)) {
    finish(from);
    return false;
  }
  const bool jumped = slot.jump_target != kNoJump;
  Stream& stream = *slot.current_stream;
  const EntityPlace place = slot.current_stream == &slot.extra_stream ? EntityPlace::extra_entities
                            : slot.block_walk                          ? EntityPlace::block
                                                                       : EntityPlace::entities;
  if (framing::is_one_byte_type(e.type)) {
    if (came_back(stream.position() - 1, 1, jumped, from_stream, from)) return false;
    OtherRecord& r = current_.emplace<OtherRecord>();
    r.type_code = e.type;
    r.deleted = e.deleted;
    r.place = place;
    r.offset = stream.position() - 1;
    r.size = 1;
    if (jumped) note_jumps(r, from, slot.walk_bytes - walked - 1);
    return true;
  }

  const std::int64_t header_length = 8 + ((e.flags & 0x40) != 0 ? 1 : 0);
  const std::int64_t offset = stream.position() - header_length;
  const std::int64_t framed = header_length + e.remaining;
  const std::int64_t file_size = drawing_.file_size;
  if (came_back(offset, framed, jumped, from_stream, from)) return false;
  if (block_ != nullptr && left_definition(e.type, offset, slot.current_stream == &slot.extra_stream)) return false;
  if (e.stored_length < header_length && noting())
    warn(offset, format_text("entity at 0x%llX: length %u shorter than its header (%lld bytes)", hex(offset),
                             e.stored_length, static_cast<long long>(header_length)));
  if (offset + framed > file_size && noting())
    warn(offset, format_text("entity at 0x%llX claims %lld bytes, %lld remain", hex(offset),
                             static_cast<long long>(framed), static_cast<long long>(std::max<std::int64_t>(file_size - offset, 0))));
  if (e.layer_index >= drawing_.layers.size() && slot.layer_table.record_count != 0 && noting())
    warn(offset, format_text("entity at 0x%llX: layer index %u of %zu layers", hex(offset), e.layer_index,
                             drawing_.layers.size()));

  xdata_.clear();  // holds the buffer of an earlier entity's items
  if (e.has_xdata) {
    read_xdata_length(reader);
    const std::uint16_t declared = e.xdata_remaining;
    while (read_xdata_item(reader)) xdata_.push_back(convert_xdata_item(reader, drawing_));
    if (e.xdata_remaining != 0 && noting())
      warn(offset, format_text("entity at 0x%llX: extended data of %u bytes ends %u bytes early", hex(offset),
                               declared, e.xdata_remaining));
    e.xdata_remaining = 0;
  }
  // Bytes of the previous body beyond this one are cleared, so that a body
  // shorter than its fields decodes zeros there and nothing of the record
  // before.
  std::memset(reader.record_buffer.bytes, 0, body_bytes_);
  body_bytes_ = std::min<std::size_t>(e.remaining, RecordBuffer::kSize);
  decode_entity(reader);
  convert_entity(reader, drawing_, place, xdata_, current_);
  EntityCommon& c = common(current_);
  c.bytes_over = static_cast<std::int32_t>(e.remaining) - static_cast<std::int32_t>(reader.record_buffer.cursor);
  c.offset = offset;
  c.size = static_cast<std::uint32_t>(framed);
  // The walk counts a record by its stored length, at least 8: what it
  // counted beyond this record are the jump records before it.
  // An entity of the kind before is filled in place: its jumps are not kept.
  if (jumped) {
    note_jumps(c, from, slot.walk_bytes - walked - std::max<std::int64_t>(framed, 8));
  } else {
    c.jump_offset = -1;
    c.jump_bytes = 0;
  }
  // A failed read looks like the end of the file to the reader: the
  // record it cut is not handed on.
  if (stream.read_error() != 0) [[unlikely]] {
    fail(ErrorKind::read_failed, offset, read_error_text(stream.read_error()));
    done_ = true;
    return false;
  }
  return true;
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
    done_ = true;
    return true;
  }
  started_definition_ = true;
  const SectionDirectory& dir = reader_->slot().directory;
  const bool section_known = dir.block_size > 0 && block_section_end_ <= drawing_.file_size;
  if (!in_extra && section_known && (offset < dir.block_start || offset >= block_section_end_)) {
    fail(ErrorKind::damaged, offset,
         format_text("the definition of block \"%s\" runs out of the block section 0x%llX-0x%llX at 0x%llX",
                     block_->name.c_str(), hex(dir.block_start), hex(block_section_end_), hex(offset)));
    done_ = true;
    return true;
  }
  return false;
}

// A record that starts inside bytes the walk framed before ends it: from
// there on it would meet the same records again, without end where the
// jumps lead round in a cycle.
bool EntityWalk::came_back(std::int64_t offset, std::int64_t size, bool jumped, const Stream* from_stream,
                           std::int64_t from) {
  if (walked_runs_.take(offset, offset + size)) [[likely]]
    return false;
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
  done_ = true;
  return true;
}

// Why next_entity found no more records: the end of the section, or the
// damage that stopped the walk.
void EntityWalk::finish(std::int64_t from) {
  done_ = true;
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
    const std::int64_t header_length = 8 + ((e.flags & 0x40) != 0 ? 1 : 0);
    const std::int64_t offset = at - header_length;
    const std::int64_t framed = header_length + e.remaining;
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
  const bool jumped = slot.jump_target != kNoJump;
  if (jumped && reader.entity.type == framing::kJumpRecord) {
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

// The range and its iterator.

EntityRange::EntityRange(std::unique_ptr<EntityWalk> walk) : walk_(std::move(walk)) {}
EntityRange::EntityRange(EntityRange&&) noexcept = default;
EntityRange& EntityRange::operator=(EntityRange&&) noexcept = default;
EntityRange::~EntityRange() = default;

EntityRange::iterator EntityRange::begin() {
  // A second begin() is a new walk, not the rest of the old one.
  if (walk_->started()) walk_ = walk_->restarted();
  if (!walk_->started()) walk_->next();
  return iterator(walk_.get());
}

const Entity& EntityRange::iterator::operator*() const { return walk_->current(); }
EntityRange::iterator& EntityRange::iterator::operator++() {
  walk_->next();
  return *this;
}
bool EntityRange::iterator::at_end() const { return walk_ == nullptr || walk_->at_end(); }

EntityRange Drawing::entities(Error& error) const {
  return EntityRange(std::make_unique<EntityWalk>(*impl_, error, nullptr, 0, 0));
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
std::unique_ptr<EntityWalk> make_empty_walk(const Drawing::Impl& d, Error& error, const char* message) {
  auto walk = std::make_unique<EntityWalk>(d, error, nullptr, 0, 0);
  walk->end_now();
  error = d.error(ErrorKind::damaged, Section::blocks, -1, message);
  return walk;
}

}  // namespace

EntityRange Drawing::block_entities(const Block& block, Error& error) const {
  const Impl& d = *impl_;
  const std::size_t index = index_of(d.blocks, block);
  if (index >= d.blocks.size())
    return EntityRange(make_empty_walk(d, error, "the block is not one of this drawing's"));
  return EntityRange(std::make_unique<EntityWalk>(d, error, &d.blocks[index], d.block_definitions[index], index));
}

EntityRange Drawing::block_entities(std::string_view name, Error& error) const {
  const Block* block = find_block(name);
  if (block == nullptr) return EntityRange(make_empty_walk(*impl_, error, "the drawing has no block of that name"));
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
  while (karvel::count_entities(*reader, by_type_byte, kBatch) == kBatch) {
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

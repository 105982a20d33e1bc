#pragma once
// One walk of the entity section or of a block definition: a reader of
// its own on the drawing's source, one object of each kind that every
// record is decoded into in place, and the checks that turn what the walk
// meets into warnings and errors. The walk shares the drawing's state, so
// that it, and what it yields, outlive the Drawing it came from.
#include <cstdint>
#include <memory>

#include "drawing/drawing_impl.h"
#include "drawing/entity_fields.h"
#include "drawing/missing_fields.h"
#include "drawing/walked_runs.h"
#include "entities/window_walk.h"
#include "entities/xdata_items.h"

namespace karvel::detail {

struct Reader;
class Stream;

// What a walk writes before it reads, and so need not be cleared for a
// new walk: taken from the drawing's spare, given back at the walk's end.
struct WalkScratch {
  fields::EntityObjects objects;
  // The records framed in place in one go.
  framing::FramedRecords framed;
  // Extended-data layouts met earlier: what they give does not depend on
  // which were met, only how soon it is found.
  xdata::LayoutCache layouts;
};

class EntityWalk : public detail::WalkPosition {
 public:
  // Walks the entity section, or with `block` set that block's definition
  // (`definition` as the block table stores it). With `frames_only` it
  // yields RecordFrames (`frame`) instead of entities.
  EntityWalk(std::shared_ptr<const Drawing::Impl> drawing, Error& error, const Block* block, std::uint32_t definition,
             std::size_t block_index, bool frames_only = false);
  ~EntityWalk();
  EntityWalk(const EntityWalk&) = delete;
  EntityWalk& operator=(const EntityWalk&) = delete;

  // Moves to the next entity; false at the end of the walk (then `error`
  // tells whether it ended early).
  bool next();
  // next(), inline for the ranges' iterators.
  bool advance();
  bool at_end() const { return done; }
  bool started() const { return started_; }
  void start();
  // Ends the walk before it begins: it yields nothing.
  void end_now() { started_ = done = ended_before_start_ = true; }
  bool ended_before_start() const { return ended_before_start_; }
  // A new walk of the same records, from the first (of a walk not ended
  // before its start).
  std::unique_ptr<EntityWalk> restarted() const;
  // Moves to the next frame of those a framing walk made at once, if one
  // is left: what next() tries first, and the range's increment inline.
  bool next_in_batch() {
    if (batch_next_ == batch_count_) return false;
    frame = &batch_[batch_next_++];
    return true;
  }

 private:
  bool step();
  // The next of the records framed in place, decoded from the stream's
  // buffer; false when none is left.
  bool step_in_window();
  void enter_run(std::size_t i);
  // The next record through next_entity, read piece by piece.
  bool step_alone();
  // The framing walk: the frames of the records framed in place from the
  // next on, made in one loop, up to the first that the walk notes
  // anything of (a record walked before, one past its definition, a
  // layer the table lacks), which step_in_window takes alone, and in a
  // block walk up to its block end. False when it made none.
  bool frame_batch();
  // Decodes a record with a body whose items and body lie in memory;
  // returns the bytes of the body its fields take (or would take, past
  // its end). Fields past `held_length`, the bytes of the body the record
  // holds, are its missing_fields.
  std::size_t decode(std::uint8_t type_byte, std::uint8_t flags, std::uint16_t layer_index, std::uint16_t options,
              std::uint8_t extra_flags, const std::uint8_t* items, std::size_t items_length, const std::uint8_t* body,
              std::size_t body_length, std::size_t held_length, EntityPlace place);
  // The same into a frame: what the framing walk keeps of the fields.
  // `context` is the record's, which the fields' decoding completes.
  std::size_t decode_frame(RecordFrame& f, layouts::RecordContext& context, layouts::Layout layout,
                           std::uint16_t layer_index,
                           const std::uint8_t* items, std::size_t items_length, const std::uint8_t* body,
                           std::size_t body_length, EntityPlace place);
  // Where the record just decoded lies, what its fields leave of its body
  // and the jumps before it.
  void place_record(std::int64_t offset, std::uint32_t size, std::int32_t bytes_over, std::int64_t jump_offset,
                    std::uint32_t jump_bytes);
  // Whether the record's layer index names a layer.
  void check_layer(std::int64_t offset, std::uint16_t layer_index) {
    if (layer_index >= layer_count_) [[unlikely]]
      layer_not_in_table(offset, layer_index);
  }
  void layer_not_in_table(std::int64_t offset, std::uint16_t layer_index);
  // During a block walk: whether the record at `offset` lies past the
  // definition (a second block begin, or outside the block section); if
  // so the walk ends with an error.
  bool left_definition(std::uint8_t type, std::int64_t offset, bool in_extra);
  bool came_back(std::int64_t offset, std::int64_t size, bool jumped, const Stream* from_stream, std::int64_t from) {
    if (walked_runs_.take(offset, offset + size)) [[likely]]
      return false;
    return walked_before(offset, jumped, from_stream, from);
  }
  bool walked_before(std::int64_t offset, bool jumped, const Stream* from_stream, std::int64_t from);
  Section section_of(const Stream* stream) const;
  void fail_in(Section section, ErrorKind kind, std::int64_t offset, std::string message);
  // `from`: where the step that found no record began (the first of the
  // jumps it followed, if any).
  void finish(std::int64_t from);
  void warn(std::int64_t offset, std::string message) const;
  // Whether a warning met now is recorded and kept: only then is its text
  // made.
  bool noting() const;
  Section section_of_stream() const;
  EntityPlace place_of(const Stream* stream) const;
  void fail(ErrorKind kind, std::int64_t offset, std::string message);

  std::shared_ptr<const Drawing::Impl> owner_;
  const Drawing::Impl& drawing_;
  Error& error_;
  const Block* block_;
  std::uint32_t definition_;
  std::size_t block_index_;
  std::unique_ptr<Reader> reader_;
  const bool frames_only_;

  WalkScratchPtr scratch_;
  fields::EntityObjects& objects_ = scratch_->objects;
  RecordFrame frame_;
  // The frames frame_batch made and the next of them to yield: few
  // enough that they stay in the first-level cache beside the window.
  static constexpr std::size_t kFrameBatch = 64;
  RecordFrame batch_[kFrameBatch];
  std::size_t batch_next_ = 0;
  std::size_t batch_count_ = 0;
  // The second decoding of a record that runs past its body
  // (missing_fields.h), made at the first.
  std::unique_ptr<PaddedDecoding> padded_;

  // The records framed in place and the next of them to decode.
  framing::FramedRecords& framed_ = scratch_->framed;
  std::size_t next_framed_ = 0;
  std::size_t run_ = 0;
  // Of the run that record run_ lies in: the first record past it, its
  // place, and the record a jump led to (kMaxRecords for none).
  std::size_t next_run_first_ = 0;
  EntityPlace run_place_ = EntityPlace::entities;
  bool run_in_extra_ = false;
  std::size_t jumped_to_ = framing::kMaxRecords;
  xdata::LayoutCache& layouts_ = scratch_->layouts;
  // Items and body of a record read piece by piece.
  std::unique_ptr<std::uint8_t[]> items_;
  std::unique_ptr<std::uint8_t[]> body_;

  WalkedRuns walked_runs_;
  std::size_t layer_count_ = 0;  // the drawing's layers
  std::int64_t block_section_end_ = 0;
  bool started_definition_ = false;  // the block walk has met its block begin
  bool record_warnings_ = false;
  bool started_ = false;
  bool ended_before_start_ = false;
};

}  // namespace karvel::detail

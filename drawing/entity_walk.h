#pragma once
// One walk of the entity section or of a block definition: a reader of
// its own on the drawing's source, the current typed entity, and the
// checks that turn what the walk meets into warnings and errors.
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/drawing_impl.h"
#include "drawing/walked_runs.h"

namespace karvel {

struct Reader;
class Stream;

class EntityWalk {
 public:
  // Walks the entity section, or with `block` set that block's definition
  // (`definition` as the block table stores it).
  EntityWalk(const Drawing::Impl& drawing, Error& error, const Block* block, std::uint32_t definition,
             std::size_t block_index);
  ~EntityWalk();

  // Moves to the next entity; false at the end of the walk (then `error`
  // tells whether it ended early).
  bool next();
  const Entity& current() const { return current_; }
  bool at_end() const { return done_; }
  bool started() const { return started_; }
  void start();
  // Ends the walk before it begins: it yields nothing.
  void end_now() { started_ = done_ = ended_before_start_ = true; }
  // A new walk of the same records, from the first.
  std::unique_ptr<EntityWalk> restarted() const;

 private:
  bool step();
  // During a block walk: whether the record at `offset` lies past the
  // definition (a second block begin, or outside the block section); if
  // so the walk ends with an error.
  bool left_definition(std::uint8_t type, std::int64_t offset, bool in_extra);
  bool came_back(std::int64_t offset, std::int64_t size, bool jumped, const Stream* from_stream, std::int64_t from);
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
  void fail(ErrorKind kind, std::int64_t offset, std::string message);

  const Drawing::Impl& drawing_;
  Error& error_;
  const Block* block_;
  std::uint32_t definition_;
  std::size_t block_index_;
  std::unique_ptr<Reader> reader_;
  Entity current_;
  std::vector<XDataItem> xdata_;
  WalkedRuns walked_runs_;
  std::size_t body_bytes_ = 0;  // of the record buffer, written by the last body
  std::int64_t block_section_end_ = 0;
  bool started_definition_ = false;  // the block walk has met its block begin
  bool record_warnings_ = false;
  bool started_ = false;
  bool ended_before_start_ = false;
  bool done_ = false;
};

}  // namespace karvel

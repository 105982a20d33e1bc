#pragma once
// A drawing opened for reading: its header and tables, read once when it is
// opened, and walks of its entities and block definitions. A Drawing never
// writes and never prints; every fault of the file is an Error or a
// Warning with the offset where it was met.
//
// A const Drawing may be shared between threads: each walk reads with a
// reader of its own, and what walks record in the drawing (warnings) is
// recorded under a lock. An EntityRange and its iterators belong to one
// thread at a time.
//
//   auto drawing = karvel::Drawing::open("PLAN.DWG");
//   if (!drawing) { report(drawing.error()); return; }
//   karvel::Error error;
//   for (const karvel::EntityRef e : drawing->entities(error)) { ... }
//   if (error) { ... the walk stopped early: error.offset, error.message }
#include "karvel/version.h"  // and the C++20 check
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/check_values.h"
#include "karvel/diagnostics.h"
#include "karvel/entities.h"
#include "karvel/header.h"
#include "karvel/record_frames.h"
#include "karvel/tables.h"
#include "karvel/text.h"

namespace karvel {

class Drawing;

namespace detail {
class EntityWalk;  // the state of one walk; defined in the library

// What an iterator reads of its walk: the entity it stands at, and
// whether the walk has ended.
struct WalkPosition {
  std::size_t index = 0;
  const EntityCommon* current = nullptr;
  const RecordFrame* frame = nullptr;  // of a framing walk
  bool done = false;
};
}  // namespace detail

// The entities of a walk, one at a time and in walk order: an input range.
// The EntityRef an iterator yields stays valid until the iterator moves
// on; copy it (into an Entity) to keep it. The range shares what it needs
// of its Drawing: it may outlive the Drawing, and so may what it yields,
//   for (const auto& e : karvel::Drawing::open(path)->entities(error))
// included. Its layer, linetype, style and block names are views into the
// drawing's tables, which every entity of the walk and every copy of one
// keep alive.
class EntityRange {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Entity;
    using difference_type = std::ptrdiff_t;
    using reference = EntityRef;
    struct pointer {
      EntityRef ref;
      const EntityRef* operator->() const { return &ref; }
    };

    iterator() = default;
    EntityRef operator*() const { return EntityRef(position_->index, *position_->current); }
    pointer operator->() const { return pointer{**this}; }
    iterator& operator++();
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_end() == b.at_end(); }

   private:
    friend class EntityRange;
    iterator(detail::EntityWalk* walk, const detail::WalkPosition* position) : walk_(walk), position_(position) {}
    bool at_end() const { return position_ == nullptr || position_->done; }
    detail::EntityWalk* walk_ = nullptr;
    const detail::WalkPosition* position_ = nullptr;
  };

  EntityRange(EntityRange&&) noexcept;
  EntityRange& operator=(EntityRange&&) noexcept;
  ~EntityRange();

  // Starts the walk. Calling begin() again starts a new walk from the
  // first record (the iterators of the old one are then invalid).
  iterator begin();
  iterator end() { return iterator(); }

 private:
  friend class Drawing;
  explicit EntityRange(std::unique_ptr<detail::EntityWalk> walk);
  std::unique_ptr<detail::EntityWalk> walk_;
};

// The frames of a framing walk, one at a time and in walk order: an input
// range like EntityRange. The frame an iterator yields stays valid until
// the iterator moves on.
class FrameRange {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = RecordFrame;
    using difference_type = std::ptrdiff_t;
    using reference = const RecordFrame&;
    using pointer = const RecordFrame*;

    iterator() = default;
    const RecordFrame& operator*() const { return *position_->frame; }
    const RecordFrame* operator->() const { return position_->frame; }
    iterator& operator++();
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_end() == b.at_end(); }

   private:
    friend class FrameRange;
    iterator(detail::EntityWalk* walk, const detail::WalkPosition* position) : walk_(walk), position_(position) {}
    bool at_end() const { return position_ == nullptr || position_->done; }
    detail::EntityWalk* walk_ = nullptr;
    const detail::WalkPosition* position_ = nullptr;
  };

  FrameRange(FrameRange&&) noexcept;
  FrameRange& operator=(FrameRange&&) noexcept;
  ~FrameRange();

  // Starts the walk. Calling begin() again starts a new walk from the
  // first record.
  iterator begin();
  iterator end() { return iterator(); }

 private:
  friend class Drawing;
  explicit FrameRange(std::unique_ptr<detail::EntityWalk> walk);
  std::unique_ptr<detail::EntityWalk> walk_;
};

// Records of each type code met by a counting walk.
struct EntityCounts {
  std::array<std::uint64_t, 128> live{};     // by type code, records not deleted
  std::array<std::uint64_t, 128> deleted{};  // by type code, deleted records
  std::uint64_t records() const;
};

// How a drawing is opened.
struct OpenOptions {
  // The code page of the drawing's texts and names. None: the one the
  // header names; no header of these versions names one, so code page 437,
  // the DOS code page the drawings were made under.
  std::optional<CodePage> code_page;
};

class Drawing {
 public:
  // Opens the drawing at `path` and reads its header and tables. Fails
  // when the file cannot be read, is no drawing of these versions, or
  // ends inside its header.
  [[nodiscard]] static Expected<Drawing> open(const std::string& path, const OpenOptions& options = {});
  // The same for a drawing's bytes in memory (they are copied); `name`
  // stands in for the path in errors.
  [[nodiscard]] static Expected<Drawing> open(std::span<const std::uint8_t> bytes, std::string name = {},
                                              const OpenOptions& options = {});
  // The same for bytes that the Drawing takes over, without a copy.
  [[nodiscard]] static Expected<Drawing> open(std::vector<std::uint8_t>&& bytes, std::string name = {},
                                              const OpenOptions& options = {});
  // The same for bytes read where they lie, without a copy: the caller
  // keeps them alive and unchanged as long as the Drawing and every walk
  // of it (a file mapped into memory, a buffer of a binding).
  [[nodiscard]] static Expected<Drawing> open_borrowed(std::span<const std::uint8_t> bytes, std::string name = {},
                                                       const OpenOptions& options = {});

  Drawing(Drawing&&) noexcept;
  Drawing& operator=(Drawing&&) noexcept;
  ~Drawing();

  const std::string& path() const;
  std::int64_t file_size() const;
  const Header& header() const;
  const FileLayout& layout() const;

  // The code page of the drawing's texts: the one given to open, else 437.
  CodePage code_page() const;
  // A text or name of the drawing (its bytes, as every field holds them)
  // as UTF-8, by the drawing's code page.
  [[nodiscard]] std::string utf8(std::string_view bytes) const;

  const std::vector<Layer>& layers() const;
  const std::vector<Linetype>& linetypes() const;
  const std::vector<TextStyle>& styles() const;
  const std::vector<View>& views() const;
  const std::vector<Ucs>& ucs() const;
  const std::vector<Vport>& vports() const;
  const std::vector<Block>& blocks() const;
  // Application names of extended data (AC1009), by the index that items
  // of code 1001 store.
  const std::vector<std::string>& application_names() const;

  // The layer and the text style that new entities would take (the
  // header's current ones), or nullptr when the index names none.
  const Layer* current_layer() const;
  const TextStyle* current_text_style() const;

  // The block an insert or a dimension names (by its block_index), or
  // nullptr.
  const Block* block(std::size_t index) const;
  // The first record of that name (the bytes as stored; names compare
  // exactly, case included), or nullptr.
  [[nodiscard]] const Block* find_block(std::string_view name) const;
  [[nodiscard]] const Layer* find_layer(std::string_view name) const;
  [[nodiscard]] const Linetype* find_linetype(std::string_view name) const;
  [[nodiscard]] const TextStyle* find_style(std::string_view name) const;

  // Walks the entity section in walk order: the main section and the
  // extra section, jumps followed. When the walk stops before the
  // section's end, `error` says why and where; otherwise it is cleared.
  // Every record is yielded, erased ones (`deleted`) included.
  [[nodiscard]] EntityRange entities(Error& error) const;
  // Walks one block definition: its block begin, its entities, its block
  // end. `block` is a record of blocks(), or a copy of one (found again
  // by its table offset); a block of another drawing walks nothing and
  // sets `error`.
  [[nodiscard]] EntityRange block_entities(const Block& block, Error& error) const;
  // The same for the block of that name (find_block); none walks nothing
  // and sets `error`.
  [[nodiscard]] EntityRange block_entities(std::string_view name, Error& error) const;
  // The same walks framing every record as they do, with each record's
  // header and the few fields that checks of the drawing's shape take
  // (karvel/record_frames.h) instead of the entity: records, warnings and
  // errors are those of entities() and block_entities(), at a fraction
  // of the cost.
  [[nodiscard]] FrameRange record_frames(Error& error) const;
  [[nodiscard]] FrameRange block_record_frames(const Block& block, Error& error) const;
  // A walk that frames every record but decodes none, for counting.
  [[nodiscard]] EntityCounts count_entities(Error& error) const;

  // The check values the drawing carries (karvel/check_values.h): the
  // header's CRC, the sentinels, the trailer and the CRC of every table
  // record, each compared with what it checks.
  CheckValueReport check_values() const;
  // The CRCs of entity records, for a caller's walk.
  RecordCheckValues record_check_values() const;

  // Damage met and worked around so far: while opening, and in each walk
  // (recorded once per walk of the same section). At most 1000 are kept;
  // warning_count() counts them all. A copy, since walks in other threads
  // may add to them.
  std::vector<Warning> warnings() const;
  std::uint64_t warning_count() const;
  // The last warning kept, if any (a copy of one): where a walk stopped it
  // is listed last, unless the list was full.
  std::optional<Warning> last_warning() const;

  struct Impl;

 private:
  friend struct Impl;
  explicit Drawing(std::shared_ptr<Impl> impl);
  static Expected<Drawing> open_source(std::unique_ptr<Impl> impl);
  // Shared with the walks, and through them with the entities they yield.
  std::shared_ptr<Impl> impl_;
};

}  // namespace karvel

#pragma once
// A drawing opened for reading: its header and tables, read once when it is
// opened, and walks of its entities and block definitions. A Drawing never
// writes and never prints; every fault of the file is an Error or a
// Warning with the offset where it was met.
//
//   auto drawing = karvel::Drawing::open("PLAN.DWG");
//   if (!drawing) { report(drawing.error()); return; }
//   karvel::Error error;
//   for (const karvel::EntityRef e : drawing->entities(error)) { ... }
//   if (error) { ... the walk stopped early: error.offset, error.message }
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/diagnostics.h"
#include "karvel/entities.h"
#include "karvel/header.h"
#include "karvel/tables.h"

namespace karvel {

class Drawing;
class EntityWalk;  // the state of one walk; defined in the library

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
    EntityRef operator*() const;
    pointer operator->() const { return pointer{**this}; }
    iterator& operator++();
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_end() == b.at_end(); }

   private:
    friend class EntityRange;
    explicit iterator(EntityWalk* walk) : walk_(walk) {}
    bool at_end() const;
    EntityWalk* walk_ = nullptr;
  };

  EntityRange(EntityRange&&) noexcept;
  EntityRange& operator=(EntityRange&&) noexcept;
  ~EntityRange();

  // Starts the walk; a range is walked once.
  iterator begin();
  iterator end() { return iterator(); }

 private:
  friend class Drawing;
  explicit EntityRange(std::unique_ptr<EntityWalk> walk);
  std::unique_ptr<EntityWalk> walk_;
};

// Records of each type code met by a counting walk.
struct EntityCounts {
  std::array<std::uint64_t, 128> live{};     // by type code, records not deleted
  std::array<std::uint64_t, 128> deleted{};  // by type code, deleted records
  std::uint64_t records() const;
};

class Drawing {
 public:
  // Opens the drawing at `path` and reads its header and tables. Fails
  // when the file cannot be read, is no drawing of these versions, or
  // ends inside its header.
  static Expected<Drawing> open(const std::string& path);
  // The same for a drawing's bytes in memory (they are copied); `name`
  // stands in for the path in errors.
  static Expected<Drawing> open(std::span<const std::uint8_t> bytes, std::string name = {});

  Drawing(Drawing&&) noexcept;
  Drawing& operator=(Drawing&&) noexcept;
  ~Drawing();

  const std::string& path() const;
  std::int64_t file_size() const;
  const Header& header() const;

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

  // The block an insert or a dimension names, or nullptr.
  const Block* block(std::size_t index) const;
  const Block* find_block(std::string_view name) const;

  // Walks the entity section in walk order: the main section and the
  // extra section, jumps followed. When the walk stops before the
  // section's end, `error` says why and where; otherwise it is cleared.
  EntityRange entities(Error& error) const;
  // Walks one block definition: its block begin, its entities, its block
  // end.
  EntityRange block_entities(const Block& block, Error& error) const;
  // A walk that frames every record but decodes none, for counting.
  EntityCounts count_entities(Error& error) const;

  // Damage met and worked around so far: while opening, and in each walk
  // (recorded once per walk of the same section). At most 1000 are kept;
  // warning_count() counts them all.
  const std::vector<Warning>& warnings() const;
  std::uint64_t warning_count() const;

  struct Impl;

 private:
  friend struct Impl;
  explicit Drawing(std::shared_ptr<Impl> impl);
  static Expected<Drawing> open_source(std::unique_ptr<Impl> impl);
  // Shared with the walks, and through them with the entities they yield.
  std::shared_ptr<Impl> impl_;
};

}  // namespace karvel

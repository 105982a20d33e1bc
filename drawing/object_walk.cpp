// The nested walk: the flat walk's records grouped by the one sequence
// tracker into objects.
#include <variant>
#include <vector>

#include "karvel/objects.h"
#include "karvel/sequences.h"

namespace karvel {
namespace detail {

// Pulls records from an EntityRange, asks the SequenceTracker what each one is to the open
// sequence, and gathers them into the one object that current() shows. ObjectRange::begin() calls
// start(), which rewinds and steps to the first object; its iterator then alternates current() and
// next() until done(). Each step refills the same object, so a reference to it shows the old one
// only until the next step. The drawing, the error and the block are not owned and must outlive
// the walk.
class ObjectWalk {
 public:
  ObjectWalk(const Drawing& drawing, const Block* block, Error& error, const ObjectOptions& options)
      : drawing_(drawing), block_(block), error_(error), options_(options) {}

  void start() {
    // emplace() evaluates its argument first, so without this the old range would still exist
    // while the new one is made on the same error_.
    range_.reset();
    range_.emplace(block_ ? drawing_.block_entities(*block_, error_) : drawing_.entities(error_));
    it_ = range_->begin();
    tracker_ = SequenceTracker(block_ != nullptr, options_.include_erased);
    building_ = pending_ = done_ = false;
    held_.clear();
    held_next_ = 0;
    started_ = true;
    next();
  }
  bool started() const { return started_; }
  bool done() const { return done_; }
  const DrawingObject& current() const { return current_; }

  // Moves to the next object; done() at the end.
  void next() {
    while (true) {
      // Attribute definitions that stood inside the sequence just yielded
      // come after it, as the exports write them.
      if (!building_ && held_next_ < held_.size()) {
        begin(held_[held_next_++]);
        if (held_next_ == held_.size()) held_.clear(), held_next_ = 0;
        return;
      }
      if (pending_) {
        pending_ = false;
        // Uses the place stored with the record; asking the tracker again would feed it the same
        // record twice.
        if (take(pending_entity_, pending_place_)) return;
        continue;
      }
      if (it_ == range_->end()) {
        // Yields the open sequence first. The iterator stays at the end, so later calls hand out
        // the held records and then set done_.
        if (building_) {
          building_ = false;
          current_.unended = tracker_.finish().has_value();
          return;
        }
        done_ = true;
        return;
      }
      const EntityRef entity = *it_;
      const SequencePlace place = tracker_.place(entity);
      // With POLYLINE, VERTEX, LINE, the line arrives here: the polyline is yielded as unended,
      // and the line waits as a copy, since the iterator moves on. Held records still come before
      // it.
      if (place.ended && building_) {
        // The record ends the sequence: the object it ends first.
        pending_entity_ = entity.copy();
        pending_place_ = place;
        pending_ = true;
        ++it_;
        building_ = false;
        current_.unended = true;
        return;
      }
      const bool yielded = take(entity, place);
      ++it_;
      if (yielded) return;
    }
  }

 private:
  // Takes one placed record; true when current_ is an object to yield.
  bool take(EntityRef entity, const SequencePlace& place) {
    switch (place.step) {
      case SequenceStep::member:
        if (const auto* vertex = entity.get_if<Vertex>()) current_.vertices.push_back(*vertex);
        else if (const auto* attribute = entity.get_if<Attribute>()) current_.attributes.push_back(*attribute);
        return false;
      case SequenceStep::close:
        // A close with no object being built yields nothing.
        if (!building_) return false;
        building_ = false;
        return true;
      case SequenceStep::open:
        begin(entity);
        building_ = true;
        return false;
      case SequenceStep::record:
      case SequenceStep::stray:
        begin(entity);
        return true;
      case SequenceStep::inside:
        held_.push_back(entity);
        return false;
      case SequenceStep::frame:
      case SequenceStep::skip: return false;
    }
    return false;
  }

  // Resets every part of current_, since the object before it left its members there; clear() lets
  // the vectors keep their capacity.
  void begin(EntityRef entity) {
    current_.entity = entity.copy();
    current_.vertices.clear();
    current_.attributes.clear();
    current_.unended = false;
    current_.block = nullptr;
    entity.visit([this](const auto& e) {
      // Chosen at compile time: kinds without a block_index keep the null block set above.
      if constexpr (requires { e.block_index; }) {
        current_.block = drawing_.block(e.block_index);
        std::string_view name;  // an insert's block, or a dimension's
        if constexpr (requires { e.geometry; }) name = e.geometry; else name = e.name;
        // The name is tried only when the index finds no block.
        if (current_.block == nullptr && !name.empty()) current_.block = drawing_.find_block(name);
      }
    });
  }

  const Drawing& drawing_;
  const Block* block_;
  Error& error_;
  ObjectOptions options_;
  std::optional<EntityRange> range_;
  EntityRange::iterator it_;
  SequenceTracker tracker_;
  DrawingObject current_;
  Entity pending_entity_;
  std::vector<Entity> held_;
  std::size_t held_next_ = 0;
  SequencePlace pending_place_;
  bool building_ = false, pending_ = false, done_ = false, started_ = false;
};

}  // namespace detail

ObjectRange::ObjectRange(std::unique_ptr<detail::ObjectWalk> walk) : walk_(std::move(walk)) {}
ObjectRange::ObjectRange(ObjectRange&&) noexcept = default;
ObjectRange& ObjectRange::operator=(ObjectRange&&) noexcept = default;
// Defined here, where ObjectWalk is complete, as unique_ptr needs to delete it.
ObjectRange::~ObjectRange() = default;

ObjectRange::iterator ObjectRange::begin() {
  // A second begin() is a new walk.
  walk_->start();
  // Iterators of one range share its walk, so advancing one advances the others.
  return iterator(walk_.get());
}

const DrawingObject& ObjectRange::iterator::operator*() const { return walk_->current(); }
ObjectRange::iterator& ObjectRange::iterator::operator++() {
  walk_->next();
  return *this;
}
bool ObjectRange::iterator::at_end() const { return walk_ == nullptr || walk_->done(); }

ObjectRange objects(const Drawing& drawing, Error& error, const ObjectOptions& options) {
  error = Error{};
  return ObjectRange(std::make_unique<detail::ObjectWalk>(drawing, nullptr, error, options));
}

ObjectRange block_objects(const Drawing& drawing, const Block& block, Error& error, const ObjectOptions& options) {
  error = Error{};
  return ObjectRange(std::make_unique<detail::ObjectWalk>(drawing, &block, error, options));
}

}  // namespace karvel

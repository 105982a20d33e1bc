#pragma once
// Drawings as users think of them: a polyline with its vertices, an insert
// with its attributes and its block, a dimension with its block; erased
// entities left out unless asked for. On top of it, the entities of model
// space in world coordinates, inserts expanded (nested, arrays cell by
// cell), and the bounding box they make.
//
//   karvel::Error error;
//   for (const karvel::DrawingObject& o : karvel::objects(*drawing, error)) {
//     if (const auto* p = std::get_if<karvel::Polyline>(&o.entity))
//       for (const karvel::Vertex& v : o.vertices) ...
//   }
#include "karvel/version.h"  // and the C++20 check
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "karvel/drawing.h"
#include "karvel/entities.h"
#include "karvel/geometry.h"
#include "karvel/transform.h"

namespace karvel {

struct ObjectOptions {
  bool include_erased = false;  // yield erased entities too (their `deleted` set)
};

// One entity with what belongs to it. `entity` is never a sequence end, nor
// a vertex or attribute that its owner holds; a vertex or attribute that
// stands outside any sequence (in a damaged drawing) is an object of its
// own, so that nothing of the walk is lost; an attribute definition that
// stands among an insert's attributes follows the insert as an object of
// its own.
struct DrawingObject {
  Entity entity;
  std::vector<Vertex> vertices;      // a polyline's, in order (a polyface mesh's face records too)
  std::vector<Attribute> attributes;  // an insert's
  // The block an insert or a dimension draws, found by its index or else
  // its name; nullptr for other kinds and where the drawing has none.
  const Block* block = nullptr;
  // The polyline or insert ended without its sequence end (the walk or
  // the next record ended it).
  bool unended = false;
};

namespace detail {
class ObjectWalk;
}

// The objects of a walk, in walk order: an input range. The object an
// iterator yields stays valid until the iterator moves on. A second
// begin() starts a new walk.
class ObjectRange {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = DrawingObject;
    using difference_type = std::ptrdiff_t;
    using pointer = const DrawingObject*;
    using reference = const DrawingObject&;

    iterator() = default;
    const DrawingObject& operator*() const;
    const DrawingObject* operator->() const { return &**this; }
    iterator& operator++();
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_end() == b.at_end(); }

   private:
    friend class ObjectRange;
    explicit iterator(detail::ObjectWalk* walk) : walk_(walk) {}
    bool at_end() const;
    detail::ObjectWalk* walk_ = nullptr;
  };

  ObjectRange(ObjectRange&&) noexcept;
  ObjectRange& operator=(ObjectRange&&) noexcept;
  ~ObjectRange();
  iterator begin();
  iterator end() { return iterator(); }

 private:
  friend ObjectRange objects(const Drawing&, Error&, const ObjectOptions&);
  friend ObjectRange block_objects(const Drawing&, const Block&, Error&, const ObjectOptions&);
  explicit ObjectRange(std::unique_ptr<detail::ObjectWalk> walk);
  std::unique_ptr<detail::ObjectWalk> walk_;
};

// The entity section as objects; `error` as for Drawing::entities.
[[nodiscard]] ObjectRange objects(const Drawing& drawing, Error& error, const ObjectOptions& options = {});
// A block definition's entities as objects (its block begin and block end
// left out: the Block holds what they say).
[[nodiscard]] ObjectRange block_objects(const Drawing& drawing, const Block& block, Error& error,
                                        const ObjectOptions& options = {});

// An object of model space as it lies in the world.
struct WorldObject {
  const DrawingObject& object;  // as stored: in its block's coordinates inside a block
  // The block's coordinates to world coordinates: the identity in model
  // space, the product of the inserts (cell by cell) that lead here.
  const Transform& block_to_world;
  int depth = 0;  // 0 in model space, 1 in a block an insert of model space draws...
};

struct WorldOptions {
  ObjectOptions objects;
  bool paper_space = false;   // AC1009: the entities of paper space instead of model space
  int max_depth = 32;          // inserts within inserts, deepest level expanded
  // Objects of block definitions visited in all, every cell of every
  // insert counted: an array of a large block can multiply a small file
  // into billions. Past this inserts are left unexpanded.
  std::uint64_t max_block_objects = 50'000'000;
};

struct WorldWalkResult {
  // Inserts and dimensions not expanded whole: a block that draws itself
  // (directly or through others), nesting past max_depth, or the limit of
  // block objects reached. The object itself is still visited.
  std::uint64_t cut = 0;
};

// Visits every object of model space (or paper space) and, through each
// insert and dimension, the objects of the block it draws, after the
// insert itself. `error` says why the walk of the entity section stopped
// early, as for Drawing::entities; a block walk that stops early ends
// that block.
WorldWalkResult walk_world(const Drawing& drawing, Error& error, const std::function<void(const WorldObject&)>& visit,
                           const WorldOptions& options = {});

// A box in world coordinates.
struct Box3 {
  Vec3 min, max;
  bool empty = true;
  void add(const Vec3& p);  // points that are not finite are left out
  void add(const Box3& b);
};

// What an object covers in world coordinates under `block_to_world`: its
// points (a circle's and an arc's extremes, a polyline's vertices and its
// bulges' arcs; a thickness extrudes lines, points, circles, arcs,
// traces, solids and 2D polylines along the extrusion). Texts,
// attributes and shapes give their insertion and alignment points (their
// glyphs are not in the drawing); inserts and dimensions their own
// points, their blocks being walked by walk_world.
[[nodiscard]] Box3 world_bounds(const DrawingObject& object, const Transform& block_to_world);

// The box of model space (or paper space): world_bounds of everything
// walk_world visits.
[[nodiscard]] Box3 bounding_box(const Drawing& drawing, Error& error, const WorldOptions& options = {});

}  // namespace karvel

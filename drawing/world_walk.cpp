// Model space in world coordinates: inserts and dimensions expanded into
// the objects of their blocks, and the box of it all.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <variant>

#include "karvel/objects.h"

namespace karvel {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// Block definitions kept after their first use, objects in all; larger
// ones are walked again for every insert.
constexpr std::size_t kKeptBlockObjects = 1'000'000;

class WorldWalk {
 public:
  WorldWalk(const Drawing& drawing, const std::function<void(const WorldObject&)>& visit, const WorldOptions& options)
      : drawing_(drawing), visit_(visit), options_(options), left_(options.max_block_objects) {}

  void object(const DrawingObject& o, const Transform& to_world, int depth) {
    visit_(WorldObject{o, to_world, depth});
    if (o.block == nullptr) return;
    if (const auto* insert = std::get_if<Insert>(&o.entity)) {
      const int columns = std::max<int>(1, insert->column_count), rows = std::max<int>(1, insert->row_count);
      for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
          // Each cell counts against the limit, so that a huge array of
          // an empty block ends as soon.
          if (left_ == 0) {
            ++result_.cut;
            return;
          }
          --left_;
          if (!expand(*o.block, to_world * insert_transform(*insert, o.block->base_point, column, row), depth)) return;
        }
    } else if (std::holds_alternative<Dimension>(o.entity)) {
      // The anonymous block holds the dimension's lines, arrows and text
      // in the coordinates the dimension lies in.
      expand(*o.block, to_world, depth);
    }
  }

  WorldWalkResult result() const { return result_; }

 private:
  // Walks `block` under `to_world`; false when it was cut.
  bool expand(const Block& block, const Transform& to_world, int depth) {
    if (depth + 1 > options_.max_depth || std::find(open_.begin(), open_.end(), &block) != open_.end()) {
      ++result_.cut;
      return false;
    }
    open_.push_back(&block);
    bool whole = true;
    const auto visit = [&](const DrawingObject& o) {
      if (left_ == 0) return whole = false;
      --left_;
      object(o, to_world, depth + 1);
      return true;
    };
    if (const std::vector<DrawingObject>* kept = cached(block)) {
      for (const DrawingObject& o : *kept)
        if (!visit(o)) break;
    } else {
      Error error;
      for (const DrawingObject& o : block_objects(drawing_, block, error, options_.objects))
        if (!visit(o)) break;
    }
    if (!whole) ++result_.cut;
    open_.pop_back();
    return whole;
  }

  const std::vector<DrawingObject>* cached(const Block& block) {
    if (const auto found = cache_.find(&block); found != cache_.end()) return &found->second;
    if (kept_ >= kKeptBlockObjects) return nullptr;
    std::vector<DrawingObject> objects;
    Error error;
    for (const DrawingObject& o : block_objects(drawing_, block, error, options_.objects)) {
      if (kept_ + objects.size() >= kKeptBlockObjects) return nullptr;
      objects.push_back(o);
    }
    kept_ += objects.size();
    return &cache_.emplace(&block, std::move(objects)).first->second;
  }

  const Drawing& drawing_;
  const std::function<void(const WorldObject&)>& visit_;
  const WorldOptions& options_;
  std::uint64_t left_;
  std::vector<const Block*> open_;
  std::map<const Block*, std::vector<DrawingObject>> cache_;
  std::size_t kept_ = 0;
  WorldWalkResult result_;
};

Vec3 plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 times(const Vec3& v, double k) { return {v.x * k, v.y * k, v.z * k}; }

Vec3 unit(const Vec3& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0 && std::isfinite(length) ? times(v, 1.0 / length) : Vec3{0, 0, 1};
}

// Whether angle `t` lies on the arc from t0 counter-clockwise to t1.
bool on_arc(double t, double t0, double t1) {
  const double span = t1 - t0;
  double d = std::fmod(t - t0, kTurn);
  if (d < 0) d += kTurn;
  return d <= span;
}

// A box that collects points, each also moved by a thickness along the
// extrusion where the object has one.
class Collector {
 public:
  Collector(Box3& box, const Vec3& rise) : box_(box), rise_(rise) {}

  // `p` in the coordinates `m` maps to world.
  void point(const Transform& m, const Vec3& p) {
    box_.add(m.apply(p));
    if (rise_.x != 0.0 || rise_.y != 0.0 || rise_.z != 0.0) box_.add(m.apply(plus(p, rise_)));
  }
  // The arc of the circle at `center` of `radius` in the xy plane of `m`,
  // from t0 counter-clockwise to t1 (a whole circle for t1 - t0 >= 2 pi).
  void arc(const Transform& m, const Vec3& center, double radius, double t0, double t1) {
    const Vec3 c = m.apply(center), u = m.linear({radius, 0, 0}), v = m.linear({0, radius, 0});
    const Vec3 up = m.linear(rise_);
    const auto at = [&](double t) { return plus(c, plus(times(u, std::cos(t)), times(v, std::sin(t)))); };
    const auto add = [&](const Vec3& p) {
      box_.add(p);
      if (up.x != 0.0 || up.y != 0.0 || up.z != 0.0) box_.add(plus(p, up));
    };
    const bool whole = !(t1 - t0 < kTurn);
    if (!whole) {
      add(at(t0));
      add(at(t1));
    }
    // x(t) = cx + ux cos t + vx sin t is extreme where tan t = vx / ux.
    for (const double axis : {std::atan2(v.x, u.x), std::atan2(v.y, u.y), std::atan2(v.z, u.z)})
      for (const double t : {axis, axis + std::numbers::pi})
        if (whole || on_arc(t, t0, t1)) add(at(t));
  }

 private:
  Box3& box_;
  Vec3 rise_;
};

// The arc a bulge makes from a to b, in the plane of `m` at height z.
void bulge_arc(Collector& points, const Transform& m, const Vec3& a, const Vec3& b, double bulge, double z) {
  const double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
  if (bulge == 0.0 || !(chord > 0.0) || !std::isfinite(bulge)) return;
  // The angle the arc spans is 4 atan(bulge); its centre lies off the
  // chord's middle by (1/b - b) / 4 of the chord, to the left for b > 0.
  const double offset = (1.0 / bulge - bulge) / 4.0;
  const Vec3 center{(a.x + b.x) / 2 - dy * offset, (a.y + b.y) / 2 + dx * offset, z};
  const double radius = std::hypot(a.x - center.x, a.y - center.y);
  double t0 = std::atan2(a.y - center.y, a.x - center.x), t1 = std::atan2(b.y - center.y, b.x - center.x);
  if (bulge < 0) std::swap(t0, t1);
  if (t1 < t0) t1 += kTurn;
  points.arc(m, center, radius, t0, t1);
}

void polyline_bounds(Collector& points, const Polyline& p, const std::vector<Vertex>& vertices, const Transform& m) {
  const PolylineKind kind = p.kind();
  std::vector<const Vertex*> on_curve;
  for (const Vertex& v : vertices) {
    if (kind == PolylineKind::polyface_mesh && v.kind() == VertexKind::polyface_face) continue;
    if (v.spline_frame() && p.spline_fit()) continue;  // a control point, off the curve
    on_curve.push_back(&v);
  }
  const bool flat = kind == PolylineKind::polyline2d;
  const auto at = [&](const Vertex& v) { return flat ? Vec3{v.location.x, v.location.y, p.elevation} : v.location; };
  for (std::size_t i = 0; i < on_curve.size(); ++i) {
    const Vertex& v = *on_curve[i];
    points.point(m, at(v));
    if (!flat || v.bulge == 0.0) continue;
    const bool last = i + 1 == on_curve.size();
    if (last && !p.closed()) continue;
    const Vertex& next = *on_curve[last ? 0 : i + 1];
    bulge_arc(points, m, at(v), at(next), v.bulge, p.elevation);
  }
}

}  // namespace

void Box3::add(const Vec3& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void Box3::add(const Box3& b) {
  if (b.empty) return;
  add(b.min);
  add(b.max);
}

Box3 world_bounds(const DrawingObject& object, const Transform& block_to_world) {
  Box3 box;
  const Entity& entity = object.entity;
  const EntityCommon& c = common(entity);
  const Transform m = block_to_world * entity_to_world(entity);
  // Thickness extrudes along the extrusion: in object coordinates that is
  // +z, in world coordinates the extrusion itself.
  const bool extrudes = c.thickness != 0.0 && std::isfinite(c.thickness);
  const Vec3 object_rise = extrudes ? Vec3{0, 0, c.thickness} : Vec3{};
  const Vec3 world_rise = extrudes ? times(unit(c.extrusion), c.thickness) : Vec3{};
  Collector in_object(box, object_rise), in_world(box, world_rise), plain(box, {});
  std::visit(
      [&](const auto& e) {
        using Kind = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Kind, Line> || std::is_same_v<Kind, Line3D>) {
          in_world.point(block_to_world, e.start);
          in_world.point(block_to_world, e.end);
        } else if constexpr (std::is_same_v<Kind, Point>) {
          in_world.point(block_to_world, e.location);
        } else if constexpr (std::is_same_v<Kind, Circle>) {
          in_object.arc(m, e.center, e.radius, 0.0, kTurn);
        } else if constexpr (std::is_same_v<Kind, Arc>) {
          double end = e.end_angle;
          while (end < e.start_angle) end += kTurn;
          in_object.arc(m, e.center, e.radius, e.start_angle, std::min(end, e.start_angle + kTurn));
        } else if constexpr (std::is_same_v<Kind, Trace> || std::is_same_v<Kind, Solid>) {
          for (const Vec3& v : {e.vtx0, e.vtx1, e.vtx2, e.vtx3}) in_object.point(m, v);
        } else if constexpr (std::is_same_v<Kind, Face3D>) {
          for (const Vec3& v : {e.vtx0, e.vtx1, e.vtx2, e.vtx3}) box.add(block_to_world.apply(v));
        } else if constexpr (std::is_same_v<Kind, Text> || std::is_same_v<Kind, AttributeDefinition> ||
                             std::is_same_v<Kind, Attribute>) {
          plain.point(m, e.insert);
          if (e.align_point) plain.point(m, {e.align_point->x, e.align_point->y, e.insert.z});
        } else if constexpr (std::is_same_v<Kind, Shape>) {
          plain.point(m, e.insert);
        } else if constexpr (std::is_same_v<Kind, Insert>) {
          plain.point(m, e.insert);
          for (const Attribute& a : object.attributes) {
            const Transform am = block_to_world * Transform::object_to_world(a.extrusion);
            box.add(am.apply(a.insert));
            if (a.align_point) box.add(am.apply({a.align_point->x, a.align_point->y, a.insert.z}));
          }
        } else if constexpr (std::is_same_v<Kind, Dimension>) {
          box.add(block_to_world.apply(e.defpoint));
          box.add(m.apply(e.text_midpoint));
        } else if constexpr (std::is_same_v<Kind, Polyline>) {
          Collector& points = e.kind() == PolylineKind::polyline2d ? in_object : plain;
          polyline_bounds(points, e, object.vertices, m);
        }
      },
      entity);
  return box;
}

WorldWalkResult walk_world(const Drawing& drawing, Error& error, const std::function<void(const WorldObject&)>& visit,
                           const WorldOptions& options) {
  WorldWalk walk(drawing, visit, options);
  const Transform identity;
  for (const DrawingObject& o : objects(drawing, error, options.objects))
    if (common(o.entity).paperspace == options.paper_space) walk.object(o, identity, 0);
  return walk.result();
}

Box3 bounding_box(const Drawing& drawing, Error& error, const WorldOptions& options) {
  Box3 box;
  walk_world(
      drawing, error, [&box](const WorldObject& w) { box.add(world_bounds(w.object, w.block_to_world)); }, options);
  return box;
}

}  // namespace karvel

#include "export/picture/painter.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <variant>

#include "batch/number_text.h"
#include "export/picture/glyph_advances.h"
#include "export/picture/viewport_transform.h"
#include "export/picture/xml_out.h"

namespace karvel::picture {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2 * kPi;
// Coordinates beyond this are damage, not geometry: drawn, they would
// make the picture's extents useless.
constexpr double kFarthest = 1e15;
// A dot of a linetype is drawn at least this part of the picture's larger
// side long: two pixels of a picture 1000 wide.
constexpr double kDotsPerSide = 500.0;
// A polyline's path is written in parts of this many steps at most, so
// that a polyline of any length takes bounded memory.
constexpr std::size_t kChunkSteps = 4096;
// SVG font size per text height: the drafting program's height is that of
// a capital letter, about 0.72 of the em of a sans-serif font.
constexpr double kFontPerHeight = 1.0 / 0.72;
// Where %%u and %%o draw their lines, in ems above the baseline: below it
// within the descent, and a little above the capitals.
constexpr double kUnderline = -0.12;
constexpr double kOverline = kCapitalTop + 0.08;
// Each viewport's view walks the whole entity section again: so that a
// drawing of many viewports cannot multiply the work without end, a
// picture draws this many views at most (the drafting program shows 16
// at once by default, 48 at most).
constexpr int kMostViews = 64;

Vec2 add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
double degrees(double radians) { return radians * 180.0 / kPi; }

// z of an object-coordinate point: the elevation where the record stores
// the point without its own z.
Vec3 with_elevation(Vec3 p, double elevation) {
  if (p.z == 0.0) p.z = elevation;
  return p;
}

// `m` after the object coordinates of `extrusion`; most entities lie in
// the xy plane, and need no product.
Affine in_plane(const Affine& m, const Vec3& extrusion) {
  if (extrusion.x == 0.0 && extrusion.y == 0.0 && extrusion.z > 0.0) return m;
  return m * Affine::object_to_world(extrusion);
}

// What a copy of `entity` holds in memory: the variant, and the texts
// that live outside it (the copy keeps no extended data).
std::size_t held_bytes(EntityRef entity) {
  return sizeof(Entity) + entity.visit(
                              [](const auto& e) {
                                std::size_t n = 0;
                                const auto add = [&n](const std::string& s) { n += s.capacity() > 15 ? s.capacity() + 1 : 0; };
                                if constexpr (requires { e.text.capacity(); }) add(e.text);
                                if constexpr (requires { e.prompt.capacity(); }) add(e.prompt);
                                if constexpr (requires { e.tag.capacity(); }) add(e.tag);
                                if constexpr (requires { e.name.capacity(); }) add(e.name);
                                if constexpr (requires { e.xref_path.capacity(); }) add(e.xref_path);
                                return n;
                              });
}

// The copy of a block's entity that the cache keeps: without its
// extended data, which no picture draws.
Entity kept_copy(EntityRef entity) {
  Entity copy = entity;
  std::visit(
      [](auto& e) {
        if constexpr (requires { e.xdata.clear(); }) e.xdata.clear();
      },
      copy);
  return copy;
}

bool is_by(std::string_view linetype, std::string_view what) {
  if (linetype.size() != what.size()) return false;
  for (std::size_t i = 0; i < what.size(); ++i)
    if ((linetype[i] & ~0x20) != what[i]) return false;
  return true;
}

}  // namespace

Painter::Painter(const Drawing& drawing, const PictureOptions& options) : drawing_(drawing), options_(options) {
  const auto& linetypes = drawing.linetypes();
  for (std::size_t i = 0; i < linetypes.size(); ++i) linetype_index_.emplace(linetypes[i].name, static_cast<int>(i));
  dashes_.resize(linetypes.size());
  layers_.reserve(drawing.layers().size());
  for (const Layer& layer : drawing.layers()) {
    LayerLook look;
    look.name = decode(layer.name);
    const int color = std::abs(static_cast<int>(layer.color));
    look.color = index_color(color);
    look.dash = dash_of(layer.linetype);
    look.hidden = layer.off || layer.frozen;
    look.frozen = layer.frozen;
    layers_.push_back(std::move(look));
  }
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (drawing.layers()[i].name == "0") {
      layer_zero_ = &layers_[i];
      break;
    }
  model_.color = index_color(7);
  fill_ = drawing.header().fillmode != 0;
  // The cache's index, for the whole block table at once (see block()).
  cached_.resize(drawing.blocks().size());
  block_entities_left_ = options.max_block_entities;
  for (const auto& style : drawing.styles()) style_fonts_.push_back(decode(style.font));
  set_picture_size(1.0);
}

std::string Painter::decode(std::string_view bytes) const {
  return xml_safe(drawing_.utf8(bytes));
}

void Painter::set_picture_size(double size) {
  if (!(size > 0.0) || !std::isfinite(size)) size = 1.0;
  // A dot shows as a mark of a fixed part of the picture; the figures of
  // PDMODE are PDSIZE across, or, where it is 0 or less, a part of the
  // picture (5%, or -PDSIZE percent).
  mark_ = size / 400;
  const double pdsize = drawing_.header().pdsize;
  point_size_ = pdsize > 0.0 && std::isfinite(pdsize) ? pdsize
                : pdsize < 0.0 && std::isfinite(pdsize) ? -pdsize / 100 * size
                                                         : size / 20;
  double ltscale = drawing_.header().ltscale;
  if (!(ltscale > 0.0) || !std::isfinite(ltscale)) ltscale = 1.0;
  const auto& linetypes = drawing_.linetypes();
  for (std::size_t i = 0; i < linetypes.size(); ++i)
    dashes_[i] = dash_array(linetypes[i].pattern, ltscale, size / 2000, size / kDotsPerSide);
}

int Painter::dash_of(std::string_view name) const {
  const auto found = linetype_index_.find(name);
  return found == linetype_index_.end() ? -1 : found->second;
}

const LayerLook* Painter::layer_of(const EntityCommon& c) {
  if (c.layer_index < layers_.size() && !c.layer.empty()) return &layers_[c.layer_index];
  auto found = other_layers_.find(c.layer);
  if (found != other_layers_.end()) return &found->second;
  LayerLook look;
  look.name = decode(c.layer);
  look.color = index_color(7);
  return &other_layers_.emplace(std::string(c.layer), std::move(look)).first->second;
}

Style Painter::resolve(const EntityCommon& c, const Context& ctx) {
  Style s;
  s.layer = layer_of(c);
  if (s.layer == layer_zero_ && ctx.layer) s.layer = ctx.layer;
  if (c.color == kColorByLayer)
    s.color = s.layer->color;
  else if (c.color == kColorByBlock)
    s.color = ctx.color;
  else
    s.color = index_color(c.color);
  if (is_by(c.linetype, "BYLAYER"))
    s.dash = s.layer->dash;
  else if (is_by(c.linetype, "BYBLOCK"))
    s.dash = ctx.dash;
  else
    s.dash = dash_of(c.linetype);
  s.hidden = s.layer->hidden || ctx.frozen || (in_view_ && frozen(s.layer));
  return s;
}

Vec2 Painter::rise(const Affine& m, const Vec3& direction, double thickness) {
  if (thickness == 0.0 || !std::isfinite(thickness)) return {};
  const double length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  if (!(length > 0.0)) return {};
  const double k = thickness / length;
  const Vec2 up = m.plan_linear({direction.x * k, direction.y * k, direction.z * k});
  // Straight up (the usual case) it shows nothing in plan.
  if (!sane(up) || !(std::hypot(up.x, up.y) > 0.0)) return {};
  sized_by_picture_ = true;
  if (std::hypot(up.x, up.y) <= 1e-9 * mark_) return {};
  return up;
}

bool Painter::sane(Vec2 p) const {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kFarthest && std::fabs(p.y) < kFarthest;
}

void Painter::begin_data(const EntityCommon& c) {
  data_.clear();
  if (!details_) return;
  if (c.color != kColorByLayer) {
    data_ += " data-color=\"";
    if (c.color == kColorByBlock) {
      data_ += "BYBLOCK";
    } else {
      char text[batch::kNumberTextSize];
      data_.append(text, batch::write_integer(text, c.color));
    }
    data_ += '"';
  }
  if (!c.linetype.empty() && !is_by(c.linetype, "BYLAYER")) data_text("data-linetype", c.linetype);
  if (c.handle) {
    char text[batch::kNumberTextSize];
    data_ += " data-handle=\"";
    data_.append(text, batch::write_hex(text, *c.handle));
    data_ += '"';
  }
  data_ += " data-p=\"";
}

// The numbers of a value go into the attribute in one piece: there are
// millions of them.
void Painter::data_point(const char* label, const Vec3& p) {
  if (!details_) return;
  if (data_.back() != '"') data_ += ';';
  data_ += label;
  char text[3 * (batch::kNumberTextSize + 1)];
  char* out = text;
  *out++ = ' ';
  out = batch::write_double(out, p.x);
  *out++ = ' ';
  out = batch::write_double(out, p.y);
  *out++ = ' ';
  out = batch::write_double(out, p.z);
  data_.append(text, out);
}

void Painter::data_value(const char* label, double v) {
  if (!details_) return;
  if (data_.back() != '"') data_ += ';';
  data_ += label;
  char text[batch::kNumberTextSize + 1];
  text[0] = ' ';
  data_.append(text, batch::write_double(text + 1, v));
}

void Painter::end_data() {
  if (!details_) return;
  data_ += '"';
}

void Painter::data_text(const char* attribute, std::string_view raw) {
  if (!details_) return;
  data_ += ' ';
  data_ += attribute;
  data_ += "=\"";
  append_escaped(data_, decode(raw));
  data_ += '"';
}

Error Painter::paint(Canvas& canvas, Canvas* paper) {
  details_ = canvas.wants_details();
  texts_ = canvas.wants_texts();
  block_entities_left_ = options_.max_block_entities;
  inserts_cut_ = 0;
  views_left_out_ = 0;
  views_walked_ = 0;
  sized_by_picture_ = false;
  const int walk = walks_ == 0 ? 0 : 1;
  ++walks_;
  const bool space = paper_;
  Error error;
  for (EntityRef entity : drawing_.entities(error)) {
    if (options_.on_entity) options_.on_entity(common(entity), walk);
    if (canvas.stopped()) break;
    if (paper) {
      paper_ = common(entity).paperspace;
      feed(entity, model_, paper_ ? paper_sequence_ : model_sequence_, paper_ ? *paper : canvas);
    } else {
      feed(entity, model_, space ? paper_sequence_ : model_sequence_, canvas);
    }
  }
  if (paper) {
    paper_ = true;
    finish_walk(paper_sequence_, *paper);
    paper_ = false;
    finish_walk(model_sequence_, canvas);
  } else {
    finish_walk(space ? paper_sequence_ : model_sequence_, canvas);
  }
  paper_ = space;
  return error;
}

void Painter::paint_entity(EntityRef entity, Canvas& canvas) {
  details_ = canvas.wants_details();
  texts_ = canvas.wants_texts();
  feed(entity, model_, model_sequence_, canvas);
}

void Painter::finish_entities(Canvas& canvas) { finish_walk(model_sequence_, canvas); }

void Painter::feed(EntityRef entity, const Context& ctx, Sequence& seq, Canvas& canvas) {
  const EntityCommon& c = common(entity);
  // A space draws its own entities (those of a block belong to the
  // insert).
  if (c.paperspace != paper_ && ctx.depth == 0) return;
  // The library's tracker says what the record is in its sequence; erased
  // records draw nothing.
  const SequencePlace place = seq.tracker.place(entity);
  if (place.ended || place.step == SequenceStep::close) finish(seq, canvas);
  switch (place.step) {
    case SequenceStep::member:
      if (const auto* vertex = entity.get_if<Vertex>()) {
        if (seq.polyline.active) add_vertex(*vertex, ctx, seq.polyline, canvas);
      } else if (const auto* attribute = entity.get_if<Attribute>()) {
        paint(*attribute, ctx, seq, canvas);
      }
      return;
    case SequenceStep::close:
    case SequenceStep::skip:
    case SequenceStep::frame: return;
    case SequenceStep::inside:  // an attribute definition among the attributes: drawn where it stands
    case SequenceStep::stray:
    case SequenceStep::record:
    case SequenceStep::open: break;
  }
  entity.visit([&](const auto& e) { paint(e, ctx, seq, canvas); });
}

void Painter::finish(Sequence& seq, Canvas& canvas) {
  if (seq.polyline.active) finish_polyline(seq.polyline, canvas);
  if (seq.insert_open) canvas.close_group();
  seq.insert_open = false;
}

void Painter::finish_walk(Sequence& seq, Canvas& canvas) {
  (void)seq.tracker.finish();
  finish(seq, canvas);
}

// Lines, points, circles, arcs -------------------------------------------

void Painter::line(const EntityCommon& c, const char* type, Vec3 start, Vec3 end, const Context& ctx,
                   Canvas& canvas) {
  begin_data(c);
  data_point("start", start);
  data_point("end", end);
  end_data();
  const ElementInfo element = info(type, resolve(c, ctx));
  const Vec2 a = ctx.m.plan(start), b = ctx.m.plan(end);
  if (!sane(a) || !sane(b)) return canvas.placeholder(element);
  path_.clear();
  path_.move_to(a);
  path_.line_to(b);
  // Thickness extrudes the line along its extrusion into a face.
  if (const Vec2 up = rise(ctx.m, c.extrusion, c.thickness); up.x != 0.0 || up.y != 0.0) {
    path_.line_to(add(b, up));
    path_.line_to(add(a, up));
    path_.close();
  }
  canvas.path(element, path_, Paint::stroke, 0.0);
}

void Painter::paint(const Line& e, const Context& ctx, Sequence&, Canvas& canvas) {
  line(e, "LINE", e.start, e.end, ctx, canvas);
}

void Painter::paint(const Line3D& e, const Context& ctx, Sequence&, Canvas& canvas) {
  line(e, "3DLINE", e.start, e.end, ctx, canvas);
}

void Painter::paint(const Point& e, const Context& ctx, Sequence&, Canvas& canvas) {
  begin_data(e);
  data_point("location", e.location);
  end_data();
  const ElementInfo element = info("POINT", resolve(e, ctx));
  const Vec2 p = ctx.m.plan(e.location);
  if (!sane(p)) return canvas.placeholder(element);
  // PDMODE: 0 a dot (a small cross, the same size wherever it lies), 1
  // nothing, 2 a plus, 3 a cross, 4 a tick upwards; 32 adds a circle, 64
  // a square, the same size wherever it lies.
  const double r = point_size_ / 2;
  // A figure no larger than the dot's mark cannot show as more than it
  // (and a radius of a few ULPs makes no arc a renderer can draw), nor one
  // that reaches impossibly far: a dot, or still nothing.
  const int pdmode = drawing_.header().pdmode;
  sized_by_picture_ = true;
  const bool shows = r > mark_ && sane({p.x - r, p.y - r}) && sane({p.x + r, p.y + r});
  const int mode = shows ? pdmode : (pdmode & 7) == 1 ? 1 : 0;
  const int figure = mode & 7;
  path_.clear();
  const auto segment = [this, p](double x0, double y0, double x1, double y1) {
    path_.move_to({p.x + x0, p.y + y0});
    path_.line_to({p.x + x1, p.y + y1});
  };
  if (figure == 0 || figure > 4) {
    segment(-mark_, 0, mark_, 0);
    segment(0, -mark_, 0, mark_);
  } else if (figure == 2) {
    segment(-r, 0, r, 0);
    segment(0, -r, 0, r);
  } else if (figure == 3) {
    segment(-r, -r, r, r);
    segment(-r, r, r, -r);
  } else if (figure == 4) {
    segment(0, 0, 0, r);
  }
  if (mode & 32) {
    path_.move_to({p.x + r, p.y});
    path_.arc(p, {r, 0}, {0, r}, 0.0, kTurn);
    path_.close();
  }
  if (mode & 64) {
    path_.move_to({p.x - r, p.y - r});
    path_.line_to({p.x + r, p.y - r});
    path_.line_to({p.x + r, p.y + r});
    path_.line_to({p.x - r, p.y + r});
    path_.close();
  }
  // With a thickness a point is a line along its extrusion.
  if (const Vec2 up = rise(ctx.m, e.extrusion, e.thickness); up.x != 0.0 || up.y != 0.0) {
    path_.move_to(p);
    path_.line_to(add(p, up));
  }
  if (path_.empty()) return canvas.placeholder(element);  // PDMODE 1: nothing shows
  canvas.path(element, path_, Paint::stroke, 0.0);
}

void Painter::paint(const Circle& e, const Context& ctx, Sequence&, Canvas& canvas) {
  begin_data(e);
  data_point("center", e.center);
  data_value("radius", e.radius);
  end_data();
  const ElementInfo element = info("CIRCLE", resolve(e, ctx));
  const Affine m = in_plane(ctx.m, e.extrusion);
  const Vec2 center = m.plan(with_elevation(e.center, e.elevation));
  const Vec2 u = m.plan_linear({e.radius, 0, 0}), v = m.plan_linear({0, e.radius, 0});
  if (!sane(center) || !sane(u) || !sane(v)) return canvas.placeholder(element);
  const Vec2 up = rise(m, {0, 0, 1}, e.thickness);
  if (up.x == 0.0 && up.y == 0.0) return canvas.ellipse(element, center, u, v);
  // A cylinder seen from above at a slant: its two rims.
  path_.clear();
  for (const Vec2 c : {center, add(center, up)}) {
    path_.move_to(add(c, u));
    path_.arc(c, u, v, 0.0, kTurn);
    path_.close();
  }
  canvas.path(element, path_, Paint::stroke, 0.0);
}

void Painter::paint(const Arc& e, const Context& ctx, Sequence&, Canvas& canvas) {
  begin_data(e);
  data_point("center", e.center);
  data_value("radius", e.radius);
  data_value("start_angle", degrees(e.start_angle));
  data_value("end_angle", degrees(e.end_angle));
  end_data();
  const ElementInfo element = info("ARC", resolve(e, ctx));
  const Affine m = in_plane(ctx.m, e.extrusion);
  const Vec2 center = m.plan(with_elevation(e.center, e.elevation));
  const Vec2 u = m.plan_linear({e.radius, 0, 0}), v = m.plan_linear({0, e.radius, 0});
  double t0 = e.start_angle, t1 = e.end_angle;
  if (!sane(center) || !sane(u) || !sane(v) || !std::isfinite(t0) || !std::isfinite(t1))
    return canvas.placeholder(element);
  t0 = std::fmod(t0, kTurn);
  t1 = std::fmod(t1, kTurn);
  while (t1 <= t0) t1 += kTurn;  // counter-clockwise; equal angles: the whole circle
  auto at = [&](Vec2 c, double t) { return Vec2{c.x + u.x * std::cos(t) + v.x * std::sin(t), c.y + u.y * std::cos(t) + v.y * std::sin(t)}; };
  path_.clear();
  path_.move_to(at(center, t0));
  path_.arc(center, u, v, t0, t1);
  // With a thickness: the arc's copy along the extrusion, and the two
  // edges that join the ends.
  if (const Vec2 up = rise(m, {0, 0, 1}, e.thickness); up.x != 0.0 || up.y != 0.0) {
    const Vec2 top = add(center, up);
    path_.move_to(at(top, t0));
    path_.arc(top, u, v, t0, t1);
    for (const double t : {t0, t1}) {
      path_.move_to(at(center, t));
      path_.line_to(at(top, t));
    }
  }
  canvas.path(element, path_, Paint::stroke, 0.0);
}

void Painter::paint(const Shape& e, const Context& ctx, Sequence&, Canvas& canvas) {
  begin_data(e);
  data_point("insert", e.insert);
  data_value("size", e.size);
  data_value("number", e.shape_number);
  end_data();
  if (details_ && !e.style.empty()) data_text("data-style", e.style);
  const ElementInfo element = info("SHAPE", resolve(e, ctx));
  // The shape files are not part of the drawing: a diamond of the shape's
  // size stands where it is.
  const Affine m = in_plane(ctx.m, e.extrusion);
  const Vec3 at = with_elevation(e.insert, e.elevation);
  const bool sized = e.size > 0.0 && std::isfinite(e.size);
  sized_by_picture_ = sized_by_picture_ || !sized;
  const double s = sized ? e.size / 2 : mark_;
  path_.clear();
  const Vec3 corners[4] = {{at.x + s, at.y, at.z}, {at.x, at.y + s, at.z}, {at.x - s, at.y, at.z}, {at.x, at.y - s, at.z}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = m.plan(corners[i]);
    if (!sane(p)) return canvas.placeholder(element);
    i == 0 ? path_.move_to(p) : path_.line_to(p);
  }
  path_.close();
  canvas.path(element, path_, Paint::stroke, 0.0);
}

void Painter::paint(const Viewport& e, const Context& ctx, Sequence&, Canvas& canvas) {
  // Viewport 1 is paper space's own view; the others are windows onto
  // model space, shown as their frames.
  if (!paper_ || e.id == 1) return;
  begin_data(e);
  data_point("center", e.center);
  data_value("width", e.width);
  data_value("height", e.height);
  data_value("id", e.id);
  end_data();
  const Style style = resolve(e, ctx);
  const ElementInfo element = info("VIEWPORT", style);
  const double hw = e.width / 2, hh = e.height / 2;
  const Vec2 corners[4] = {ctx.m.plan({e.center.x - hw, e.center.y - hh, e.center.z}),
                           ctx.m.plan({e.center.x + hw, e.center.y - hh, e.center.z}),
                           ctx.m.plan({e.center.x + hw, e.center.y + hh, e.center.z}),
                           ctx.m.plan({e.center.x - hw, e.center.y + hh, e.center.z})};
  path_.clear();
  for (int k = 0; k < 4; ++k) {
    if (!sane(corners[k])) return canvas.placeholder(element);
    k == 0 ? path_.move_to(corners[k]) : path_.line_to(corners[k]);
  }
  path_.close();
  canvas.path(element, path_, Paint::stroke, 0.0);
  // A viewport on a frozen layer shows nothing of model space; nor one
  // inside a block (paper space's inserts draw their blocks' frames).
  if (ctx.depth > 0 || frozen(style.layer)) return;
  const ViewportView read = viewport_view(e);
  std::optional<ModelView> view = viewport_transform(e, read);
  if (!view || views_walked_ >= kMostViews) {
    ++views_left_out_;
    return;
  }
  ++views_walked_;
  for (const std::uint16_t index : read.frozen_layer_indices)
    if (index < layers_.size()) view->frozen.push_back(&layers_[index]);
  if (canvas.model_view(*view) == ViewShown::walk) {
    walk_view(*view, canvas);
    canvas.end_view();
  }
}

void Painter::walk_view(const ModelView& view, Canvas& canvas) {
  // The entities of model space, drawn into paper space through the
  // view's map; the walk counts against the bound of block entities, as
  // it draws them again.
  const bool space = paper_;
  paper_ = false;
  in_view_ = true;
  view_frozen_ = view.frozen;
  Context ctx = model_;
  ctx.m = view.to_paper;
  Sequence seq;
  Error error;
  for (EntityRef entity : drawing_.entities(error)) {
    if (block_entities_left_ == 0 || canvas.stopped()) break;
    --block_entities_left_;
    feed(entity, ctx, seq, canvas);
  }
  finish_walk(seq, canvas);
  view_frozen_.clear();
  in_view_ = false;
  paper_ = space;
}

bool Painter::frozen(const LayerLook* layer) const {
  if (!layer) return false;
  return layer->frozen || std::find(view_frozen_.begin(), view_frozen_.end(), layer) != view_frozen_.end();
}

// Traces, solids, 3D faces -------------------------------------------------

void Painter::quadrilateral(const EntityCommon& c, const char* type, const Vec3 (&v)[4], const Context& ctx,
                            Canvas& canvas) {
  begin_data(c);
  data_point("vtx0", v[0]);
  data_point("vtx1", v[1]);
  data_point("vtx2", v[2]);
  data_point("vtx3", v[3]);
  end_data();
  const ElementInfo element = info(type, resolve(c, ctx));
  const Affine m = in_plane(ctx.m, c.extrusion);
  // The corners are stored in the order 0, 1, 3, 2 of the outline: the
  // third and fourth make the far edge.
  Vec2 outline[4];
  path_.clear();
  for (int k = 0; k < 4; ++k) {
    outline[k] = m.plan(with_elevation(v[k < 2 ? k : 5 - k], c.elevation));
    if (!sane(outline[k])) return canvas.placeholder(element);
    k == 0 ? path_.move_to(outline[k]) : path_.line_to(outline[k]);
  }
  path_.close();
  const Vec2 up = rise(m, {0, 0, 1}, c.thickness);
  // With filling off (FILLMODE 0) solids and traces are their outlines.
  const Paint face = fill_ ? Paint::fill : Paint::stroke;
  if (up.x == 0.0 && up.y == 0.0) return canvas.path(element, path_, face, 0.0);
  // With a thickness along a tilted extrusion: the filled base, and the
  // top and the four side edges of the prism.
  canvas.open_group(element);
  canvas.path(part(element.style), path_, face, 0.0);
  path_.clear();
  for (int k = 0; k < 4; ++k) k == 0 ? path_.move_to(add(outline[k], up)) : path_.line_to(add(outline[k], up));
  path_.close();
  for (const Vec2 corner : outline) {
    path_.move_to(corner);
    path_.line_to(add(corner, up));
  }
  canvas.path(part(element.style), path_, Paint::stroke, 0.0);
  canvas.close_group();
}

void Painter::paint(const Trace& e, const Context& ctx, Sequence&, Canvas& canvas) {
  quadrilateral(e, "TRACE", {e.vtx0, e.vtx1, e.vtx2, e.vtx3}, ctx, canvas);
}

void Painter::paint(const Solid& e, const Context& ctx, Sequence&, Canvas& canvas) {
  quadrilateral(e, "SOLID", {e.vtx0, e.vtx1, e.vtx2, e.vtx3}, ctx, canvas);
}

void Painter::paint(const Face3D& e, const Context& ctx, Sequence&, Canvas& canvas) {
  begin_data(e);
  data_point("vtx0", e.vtx0);
  data_point("vtx1", e.vtx1);
  data_point("vtx2", e.vtx2);
  data_point("vtx3", e.vtx3);
  end_data();
  const ElementInfo element = info("3DFACE", resolve(e, ctx));
  const Vec3 world[4] = {e.vtx0, e.vtx1, e.vtx2, e.vtx3};
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = ctx.m.plan(world[i]);
    if (!sane(p[i])) return canvas.placeholder(element);
  }
  // Edge k runs from corner k to the next; bit k of the flags hides it.
  path_.clear();
  bool at_end_of_last = false;
  for (int k = 0; k < 4; ++k) {
    const Vec2 a = p[k], b = p[(k + 1) % 4];
    if ((e.invisible >> k) & 1 || (a == b)) {
      at_end_of_last = false;
      continue;
    }
    if (!at_end_of_last) path_.move_to(a);
    path_.line_to(b);
    at_end_of_last = true;
  }
  if (path_.empty()) path_.move_to(p[0]);
  canvas.path(element, path_, Paint::stroke, 0.0);
}

// Texts and attributes --------------------------------------------------------

void Painter::text(const EntityCommon& c, const char* type, const TextProperties& t, std::string_view raw,
                   bool invisible, const Context& ctx, Canvas& canvas) {
  Style style = resolve(c, ctx);
  style.hidden = style.hidden || invisible;
  const ElementInfo element = info(type, style);
  const Affine m = in_plane(ctx.m, c.extrusion);

  double height = t.height;
  if (!(height > 0.0) || !std::isfinite(height)) height = drawing_.header().textsize;
  if (!(height > 0.0) || !std::isfinite(height)) height = 1.0;
  double width_factor = (t.width > 0.0 && std::isfinite(t.width)) ? t.width : 1.0;
  double rotation = std::isfinite(t.rotation) ? t.rotation : 0.0;
  const double slant = std::isfinite(t.oblique) ? std::tan(t.oblique) : 0.0;
  const DecodedText& decoded = decoded_text(raw);
  const std::string& characters = decoded.characters;
  const std::vector<TextRule>& rules = decoded.rules;

  // Where the text hangs: left on the baseline at the insertion point;
  // any other alignment at the alignment point; aligned (3) and fit (5)
  // between the two.
  Vec3 at = t.insert;
  double fit = 0.0;
  int anchor = 0;
  double shift = 0.0;  // of the baseline below the point, in glyph y
  const bool between = (t.halign == 3 || t.halign == 5) && t.align_point;
  if (between) {
    const double dx = t.align_point->x - t.insert.x, dy = t.align_point->y - t.insert.y;
    fit = std::hypot(dx, dy);
    if (fit > 0.0) rotation = std::atan2(dy, dx);
    width_factor = 1.0;
    // Aligned text is scaled whole to lie between the points: its height
    // is the one at which its glyphs' advances make the distance. Fit
    // text keeps its height and is stretched.
    const double advance = decoded.advance * kFontPerHeight;
    if (t.halign == 3 && fit > 0.0 && advance > 0.0 && std::isfinite(fit / advance)) height = fit / advance;
  } else {
    if ((t.halign != 0 || t.valign != 0) && t.align_point) at = {t.align_point->x, t.align_point->y, t.insert.z};
    if (t.halign == 1 || t.halign == 4) anchor = 1;
    if (t.halign == 2) anchor = 2;
    if (t.valign == 1) shift = 0.25 * height;
    if (t.valign == 2 || (t.halign == 4 && t.valign == 0)) shift = -0.5 * height;
    if (t.valign == 3) shift = -height;
  }
  const double sx = (t.text_generation_flag & 2) ? -1.0 : 1.0;  // backwards
  const double sy = (t.text_generation_flag & 4) ? -1.0 : 1.0;  // upside down

  const Vec2 origin = m.plan(with_elevation(at, c.elevation));
  const Vec2 ax = m.plan_linear({std::cos(rotation), std::sin(rotation), 0});
  const Vec2 ay = m.plan_linear({-std::sin(rotation), std::cos(rotation), 0});
  TextPlacement place;
  place.a = ax.x * sx * width_factor;
  place.b = ax.y * sx * width_factor;
  place.c = (ax.x * slant + ay.x) * sy;
  place.d = (ax.y * slant + ay.y) * sy;
  place.e = origin.x + ay.x * shift;
  place.f = origin.y + ay.y * shift;
  place.font_size = height * kFontPerHeight;
  place.anchor = anchor;
  place.fit_length = fit;
  // The glyphs' advances in the font the pictures name; fit text where a
  // renderer ignores the stretch (rsvg) runs on at its own width.
  const double natural = decoded.advance * place.font_size;
  const double width = fit > 0.0 ? std::max(fit, natural) : natural;
  place.box_x0 = anchor == 0 ? 0.0 : anchor == 1 ? -width / 2 : -width;
  place.box_x1 = place.box_x0 + width;
  place.box_y0 = -kFontDescent * place.font_size;
  place.box_y1 = kCapitalTop * place.font_size;
  for (const TextRule& rule : rules)
    if (rule.over) place.box_y1 = std::max(place.box_y1, kOverline * place.font_size);
  for (const double v : {place.a, place.b, place.c, place.d})
    if (!std::isfinite(v) || std::fabs(v) > kFarthest) return canvas.placeholder(element);
  if (!sane(origin) || !sane({place.e, place.f})) return canvas.placeholder(element);
  if (!rules.empty()) {
    // The text and its lines, one entity.
    canvas.open_group(element);
    text_glyphs(t, part(style), place, characters, canvas);
    path_.clear();
    // Glyph x of a byte of the text: its advance, stretched as the glyphs
    // are to a fit length.
    const double stretch = fit > 0.0 && natural > 0.0 ? fit / natural : 1.0;
    const auto world = [&place](double x, double y) {
      return Vec2{place.a * x + place.c * y + place.e, place.b * x + place.d * y + place.f};
    };
    for (const TextRule& rule : rules) {
      const double x0 = place.box_x0 + text_advance(std::string_view(characters).substr(0, rule.begin)) * place.font_size * stretch;
      const double x1 = place.box_x0 + text_advance(std::string_view(characters).substr(0, rule.end)) * place.font_size * stretch;
      const double y = (rule.over ? kOverline : kUnderline) * place.font_size;
      path_.move_to(world(x0, y));
      path_.line_to(world(x1, y));
    }
    canvas.path(part(style), path_, Paint::stroke, 0.0);
    canvas.close_group();
    return;
  }
  text_glyphs(t, element, place, characters, canvas);
}

void Painter::text_glyphs(const TextProperties& t, const ElementInfo& element, TextPlacement& place,
                          const std::string& characters, Canvas& canvas) {
  if (!texts_) return canvas.text(element, place, {});
  place.font = t.style_index < style_fonts_.size() ? std::string_view(style_fonts_[t.style_index]) : std::string_view();
  canvas.text(element, place, characters);
}

const Painter::DecodedText& Painter::decoded_text(std::string_view raw) {
  for (const DecodedText& d : decoded_texts_)
    if (d.raw == raw) return d;
  constexpr std::size_t kKept = 8;
  DecodedText& d = decoded_texts_.size() < kKept ? decoded_texts_.emplace_back()
                                                 : decoded_texts_[next_decoded_++ % kKept];
  d.raw.assign(raw);
  d.rules.clear();
  d.characters = expand_special_characters(decode(raw), [this](std::string_view b) { return decode(b); }, &d.rules);
  d.advance = text_advance(d.characters);
  return d;
}

void Painter::paint(const Text& e, const Context& ctx, Sequence&, Canvas& canvas) {
  begin_data(e);
  data_point("insert", e.insert);
  data_value("height", e.height);
  data_value("rotation", degrees(e.rotation));
  end_data();
  text(e, "TEXT", e, e.text, false, ctx, canvas);
}

void Painter::paint(const AttributeDefinition& e, const Context& ctx, Sequence&, Canvas& canvas) {
  // In a block an attribute definition is a template: its inserts show
  // their own attributes instead, except for constant ones (flag 2).
  const bool in_block = ctx.depth > 0;
  if (in_block && !(e.flags & 2)) return;
  begin_data(e);
  data_point("insert", e.insert);
  data_value("height", e.height);
  data_value("rotation", degrees(e.rotation));
  end_data();
  data_text("data-tag", e.tag);
  if (details_ && in_block && (e.flags & 1)) data_ += " data-invisible=\"1\"";
  text(e, "ATTDEF", e, in_block ? std::string_view(e.text) : std::string_view(e.tag),
       in_block && (e.flags & 1), ctx, canvas);
}

void Painter::paint(const Attribute& e, const Context& ctx, Sequence&, Canvas& canvas) {
  begin_data(e);
  data_point("insert", e.insert);
  data_value("height", e.height);
  data_value("rotation", degrees(e.rotation));
  end_data();
  data_text("data-tag", e.tag);
  if (details_ && (e.flags & 1)) data_ += " data-invisible=\"1\"";
  text(e, "ATTRIB", e, e.text, (e.flags & 1) != 0, ctx, canvas);
}

// Inserts and dimensions ------------------------------------------------------

std::size_t Painter::cache_slot(const Block* b) const {
  const std::vector<Block>& blocks = drawing_.blocks();
  if (blocks.empty() || b < blocks.data() || b >= blocks.data() + blocks.size()) return SIZE_MAX;
  return static_cast<std::size_t>(b - blocks.data());
}

void Painter::block(const Block* b, const Affine& m, const Context& inner, Canvas& canvas) {
  if (!b) return;
  if (inner.depth > options_.max_nesting || std::find(open_blocks_.begin(), open_blocks_.end(), b) != open_blocks_.end()) {
    ++inserts_cut_;
    return;
  }
  Context ctx = inner;
  ctx.m = m;
  open_blocks_.push_back(b);
  Sequence seq;
  auto draw = [&](EntityRef entity) {
    if (entity.holds<BlockBegin>() || entity.holds<BlockEnd>()) return true;
    if (block_entities_left_ == 0 || canvas.stopped()) return false;
    --block_entities_left_;
    feed(entity, ctx, seq, canvas);
    return true;
  };
  bool whole = true;
  const std::size_t slot = cache_slot(b);
  if (slot < cached_.size() && cached_[slot].end > 0) {
    const CachedBlock kept = cached_[slot];
    for (std::size_t i = kept.begin; i < kept.end; ++i)
      if (!(whole = draw(kept_entities_[i]))) break;
  } else {
    // Drawn as it is walked, and kept for the next insert while the cache
    // has room; once it has none, each insert walks its block again, so
    // that memory does not grow with the number of blocks. The copies go
    // into one store reserved at the start, never grown, and the index is
    // made once for the whole block table: an allocation made between two
    // walks would sit where the walk's own buffers were freed, and the
    // next walk's would go above it, adding some 16 KB a block to the heap.
    // One block is gathered at a time, so that its copies lie together:
    // an insert inside it is drawn but not kept this time.
    const std::size_t begin = kept_entities_.size();
    bool keep = !gathering_ && slot < cached_.size() && cache_bytes_ < options_.block_cache_bytes;
    if (keep && kept_entities_.capacity() == 0) kept_entities_.reserve(options_.block_cache_bytes / sizeof(Entity) + 1);
    const bool gatherer = keep;
    if (gatherer) gathering_ = true;
    std::size_t bytes = 0;
    Error error;
    for (EntityRef entity : drawing_.block_entities(*b, error)) {
      if (keep) {
        bytes += held_bytes(entity);
        keep = cache_bytes_ + bytes <= options_.block_cache_bytes && kept_entities_.size() < kept_entities_.capacity();
        if (keep) kept_entities_.push_back(kept_copy(entity));
      }
      if (!(whole = draw(entity))) break;
    }
    if (keep && whole && kept_entities_.size() > begin) {
      cache_bytes_ += bytes;
      cached_[slot] = {begin, kept_entities_.size()};
    } else if (kept_entities_.size() > begin) {
      kept_entities_.erase(kept_entities_.begin() + static_cast<std::ptrdiff_t>(begin), kept_entities_.end());
    }
    if (gatherer) gathering_ = false;
  }
  finish_walk(seq, canvas);
  if (!whole) ++inserts_cut_;
  open_blocks_.pop_back();
}

// An insert (or dimension) on a layer that is off still shows what its
// block holds on other layers: only what lies on layer 0 takes the
// insert's layer and goes with it. On a frozen layer the whole insert goes.
Style Painter::group_style(Style style, const Context& ctx) const {
  style.hidden = ctx.frozen || frozen(style.layer);
  return style;
}

Painter::Context Painter::inside(const Style& style, const Context& ctx) const {
  Context inner;
  inner.layer = style.layer;
  inner.color = style.color;
  inner.dash = style.dash;
  inner.depth = ctx.depth + 1;
  inner.frozen = ctx.frozen || frozen(style.layer);
  return inner;
}

void Painter::paint(const Insert& e, const Context& ctx, Sequence& seq, Canvas& canvas) {
  const int columns = std::max<int>(1, e.column_count), rows = std::max<int>(1, e.row_count);
  begin_data(e);
  data_point("insert", e.insert);
  data_point("scale", {e.xscale, e.yscale, e.zscale});
  data_value("rotation", degrees(e.rotation));
  if (columns > 1 || rows > 1) {
    data_value("columns", columns);
    data_value("rows", rows);
    data_value("column_spacing", e.column_spacing);
    data_value("row_spacing", e.row_spacing);
  }
  end_data();
  data_text("data-name", e.name);
  const Style style = resolve(e, ctx);
  canvas.open_group(info("INSERT", group_style(style, ctx)));

  const Block* b = drawing_.block(e.block_index);
  if (!b && !e.name.empty()) b = drawing_.find_block(e.name);
  const Context inner = inside(style, ctx);
  const Vec3 base = b ? b->base_point : Vec3{};
  // Each cell counts against the limit too, so that an array of 65535 x
  // 65535 cells of an empty block ends as soon.
  for (int row = 0; b && row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      if (block_entities_left_ == 0 || canvas.stopped()) {
        ++inserts_cut_;
        row = rows;
        break;
      }
      --block_entities_left_;
      // Block coordinates to world, as the library places each cell.
      block(b, ctx.m * insert_transform(e, base, column, row), inner, canvas);
    }
  if (e.attribs_follow)
    seq.insert_open = true;
  else
    canvas.close_group();
}

void Painter::paint(const Dimension& e, const Context& ctx, Sequence&, Canvas& canvas) {
  begin_data(e);
  data_point("defpoint", e.defpoint);
  data_point("text_midpoint", e.text_midpoint);
  end_data();
  data_text("data-name", e.geometry);
  if (!e.text.empty()) data_text("data-text", e.text);
  const Style style = resolve(e, ctx);
  canvas.open_group(info("DIMENSION", group_style(style, ctx)));
  // The anonymous block holds the dimension's lines, arrows and text in
  // world coordinates.
  const Block* b = drawing_.block(e.block_index);
  if (!b && !e.geometry.empty()) b = drawing_.find_block(e.geometry);
  const Context inner = inside(style, ctx);
  block(b, ctx.m, inner, canvas);
  canvas.close_group();
}

// Polylines -------------------------------------------------------------------

void Painter::paint(const Polyline& e, const Context& ctx, Sequence& seq, Canvas& canvas) {
  begin_data(e);
  data_value("flags", e.flags);
  if (e.default_start_width != 0.0 || e.default_end_width != 0.0) {
    data_value("start_width", e.default_start_width);
    data_value("end_width", e.default_end_width);
  }
  end_data();
  PolylineState& p = seq.polyline;
  p = PolylineState{};
  p.active = true;
  p.style = resolve(e, ctx);
  p.flags = e.flags;
  p.start_width = std::isfinite(e.default_start_width) ? e.default_start_width : 0.0;
  p.end_width = std::isfinite(e.default_end_width) ? e.default_end_width : 0.0;
  p.m_count = e.m_count;
  p.n_count = e.n_count;
  // 3D polylines and meshes hold world coordinates; the others object
  // coordinates at the polyline's elevation.
  const bool three_d = (p.flags & (8 | 16 | 64)) != 0;
  p.to_world = three_d ? ctx.m : in_plane(ctx.m, e.extrusion);
  p.elevation = three_d ? 0.0 : e.elevation;
  canvas.open_group(info("POLYLINE", p.style));
}

void Painter::add_vertex(const Vertex& v, const Context&, PolylineState& p, Canvas& canvas) {
  // Spline frames keep their control points as vertices; the curve is
  // the fitted ones.
  if ((p.flags & 4) && (v.flags & 16)) return;
  if (p.flags & 64) {
    if (v.face_count > 0 || ((v.flags & 128) && !(v.flags & 64))) return face_record(p, v, canvas);
    if (p.positions.size() < (1u << 20)) p.positions.push_back(p.to_world.plan(v.location));
    return;
  }
  if ((p.flags & 16) && p.n_count > 0) return mesh_vertex(p, p.to_world.plan(v.location), canvas);
  const Vec3 at = (p.flags & (8 | 16)) ? v.location : Vec3{v.location.x, v.location.y, p.elevation};
  const bool flat = (p.flags & (8 | 16)) == 0;
  const double w0 = flat ? v.start_width.value_or(p.start_width) : 0.0;
  const double w1 = flat ? v.end_width.value_or(p.end_width) : 0.0;
  const double bulge = flat && std::isfinite(v.bulge) ? v.bulge : 0.0;
  if (p.count > 0) segment(p, p.previous, at, p.previous_bulge, p.previous_start_width, p.previous_end_width, canvas);
  else p.first = at;
  p.previous = at;
  p.previous_bulge = bulge;
  p.previous_start_width = std::isfinite(w0) ? std::fabs(w0) : 0.0;
  p.previous_end_width = std::isfinite(w1) ? std::fabs(w1) : 0.0;
  ++p.count;
}

void Painter::segment(PolylineState& p, Vec3 a, Vec3 b, double bulge, double w0, double w1, Canvas& canvas) {
  const Vec2 pa = p.to_world.plan(a), pb = p.to_world.plan(b);
  if (!sane(pa) || !sane(pb)) {
    flush(p, canvas);
    return;
  }
  // The arc of a bulge: tan(angle / 4), counter-clockwise when positive.
  const double angle = 4 * std::atan(bulge);
  const double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
  const bool curved = std::fabs(bulge) > 1e-12 && chord > 0.0;
  Vec3 center{};
  double radius = 0.0, t0 = 0.0;
  if (curved) {
    const double offset = (chord / 2) / std::tan(angle / 2);
    center = {(a.x + b.x) / 2 - dy / chord * offset, (a.y + b.y) / 2 + dx / chord * offset, a.z};
    radius = std::fabs(chord / 2 / std::sin(angle / 2));
    t0 = std::atan2(a.y - center.y, a.x - center.x);
  }
  const double scale = p.to_world.plan_scale();
  // A tapered segment is a filled outline of its two sides; with filling
  // off (FILLMODE 0) every wide segment is that outline, unfilled.
  if (w0 != w1 || (!fill_ && w0 > 0.0)) {
    flush(p, canvas);
    const int pieces = curved ? std::max(4, static_cast<int>(std::ceil(std::fabs(angle) / (kPi / 16)))) : 1;
    std::vector<Vec2> left, right;
    for (int i = 0; i <= pieces; ++i) {
      const double f = static_cast<double>(i) / pieces, w = (w0 + (w1 - w0) * f) / 2;
      if (curved) {
        const double t = t0 + angle * f, c = std::cos(t), s = std::sin(t);
        left.push_back(p.to_world.plan({center.x + (radius + w) * c, center.y + (radius + w) * s, a.z}));
        right.push_back(p.to_world.plan({center.x + (radius - w) * c, center.y + (radius - w) * s, a.z}));
      } else {
        const double nx = -dy / chord * w, ny = dx / chord * w;
        const double x = a.x + dx * f, y = a.y + dy * f;
        left.push_back(p.to_world.plan({x + nx, y + ny, a.z}));
        right.push_back(p.to_world.plan({x - nx, y - ny, a.z}));
      }
    }
    if (chord == 0.0) return;
    path_.clear();
    path_.move_to(left[0]);
    for (std::size_t i = 1; i < left.size(); ++i) path_.line_to(left[i]);
    for (std::size_t i = right.size(); i-- > 0;) path_.line_to(right[i]);
    path_.close();
    canvas.path(part(p.style), path_, fill_ ? Paint::fill_only : Paint::stroke, 0.0);
    return;
  }
  const double width = w0 * scale;
  if (p.chunk_width != width || p.chunk.empty()) {
    flush(p, canvas);
    p.chunk.move_to(pa);
    p.chunk_width = width;
  }
  if (curved) {
    const Vec2 c = p.to_world.plan(center);
    const Vec2 u = p.to_world.plan_linear({radius, 0, 0});
    Vec2 v = p.to_world.plan_linear({0, radius, 0});
    double from = t0, to = t0 + angle;
    if (angle < 0) {  // clockwise: the same arc with v mirrored, t negated
      v = {-v.x, -v.y};
      from = -t0;
      to = -t0 - angle;
    }
    p.chunk.arc_to(c, u, v, from, to, pb);
  } else {
    p.chunk.line_to(pb);
  }
  if (p.chunk.steps.size() >= kChunkSteps) {
    flush(p, canvas);
    p.chunk.move_to(pb);
  }
}

void Painter::mesh_vertex(PolylineState& p, Vec2 point, Canvas& canvas) {
  // Vertex i of an m x n mesh is row i / n, column i % n; edges join it
  // to its neighbours in the row and in the column.
  const std::uint64_t n = p.n_count, column = p.count % n, row = p.count / n;
  ++p.count;
  if (row >= std::max<std::uint64_t>(1, p.m_count)) return;
  if (!sane(point)) point = {0, 0};
  if (column > 0) {
    p.chunk.move_to(p.row.back());
    p.chunk.line_to(point);
  }
  if (row > 0 && column < p.row_previous.size()) {
    p.chunk.move_to(p.row_previous[column]);
    p.chunk.line_to(point);
  }
  p.row.push_back(point);
  if (column + 1 == n) {
    if ((p.flags & 32) && n > 1) {
      p.chunk.move_to(point);
      p.chunk.line_to(p.row.front());
    }
    if (row == 0) p.row_first = p.row;
    p.row_previous.swap(p.row);
    p.row.clear();
  }
  p.chunk_width = 0.0;
  if (p.chunk.steps.size() >= kChunkSteps) flush(p, canvas);
}

void Painter::face_record(PolylineState& p, const Vertex& v, Canvas& canvas) {
  // A face names up to four of the mesh's vertices, 1-based; a negative
  // number hides the edge that starts there.
  const int count = std::min<int>(v.face_count > 0 ? v.face_count : 4, 4);
  for (int k = 0; k < count; ++k) {
    const int from = v.face[k], to = v.face[(k + 1) % count];
    if (from <= 0 || to == 0) continue;
    const std::size_t i = static_cast<std::size_t>(from) - 1, j = static_cast<std::size_t>(std::abs(to)) - 1;
    if (i >= p.positions.size() || j >= p.positions.size()) continue;
    if (!sane(p.positions[i]) || !sane(p.positions[j])) continue;
    p.chunk.move_to(p.positions[i]);
    p.chunk.line_to(p.positions[j]);
  }
  p.chunk_width = 0.0;
  if (p.chunk.steps.size() >= kChunkSteps) flush(p, canvas);
}

void Painter::flush(PolylineState& p, Canvas& canvas) {
  if (p.chunk.steps.size() > 1) canvas.path(part(p.style), p.chunk, Paint::stroke, std::max(0.0, p.chunk_width));
  p.chunk.clear();
  p.chunk_width = -1;
}

void Painter::finish_polyline(PolylineState& p, Canvas& canvas) {
  if ((p.flags & 16) && p.n_count > 0) {
    if ((p.flags & 1) && p.row_first.size() == p.row_previous.size() && p.count / p.n_count > 1)
      for (std::size_t i = 0; i < p.row_first.size(); ++i) {
        p.chunk.move_to(p.row_previous[i]);
        p.chunk.line_to(p.row_first[i]);
      }
  } else if (!(p.flags & 64) && (p.flags & 1) && p.count > 1) {
    segment(p, p.previous, p.first, p.previous_bulge, p.previous_start_width, p.previous_end_width, canvas);
  }
  flush(p, canvas);
  canvas.close_group();
  p = PolylineState{};
}

}  // namespace karvel::picture

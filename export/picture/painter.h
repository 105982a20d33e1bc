#pragma once
// Draws a drawing's model space in plan view onto a canvas: each entity
// turned into paths, ellipses and texts in world coordinates, inserts and
// dimensions drawn from their block definitions, colours, linetypes and
// layers resolved.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "export/picture/canvas.h"
#include "export/picture/dash_pattern.h"
#include <karvel/drawing.h>
#include <karvel/sequences.h>
#include "export/picture/picture_options.h"
#include "export/picture/plan_transform.h"

namespace karvel::picture {

class Painter {
 public:
  Painter(const Drawing& drawing, const PictureOptions& options);

  // Sets what depends on the picture's size (its larger side in drawing
  // units): the mark of a point, the finest linetype drawn dashed.
  void set_picture_size(double size);
  // Which space paint() draws: model space (the default) or paper space.
  void set_paper_space(bool paper) { paper_ = paper; }
  // Walks the entity section onto `canvas`: the entities of the space
  // set, or with `paper` given, model space onto `canvas` and paper
  // space onto `paper` in the one walk (both canvases of one kind). The
  // error says why the walk stopped early; its kind is none when it
  // reached the end.
  Error paint(Canvas& canvas, Canvas* paper = nullptr);

  // One entity of model space, as paint() draws it; a polyline's vertices
  // and an insert's attributes are fed in turn, then finish_entities().
  void paint_entity(EntityRef entity, Canvas& canvas);
  void finish_entities(Canvas& canvas);

  // Whether the last walk drew a figure whose size follows the picture's
  // (a point's, a shape's without a size of its own) or a thickness seen
  // from the side (whether it shows at all depends on that size): what
  // it drew at one picture size need not be what it draws at another.
  bool sized_by_picture() const { return sized_by_picture_; }

  const std::vector<DashArray>& dashes() const { return dashes_; }
  // The layer table's layers in table order, names in UTF-8.
  const std::vector<LayerLook>& layers() const { return layers_; }
  // Inserts not drawn whole: a block that inserts itself, nesting too
  // deep, or the limit of block entities reached.
  std::uint64_t inserts_cut() const { return inserts_cut_; }
  // Viewports of paper space whose view of model space is not drawn (its
  // frame alone is): a perspective view, a view the viewport's data does
  // not hold whole, or past the most views a picture draws.
  std::uint64_t views_left_out() const { return views_left_out_; }
  // What the copies of block definitions kept for their next insert hold,
  // in bytes as they are counted against the options' bound.
  std::size_t block_cache_bytes() const { return cache_bytes_; }
  std::string decode(std::string_view bytes) const;

 private:
  struct Context {
    Affine m;                          // block coordinates to world
    const LayerLook* layer = nullptr;  // what layer 0 becomes; none in model space
    Rgb color;                         // what "by block" becomes
    int dash = -1;
    int depth = 0;
    // Inside an insert on a frozen layer: all of it hidden, whatever
    // layer each part lies on.
    bool frozen = false;
  };
  struct PolylineState {
    bool active = false;
    Style style;
    std::uint8_t flags = 0;
    double start_width = 0, end_width = 0;
    std::uint16_t m_count = 0, n_count = 0;
    Affine to_world;  // object (2D) or world (3D kinds) coordinates to the picture
    double elevation = 0;
    std::uint64_t count = 0;
    Vec3 first, previous;
    double previous_bulge = 0, previous_start_width = 0, previous_end_width = 0;
    Path chunk;
    double chunk_width = -1;  // the stroke width of the chunk; -1 no chunk started
    std::vector<Vec2> row_first, row_previous, row;  // meshes
    std::vector<Vec2> positions;                      // polyface meshes
  };
  struct Sequence {
    SequenceTracker tracker;
    PolylineState polyline;
    bool insert_open = false;  // an insert whose attributes follow
  };

  void feed(EntityRef entity, const Context& ctx, Sequence& seq, Canvas& canvas);
  // Ends the open polyline or insert.
  void finish(Sequence& seq, Canvas& canvas);
  // At the end of a walk.
  void finish_walk(Sequence& seq, Canvas& canvas);

  void paint(const Line& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Line3D& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Point& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Circle& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Arc& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Shape& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Text& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const AttributeDefinition& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Attribute& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Trace& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Solid& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Face3D& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Insert& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Dimension& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Polyline& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  void paint(const Viewport& e, const Context& ctx, Sequence& seq, Canvas& canvas);
  // Block begins and ends, sequence ends, stray vertices and records
  // without fields draw nothing.
  template <class T>
  void paint(const T&, const Context&, Sequence&, Canvas&) {}

  void line(const EntityCommon& c, const char* type, Vec3 start, Vec3 end, const Context& ctx, Canvas& canvas);
  void quadrilateral(const EntityCommon& c, const char* type, const Vec3 (&v)[4], const Context& ctx,
                     Canvas& canvas);
  void text(const EntityCommon& c, const char* type, const TextProperties& t, std::string_view raw,
            bool invisible, const Context& ctx, Canvas& canvas);
  // A text's characters decoded, with its lines (%%u, %%o) and its
  // advance in the pictures' font: the last few are kept, as drawings
  // repeat their texts (attribute values, labels) again and again.
  struct DecodedText {
    std::string raw;
    std::string characters;
    std::vector<TextRule> rules;
    double advance = 0.0;
  };
  const DecodedText& decoded_text(std::string_view raw);
  // The glyphs of a text placed (its font's name added where the canvas
  // wants the characters).
  void text_glyphs(const TextProperties& t, const ElementInfo& element, TextPlacement& place,
                   const std::string& characters, Canvas& canvas);
  void block(const Block* block, const Affine& m, const Context& inner, Canvas& canvas);
  // Model space drawn through a viewport's view, in a walk of its own.
  void walk_view(const ModelView& view, Canvas& canvas);
  // Whether what lies on the layer is frozen: in the drawing, or in the
  // viewport whose view is drawn.
  bool frozen(const LayerLook* layer) const;
  // The block's entry in the block table; SIZE_MAX for one outside it.
  std::size_t cache_slot(const Block* block) const;

  void add_vertex(const Vertex& v, const Context& ctx, PolylineState& p, Canvas& canvas);
  void segment(PolylineState& p, Vec3 a, Vec3 b, double bulge, double w0, double w1, Canvas& canvas);
  void mesh_vertex(PolylineState& p, Vec2 point, Canvas& canvas);
  void face_record(PolylineState& p, const Vertex& v, Canvas& canvas);
  void flush(PolylineState& p, Canvas& canvas);
  void finish_polyline(PolylineState& p, Canvas& canvas);

  Style resolve(const EntityCommon& c, const Context& ctx);
  // The look of an insert's group, and the context of what it holds.
  Style group_style(Style style, const Context& ctx) const;
  Context inside(const Style& style, const Context& ctx) const;
  const LayerLook* layer_of(const EntityCommon& c);
  int dash_of(std::string_view linetype_name) const;
  ElementInfo info(const char* type, const Style& style) const { return {type, style, data_}; }
  // A part of the entity whose group is open: no type, no data.
  static ElementInfo part(const Style& style) { return {nullptr, style, {}}; }
  // data- attributes of the element (only for a canvas that wants them).
  void begin_data(const EntityCommon& c);
  void data_point(const char* label, const Vec3& p);
  void data_value(const char* label, double v);
  void data_text(const char* attribute, std::string_view raw);
  void end_data();
  bool sane(Vec2 p) const;
  // Where a thickness along `direction` (through `m`) moves a point in
  // plan; zero when it points straight up or there is none.
  Vec2 rise(const Affine& m, const Vec3& direction, double thickness);

  const Drawing& drawing_;
  const PictureOptions& options_;
  std::vector<LayerLook> layers_;
  std::map<std::string, LayerLook, std::less<>> other_layers_;  // named by no table entry
  const LayerLook* layer_zero_ = nullptr;
  std::map<std::string, int, std::less<>> linetype_index_;
  std::vector<DashArray> dashes_;
  double mark_ = 1.0;        // half a dot's mark
  bool sized_by_picture_ = false;
  double point_size_ = 1.0;  // a point's figure across (PDMODE, PDSIZE)
  bool fill_ = true;  // solids, traces and wide polylines filled (FILLMODE)
  Context model_;
  Sequence model_sequence_, paper_sequence_;
  bool paper_ = false;  // the space of the entity being drawn
  std::vector<const Block*> open_blocks_;
  // Block definitions kept after their first insert: the entities of
  // block table entry i at kept_entities_[cached_[i].begin, .end), all
  // within options_.block_cache_bytes.
  struct CachedBlock {
    std::size_t begin = 0, end = 0;  // end 0: not kept
  };
  std::vector<CachedBlock> cached_;
  std::vector<Entity> kept_entities_;
  std::size_t cache_bytes_ = 0;
  bool gathering_ = false;  // a block is being walked into the cache
  std::uint64_t block_entities_left_ = 0;
  std::uint64_t inserts_cut_ = 0;
  std::uint64_t views_left_out_ = 0;
  int views_walked_ = 0;  // in this paint()
  bool in_view_ = false;  // model space is being drawn through a viewport
  std::vector<const LayerLook*> view_frozen_;
  bool details_ = false;
  bool texts_ = false;
  int walks_ = 0;  // paint() calls so far: the first measures
  std::string data_;
  Path path_;
  std::vector<DecodedText> decoded_texts_;
  std::size_t next_decoded_ = 0;      // the one to replace next
  std::vector<std::string> style_fonts_;  // each style's font file, decoded
};

}  // namespace karvel::picture

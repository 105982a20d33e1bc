#pragma once
// Entities as typed values: one struct per kind, each with the properties
// that every entity has (EntityCommon), gathered in the variant Entity. A
// walk fills one object of each kind in place, record by record, and
// yields an EntityRef to it; every field is set anew for each record, so
// nothing of one record shows in another. Copying the entity (into an
// Entity, or the struct of its kind) keeps it.
//
// Names (layer, linetype, style, block) are views into the drawing's
// tables. Every entity of a walk, and every copy of one, shares those
// tables with the Drawing: they stay valid after the Drawing is gone.
//
// Units: lengths, coordinates, widths, heights and thicknesses in drawing
// units, angles in radians, as stored.
//
// Coordinate systems (<karvel/transform.h> turns one into the other):
// circles, arcs, texts, attribute definitions, attributes, shapes, traces,
// solids, inserts, 2D polylines with their vertices, and a dimension's
// text_midpoint and insert lie in the object coordinate system (OCS) of
// their extrusion; lines, points, 3D lines, 3D faces, 3D polylines, meshes,
// polyface meshes and a dimension's defpoints in world coordinates (WCS).
// Inside a block definition both are the block's own coordinates, which an
// insert places. A thickness extrudes along the extrusion.
//
// Which z holds the elevation: every point's z is its z in its system.
// Where a record stores no z, the library puts the entity's elevation
// there (lines, points, circles, arcs, texts, shapes, the four corners of
// traces and solids, inserts, attribute definitions, attributes,
// polylines, vertices, block begins, a dimension's points before AC1006),
// so nothing needs adding; `elevation` keeps the stored value. 3D lines
// and 3D faces before AC1006 carry their own z, 0 for a corner that stores
// none, never the elevation; from AC1006 on lines, points, 3D lines and 3D
// faces store a z for every point or are flat at 0. A 2D polyline's
// vertices lie at the polyline's elevation (a vertex's own z is that of its
// record, 0 unless it stores one). A viewport's center stores its own z (0
// in every drawing seen).
#include "karvel/version.h"  // and the C++20 check
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "karvel/geometry.h"

namespace karvel {

// The record's type code, as stored.
enum class EntityType : std::uint8_t {
  line = 1,
  point = 2,
  circle = 3,
  shape = 4,
  text = 7,
  arc = 8,
  trace = 9,
  solid = 11,
  block_begin = 12,
  block_end = 13,
  insert = 14,
  attribute_definition = 15,
  attribute = 16,
  sequence_end = 17,
  polyline = 19,
  vertex = 20,
  line3d = 21,
  face3d = 22,
  dimension = 23,
  viewport = 24,
};

// "LINE", "POINT", "CIRCLE", "SHAPE", "TEXT", "ARC", "TRACE", "SOLID",
// "BLOCK", "ENDBLK", "INSERT", "ATTDEF", "ATTRIB", "SEQEND", "POLYLINE",
// "VERTEX", "3DLINE", "3DFACE", "DIMENSION", "VIEWPORT"; for any other code
// "UNKNOWN".
const char* entity_type_name(std::uint8_t type_code);

// Colours as DXF numbers them.
inline constexpr std::int16_t kColorByBlock = 0;
inline constexpr std::int16_t kColorByLayer = 256;

// Where a record was met.
enum class EntityPlace : std::uint8_t { entities, extra_entities, block };

// One item of extended data (DXF group codes 1000 to 1071).
struct XDataItem {
  std::int16_t code = 0;  // 1000, 1001, 1002, 1003, 1004, 1005, 1010..1013, 1040..1042, 1070, 1071
  // 1000 the string; 1001 the application name and 1003 the layer name
  // where the tables name them; 1002 "{" or "}"; 1004 the bytes; 1005 the
  // handle in hexadecimal.
  std::string text;
  std::uint16_t index = 0;  // 1001 and 1003: the table index as stored
  Vec3 point;               // 1010..1013
  double real = 0.0;        // 1040..1042
  std::int32_t integer = 0;  // 1070 (16 bits), 1071
};

namespace detail {
// The tables that names come from, shared with the drawing (defined in the
// library).
struct EntityNames;
struct XDataAccess;
}  // namespace detail

// The extended data of an entity: its items as the record stores them,
// each decoded when it is read. Iterating gives each item in turn;
// size() and operator[] walk the items from the first. A copy owns the
// bytes of its items.
class XData {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XDataItem;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = XDataItem;

    iterator() = default;
    XDataItem operator*() const;
    iterator& operator++();
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

   private:
    friend class XData;
    iterator(const XData* data, std::size_t at) : data_(data), at_(at) {}
    const XData* data_ = nullptr;
    std::size_t at_ = 0;
  };

  XData() = default;
  XData(const XData& other);
  XData& operator=(const XData& other);
  XData(XData&& other) noexcept;
  XData& operator=(XData&& other) noexcept;
  ~XData();

  bool empty() const { return length_ == 0; }
  std::size_t size() const;  // the number of items
  // Drops the items (and the bytes a copy owns).
  void clear() {
    bytes_ = nullptr;
    length_ = 0;
    owned_.reset();
  }
  XDataItem operator[](std::size_t index) const;
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, length_); }
  // The items as stored: each code byte and its value.
  std::span<const std::uint8_t> bytes() const { return {bytes_, length_}; }

 private:
  // The library's walk points the data at items that lie in its buffers
  // while the entity is current.
  friend struct detail::XDataAccess;

  // The bytes of the item at `at` and the item there.
  std::size_t item_size(std::size_t at) const;
  XDataItem item_at(std::size_t at) const;

  const std::uint8_t* bytes_ = nullptr;
  std::size_t length_ = 0;
  std::unique_ptr<std::uint8_t[]> owned_;  // a copy's own bytes
  std::shared_ptr<const detail::EntityNames> names_;
};

struct EntityCommon {
  std::uint8_t type_code = 0;  // as stored, bit 7 (deleted) cleared
  std::int64_t offset = 0;     // where the record starts in the file
  std::uint32_t size = 0;      // the bytes it frames from there: 1 for a one-byte record
  // The bytes of the body behind the fields its type decodes: 0 in a
  // sound record, 2 where the CRC of a drawing with check values ends it;
  // negative when the fields run past the body.
  std::int32_t bytes_over = 0;
  // The jump records the walk followed to reach this record from the one
  // before it: where the first of them lies and the bytes they frame
  // together; -1 and 0 when this record follows the one before directly.
  // With `offset` and `size` they tell whether every byte of a section
  // was walked.
  std::int64_t jump_offset = -1;
  std::uint32_t jump_bytes = 0;
  EntityPlace place = EntityPlace::entities;
  bool deleted = false;        // bit 7 of the type byte: erased, kept in the file
  std::uint8_t record_flags = 0;  // the record's flags byte, as stored
  std::uint16_t options = 0;   // the record's option bits, as stored
  std::uint16_t layer_index = 0;
  std::string_view layer;     // the layer's name; empty when the index names no layer
  std::int16_t color = kColorByLayer;  // kColorByLayer, kColorByBlock or 1..255
  std::uint16_t linetype_index = 256;  // as stored; 256 when the record has none
  std::string_view linetype;          // "BYLAYER", "BYBLOCK" or the linetype's name
  double elevation = 0.0;
  double thickness = 0.0;
  Vec3 extrusion{0.0, 0.0, 1.0};  // the normal of the object's plane
  std::optional<std::uint64_t> handle;  // where the record has one
  bool paperspace = false;  // AC1009: the entity lies in paper space (bit 0 of the extra word)
  // A record whose body ends before its fields (bytes_over < 0, or the
  // file ends inside it) reads the bytes it lacks as zeros: a bit for each
  // field it did not hold whole, in the order field_names() lists them;
  // held() asks by name. 0 for every whole record.
  std::uint32_t missing_fields = 0;
  // Extended data; it also keeps the drawing's tables, which the names
  // above and below view, alive.
  XData xdata;
};

struct Line : EntityCommon {
  Vec3 start, end;
};
// A line with the z of each end (type 21); DXF writes it as LINE.
struct Line3D : EntityCommon {
  Vec3 start, end;
};
struct Point : EntityCommon {
  Vec3 location;
  double angle = 0.0;  // the x axis of the point's display, radians
};
struct Circle : EntityCommon {
  Vec3 center;
  double radius = 0.0;
};
struct Arc : EntityCommon {
  Vec3 center;
  double radius = 0.0;
  double start_angle = 0.0, end_angle = 0.0;  // radians, counter-clockwise
};
// One shape of a shape file.
struct Shape : EntityCommon {
  Vec3 insert;
  double size = 0.0;
  std::uint8_t shape_number = 0;  // the shape's number in its shape file
  std::uint8_t style_index = 0;   // the style table entry of the shape file
  std::string_view style;         // its name
  double rotation = 0.0;
  std::optional<double> xscale, oblique;  // AC1006 and later, where stored (oblique in radians)
};

// Where a text lies against its insertion and alignment points (DXF 72).
enum class HorizontalAlignment : std::uint8_t { left = 0, center = 1, right = 2, aligned = 3, middle = 4, fit = 5 };
// AC1009 (DXF 73; 74 for attributes).
enum class VerticalAlignment : std::uint8_t { baseline = 0, bottom = 1, middle = 2, top = 3 };

// What texts, attribute definitions and attributes share.
struct TextProperties {
  Vec3 insert;
  double height = 0.0;
  double rotation = 0.0;
  double width = 1.0;  // the width factor
  double oblique = 0.0;
  std::uint8_t style_index = 0;
  std::string_view style;          // the style's name
  std::uint8_t text_generation_flag = 0;  // 2 backwards, 4 upside down
  std::uint8_t halign = 0;         // 0 left, 1 center, 2 right, 3 aligned, 4 middle, 5 fit
  std::uint8_t valign = 0;         // AC1009: 0 baseline, 1 bottom, 2 middle, 3 top
  std::optional<Vec2> align_point;  // where the record stores one

  // halign and valign as enumerations: a stored value past the last one
  // gives left and baseline.
  HorizontalAlignment horizontal_alignment() const {
    return halign <= 5 ? static_cast<HorizontalAlignment>(halign) : HorizontalAlignment::left;
  }
  VerticalAlignment vertical_alignment() const {
    return valign <= 3 ? static_cast<VerticalAlignment>(valign) : VerticalAlignment::baseline;
  }
  bool backwards() const { return (text_generation_flag & 2) != 0; }    // mirrored in x
  bool upside_down() const { return (text_generation_flag & 4) != 0; }  // mirrored in y
};

// The attribute flags of attribute definitions and attributes (DXF 70).
struct AttributeFlags {
  std::uint8_t bits = 0;
  bool invisible() const { return (bits & 1) != 0; }
  bool constant() const { return (bits & 2) != 0; }
  bool verify() const { return (bits & 4) != 0; }
  bool preset() const { return (bits & 8) != 0; }
};

struct Text : EntityCommon, TextProperties {
  std::string text;
};
struct AttributeDefinition : EntityCommon, TextProperties {
  std::string text;  // the default value
  std::string prompt;
  std::string tag;
  std::uint8_t flags = 0;  // 1 invisible, 2 constant, 4 verify, 8 preset
  AttributeFlags attribute_flag_set() const { return {flags}; }
};
struct Attribute : EntityCommon, TextProperties {
  std::string text;  // the value
  std::string tag;
  std::uint8_t flags = 0;
  std::uint8_t field_length = 0;  // where stored
  AttributeFlags attribute_flag_set() const { return {flags}; }
};

struct Trace : EntityCommon {
  Vec3 vtx0, vtx1, vtx2, vtx3;  // in the stored order; z is the elevation
};
struct Solid : EntityCommon {
  Vec3 vtx0, vtx1, vtx2, vtx3;
};
struct Face3D : EntityCommon {
  Vec3 vtx0, vtx1, vtx2, vtx3;
  std::uint16_t invisible = 0;  // bit k: edge k is not drawn
  bool edge_visible(int k) const { return (invisible & (1u << k)) == 0; }  // edge k from vtx k to vtx k+1
};

struct BlockBegin : EntityCommon {
  Vec3 base_point;
  std::string xref_path;  // AC1009: the file of an external reference
  std::string name;       // AC1009: the block's name, as the block table has it
};
struct BlockEnd : EntityCommon {};

struct Insert : EntityCommon {
  std::uint16_t block_index = 0;
  std::string_view name;  // the block's name; empty when the index names none
  Vec3 insert;
  double xscale = 1.0, yscale = 1.0, zscale = 1.0;
  double rotation = 0.0;
  std::uint16_t column_count = 1, row_count = 1;
  double column_spacing = 0.0, row_spacing = 0.0;
  bool attribs_follow = false;  // attributes and a sequence end follow the insert
};

// What a polyline is, from its flags.
enum class PolylineKind : std::uint8_t {
  polyline2d,     // in its object coordinate system, at the elevation; may have widths and bulges
  polyline3d,     // flag 8: vertices in world coordinates
  mesh,           // flag 16: an m by n mesh of vertices in world coordinates
  polyface_mesh,  // flag 64: vertices in world coordinates, then face records
};

struct Polyline : EntityCommon {
  std::uint8_t flags = 0;  // 1 closed, 2 curve fit, 4 spline fit, 8 3D polyline, 16 mesh, 32 closed in n, 64 face mesh
  double default_start_width = 0.0, default_end_width = 0.0;  // of vertices that store none
  std::uint16_t m_count = 0, n_count = 0, m_smooth_density = 0, n_smooth_density = 0, smooth_type = 0;
  bool closed() const { return (flags & 1) != 0; }  // in m, for a mesh
  bool closed_in_n() const { return (flags & 32) != 0; }
  bool curve_fit() const { return (flags & 2) != 0; }
  bool spline_fit() const { return (flags & 4) != 0; }
  PolylineKind kind() const {
    if (flags & 64) return PolylineKind::polyface_mesh;
    if (flags & 16) return PolylineKind::mesh;
    if (flags & 8) return PolylineKind::polyline3d;
    return PolylineKind::polyline2d;
  }
};

// What a vertex is, from its flags.
enum class VertexKind : std::uint8_t {
  polyline2d,      // of a 2D polyline, in its object coordinate system
  polyline3d,      // flag 32
  mesh,            // flag 64
  polyface_point,  // flags 128 and 64: a position of a polyface mesh
  polyface_face,   // flag 128 alone: a face record, whose `face` names positions
};
struct Vertex : EntityCommon {
  Vec3 location;
  std::optional<double> start_width, end_width;  // where the vertex stores them
  double bulge = 0.0;  // tan(a/4) of the arc to the next vertex, 0 straight
  std::uint8_t flags = 0;
  double tangent = 0.0;  // radians
  // AC1009 face records: the vertices (1-based, negative for an invisible
  // edge) of a polyface mesh face; `face_count` of them are stored.
  std::int16_t face[4] = {};
  std::uint8_t face_count = 0;
  bool curve_fit_extra() const { return (flags & 1) != 0; }  // made by curve fitting
  bool has_tangent() const { return (flags & 2) != 0; }
  bool spline_vertex() const { return (flags & 8) != 0; }    // made by spline fitting
  bool spline_frame() const { return (flags & 16) != 0; }    // a control point of the spline
  VertexKind kind() const {
    if (flags & 128) return (flags & 64) ? VertexKind::polyface_point : VertexKind::polyface_face;
    if (flags & 64) return VertexKind::mesh;
    if (flags & 32) return VertexKind::polyline3d;
    return VertexKind::polyline2d;
  }
};
struct SequenceEnd : EntityCommon {};

struct Dimension : EntityCommon {
  std::uint16_t block_index = 0;
  std::string_view geometry;  // the name of the anonymous block that draws the dimension
  Vec3 defpoint;          // the definition point (DXF 10)
  Vec3 text_midpoint;     // the middle of the text (DXF 11)
  std::optional<Vec3> insert;  // DXF 12, where stored
  std::uint8_t dimtype = 0;
  std::string text;            // the text as typed; empty: the measurement
  std::optional<Vec3> defpoint2, defpoint3, defpoint4, defpoint5;  // DXF 13, 14, 15, 16
  std::optional<double> leader_length;  // DXF 40
  std::optional<double> angle;          // DXF 50, radians
  std::optional<double> horizontal_direction;   // DXF 51, AC1006 and later
  std::optional<double> oblique_angle, text_rotation;  // DXF 52 and 53, AC1009
  std::optional<std::int16_t> dimstyle_index;  // AC1009
};

// A viewport entity of paper space (AC1009).
struct Viewport : EntityCommon {
  Vec3 center;
  double width = 0.0, height = 0.0;
  std::uint16_t id = 0;
};

// A record of a kind that carries no fields (a one-byte record), or of a
// kind that the drawing's version does not define.
struct OtherRecord : EntityCommon {};

using Entity = std::variant<Line, Point, Circle, Shape, Text, Arc, Trace, Solid, BlockBegin, BlockEnd, Insert,
                            AttributeDefinition, Attribute, SequenceEnd, Polyline, Vertex, Line3D, Face3D,
                            Dimension, Viewport, OtherRecord>;

// The properties that every kind has.
const EntityCommon& common(const Entity& entity);
EntityCommon& common(Entity& entity);
// entity_type_name of the entity's type code.
const char* type_name(const Entity& entity);

// The alternative of Entity that a kind is.
template <class Kind, std::size_t I = 0>
constexpr std::size_t entity_index() {
  static_assert(I < std::variant_size_v<Entity>, "not a kind of Entity");
  if constexpr (std::is_same_v<Kind, std::variant_alternative_t<I, Entity>>) return I;
  else return entity_index<Kind, I + 1>();
}

// What a walk yields: the entity it holds for the record it stands at,
// by its kind, valid until the walk moves on. Convert it to an Entity (or
// copy the struct of its kind) to keep it.
class EntityRef {
 public:
  EntityRef(std::size_t index, const EntityCommon& entity) : index_(index), entity_(&entity) {}
  // The entity an Entity holds, valid as long as it.
  EntityRef(const Entity& entity)  // NOLINT: an Entity where a reference is wanted
      : index_(entity.index()), entity_(&karvel::common(entity)) {}

  // As Entity::index(): which kind it is.
  std::size_t index() const { return index_; }
  const EntityCommon& common() const { return *entity_; }
  template <class Kind>
  bool holds() const {
    return index_ == entity_index<Kind>();
  }
  template <class Kind>
  const Kind* get_if() const {
    return holds<Kind>() ? static_cast<const Kind*>(entity_) : nullptr;
  }
  // The entity as the struct of its kind; throws std::bad_variant_access,
  // as std::get does, for another kind.
  template <class Kind>
  const Kind& get() const {
    if (!holds<Kind>()) throw std::bad_variant_access();
    return *static_cast<const Kind*>(entity_);
  }
  // Calls f with the entity as the struct of its kind, as std::visit does
  // with an Entity.
  template <class F>
  decltype(auto) visit(F&& f) const {
    // A case for each kind, which the compiler makes one jump through a
    // table, where a chain of tests costs a test for each kind before.
    static_assert(std::variant_size_v<Entity> == 21, "a case for each kind of Entity");
    switch (index_) {
      case 0: return as<0>(f);
      case 1: return as<1>(f);
      case 2: return as<2>(f);
      case 3: return as<3>(f);
      case 4: return as<4>(f);
      case 5: return as<5>(f);
      case 6: return as<6>(f);
      case 7: return as<7>(f);
      case 8: return as<8>(f);
      case 9: return as<9>(f);
      case 10: return as<10>(f);
      case 11: return as<11>(f);
      case 12: return as<12>(f);
      case 13: return as<13>(f);
      case 14: return as<14>(f);
      case 15: return as<15>(f);
      case 16: return as<16>(f);
      case 17: return as<17>(f);
      case 18: return as<18>(f);
      case 19: return as<19>(f);
      default: return as<20>(f);
    }
  }
  // A copy that owns what it holds.
  Entity copy() const;
  operator Entity() const { return copy(); }  // NOLINT: a copy where an Entity is wanted

 private:
  template <std::size_t I, class F>
  decltype(auto) as(F& f) const {
    return f(*static_cast<const std::variant_alternative_t<I, Entity>*>(entity_));
  }

  std::size_t index_;
  const EntityCommon* entity_;
};

inline const EntityCommon& common(EntityRef entity) { return entity.common(); }
const char* type_name(EntityRef entity);

// The fields of the entity's kind that its record's body holds, as its
// struct names them, in the order of the bits of missing_fields: the
// common ones ("color", "linetype_index", "elevation", "thickness",
// "handle", "paperspace", "extrusion"), then the kind's own in the order
// the record stores them ("start", "end" for a line). A name that comes
// from a table (layer, linetype, style, block) is not listed: its index
// is.
std::vector<std::string_view> field_names(EntityRef entity);
// False where the entity's record did not hold the field `name` (as
// field_names gives it) whole, which then reads as zero or its default;
// true for every field of a whole record, and for a name its kind lacks.
bool held(EntityRef entity, std::string_view name);

}  // namespace karvel

// An EntityRef and an Entity meet in an EntityRef, so that a walk's
// iterator, which yields the one and has the other as its value type, is a
// std::input_iterator.
template <template <class> class TQual, template <class> class UQual>
struct std::basic_common_reference<karvel::EntityRef, karvel::Entity, TQual, UQual> {
  using type = karvel::EntityRef;
};
template <template <class> class TQual, template <class> class UQual>
struct std::basic_common_reference<karvel::Entity, karvel::EntityRef, TQual, UQual> {
  using type = karvel::EntityRef;
};

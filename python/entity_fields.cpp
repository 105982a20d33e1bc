/*
 * Builds the constant tables that turn a record's members into Python attributes. An entry pairs a
 * name with a plain function pointer as getter and with the Python type to show in documentation.
 * The getter receives the record and its drawing, whose code page decodes texts and whose cache
 * supplies table names. The makers in Make choose the conversion at compile time from the member's
 * type, and joined() puts a shared table ahead of a kind's own entries. Callers reach the tables
 * through common_fields() and KindFields<Kind>::fields(), as spans over storage that lasts for the
 * whole program.
 */
#include "python/entity_fields.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "batch/number_text.h"

namespace karvel::python {

namespace {

// Lets value() and type_of() recognise an optional at compile time, whatever it holds.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The two point overloads are not templates, so they win over the template below for a point;
// without them a Vec2 would run into its static_assert.
py::object value(const Vec2& p) { return py::make_tuple(p.x, p.y); }
py::object value(const Vec3& p) { return py::make_tuple(p.x, p.y, p.z); }
template <class T>
py::object value(const T& v) {
  // Tested first so that the later branches see bare types only.
  if constexpr (IsOptional<T>::value) {
    // A present value goes through value() again: an optional<Vec3> ends in the tuple overload, an
    // optional<int> in the integer branch.
    return v ? value(*v) : py::none();
  } else if constexpr (std::is_same_v<T, bool>) {
    // Must come before the integral test, because is_integral_v<bool> is true and a flag would
    // otherwise reach Python as an int.
    return py::bool_(v);
  } else if constexpr (std::is_integral_v<T>) {
    return py::int_(v);
  } else {
    // Stops the build for a member of any other type, such as a string, which has to use
    // Make::text or Make::name so that its bytes are decoded.
    static_assert(std::is_floating_point_v<T>);
    return py::float_(v);
  }
}

// The Python type of what value() makes of a T.
template <class T>
constexpr const char* type_of() {
  // These branches have to follow those of value(). Nothing compares the label with the object
  // actually returned, so a change to one must be made in the other as well.
  if constexpr (std::is_same_v<T, Vec2>) {
    return "tuple[float, float]";
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return "tuple[float, float, float]";
  } else if constexpr (IsOptional<T>::value) {
    if constexpr (std::is_same_v<T, std::optional<Vec2>>) return "Optional[tuple[float, float]]";
    if constexpr (std::is_same_v<T, std::optional<Vec3>>) return "Optional[tuple[float, float, float]]";
    if constexpr (std::is_floating_point_v<typename T::value_type>) return "Optional[float]";
    // An optional that matched nothing above is labelled an integer, so an optional of a new type
    // needs its own test before this line.
    return "Optional[int]";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_integral_v<T>) {
    return "int";
  } else {
    // Needs no check here: plain() also instantiates value() for the same member, and its
    // static_assert rejects what is not floating-point.
    return "float";
  }
}

// Access through a const Kind& yields a const reference; the qualifiers are stripped so that the
// is_same_v tests in type_of() can match.
template <auto M, class Kind>
using MemberType = std::remove_cvref_t<decltype(std::declval<const Kind&>().*M)>;

// Converts on each read and leaves the record in radians: a stored 1.5708 comes out as about 90.
py::object angle_value(double radians) { return py::float_(batch::degrees(radians)); }
// A missing angle stays None instead of turning into 0 degrees.
py::object angle_value(const std::optional<double>& radians) {
  return radians ? angle_value(*radians) : py::none();
}

// write_hex returns the end of what it wrote, so the length is a subtraction and the buffer needs
// no terminating NUL.
py::object hex_text(std::uint64_t number) {
  char text[batch::kNumberTextSize];
  return py::str(text, static_cast<std::size_t>(batch::write_hex(text, number) - text));
}

// The makers of table entries, one per way a member becomes a value.
template <class Kind>
struct Make {
  using Get = py::object (*)(const Kind&, DrawingState&);

  // Numbers, flags, points and optional ones, as they are.
  template <auto M>
  static constexpr Field<Kind> plain(const char* name) {
    // The member is a template argument, not a captured variable, so the lambda captures nothing
    // and converts to the function pointer in Field. That is what allows the tables to be
    // constexpr.
    return {name, [](const Kind& e, DrawingState&) { return value(e.*M); }, type_of<MemberType<M, Kind>>()};
  }
  // Radians as degrees (the radians as stored are the field of the
  // name with "_rad").
  template <auto M>
  static constexpr Field<Kind> angle(const char* name) {
    // Shares type_of() with plain(), since changing the unit keeps float as float and
    // Optional[float] as Optional[float].
    return {name, [](const Kind& e, DrawingState&) { return angle_value(e.*M); }, type_of<MemberType<M, Kind>>()};
  }
  // A text of the record, always a str.
  template <auto M>
  static constexpr Field<Kind> text(const char* name) {
    // The return type is spelled out because text() returns a py::str, and a lambda returning that
    // would not convert to a Get pointer. An empty text gives an empty str, not None.
    return {name, [](const Kind& e, DrawingState& d) -> py::object { return d.text(e.*M); }, "str"};
  }
  // A name from the tables; None when the index names none.
  template <auto M>
  static constexpr Field<Kind> name(const char* name) {
    // Goes through the drawing's name cache, so entities on the same layer share one str object.
    return {name, [](const Kind& e, DrawingState& d) { return d.name(e.*M); }, "Optional[str]"};
  }
  // For members that need a getter of their own. The type label is written by hand here and has to
  // be kept in step with what the getter returns.
  static constexpr Field<Kind> other(const char* name, Get get, const char* type) { return {name, get, type}; }
};

// Gives one dict per item, in stored order, with "code" and "value" and for two codes also
// "index". An entity without extended data gives an empty list, not None.
py::object xdata_items(const EntityCommon& c, DrawingState& d) {
  py::list items;
  for (const XDataItem& item : c.xdata) {
    py::dict entry;
    entry["code"] = item.code;
    // The code decides which member of the item is read: point, real, integer or text.
    switch (item.code) {
      case 1010:
      case 1011:
      case 1012:
      case 1013:
        entry["value"] = value(item.point);
        break;
      case 1040:
      case 1041:
      case 1042:
        entry["value"] = item.real;
        break;
      case 1070:
      case 1071:
        entry["value"] = item.integer;
        break;
      case 1004:  // binary: bytes, which the JSON writes in hexadecimal
        // Passed on as raw bytes, because decoding binary data through a code page would change
        // it.
        entry["value"] = py::bytes(item.text);
        break;
      default:
        // Any code not listed above is treated as text, so a new numeric code needs its own case.
        entry["value"] = d.text(item.text);
    }
    // Both codes take the default case above, so the index comes in addition to their decoded
    // text.
    if (item.code == 1001 || item.code == 1003) entry["index"] = item.index;
    items.append(entry);
  }
  return items;
}

using C = Make<EntityCommon>;
// The order here is the order of the first keys in as_dict(). The names are more than labels:
// value_of() hands them to json_member_held() to ask whether the record held the field. "type"
// uses the name cache, so a long walk does not create a new str for each entity.
constexpr Field<EntityCommon> kCommon[] = {
    C::other(
        "type", [](const EntityCommon& c, DrawingState& d) { return d.name(entity_type_name(c.type_code)); }, "str"),
    C::plain<&EntityCommon::offset>("offset"),
    C::name<&EntityCommon::layer>("layer"),
    C::plain<&EntityCommon::color>("color"),
    C::name<&EntityCommon::linetype>("linetype"),
    C::plain<&EntityCommon::thickness>("thickness"),
    C::plain<&EntityCommon::elevation>("elevation"),
    C::plain<&EntityCommon::extrusion>("extrusion"),
    C::plain<&EntityCommon::paperspace>("paperspace"),
    C::other("handle",
             [](const EntityCommon& c, DrawingState&) { return c.handle ? hex_text(*c.handle) : py::none(); },
             "Optional[str]"),
    C::other("xdata", xdata_items, "list[dict[str, Any]]"),
    // Not in the JSON, which leaves deleted records out: the flat walk
    // yields them.
    C::plain<&EntityCommon::deleted>("deleted"),
};

// What texts, attribute definitions and attributes share.
template <class Kind>
constexpr Field<Kind> kTextFields[] = {
    Make<Kind>::template plain<&Kind::insert>("insert"),
    Make<Kind>::template plain<&Kind::height>("height"),
    Make<Kind>::template angle<&Kind::rotation>("rotation"),
    Make<Kind>::template plain<&Kind::rotation>("rotation_rad"),
    Make<Kind>::template plain<&Kind::width>("width"),
    Make<Kind>::template angle<&Kind::oblique>("oblique"),
    Make<Kind>::template plain<&Kind::oblique>("oblique_rad"),
    Make<Kind>::template name<&Kind::style>("style"),
    Make<Kind>::template plain<&Kind::style_index>("style_index"),
    Make<Kind>::template plain<&Kind::text_generation_flag>("text_generation_flag"),
    Make<Kind>::template plain<&Kind::halign>("halign"),
    Make<Kind>::template plain<&Kind::valign>("valign"),
    Make<Kind>::template plain<&Kind::align_point>("align_point"),
};

// The corner fields shared by Trace, Solid and Face3D. As a variable template it gives each kind
// its own table, with getters typed for that kind.
template <class Kind>
constexpr Field<Kind> kCorners[] = {
    Make<Kind>::template plain<&Kind::vtx0>("vtx0"),
    Make<Kind>::template plain<&Kind::vtx1>("vtx1"),
    Make<Kind>::template plain<&Kind::vtx2>("vtx2"),
    Make<Kind>::template plain<&Kind::vtx3>("vtx3"),
};

// A table and the shared tables it follows, as one list.
template <class Kind, std::size_t... N>
constexpr auto joined(const Field<Kind> (&... parts)[N]) {
  // The size is the sum of the parts' lengths, so the copies below fill every slot and no entry
  // with a null name remains. For Text that is 13 shared fields plus 1 of its own, 14 in all.
  std::array<Field<Kind>, (N + ...)> all{};
  // The write position: the fold runs the parts from left to right and moves it on by each part's
  // length, which keeps the argument order in the result.
  std::size_t i = 0;
  ((std::copy(std::begin(parts), std::end(parts), all.begin() + static_cast<std::ptrdiff_t>(i)), i += N), ...);
  return all;
}

}  // namespace

// The span views the constant array above and copies nothing, so callers may keep it.
std::span<const Field<EntityCommon>> common_fields() { return kCommon; }

// Each kind's own fields, in the order of the JSON.
#define KARVEL_FIELDS(Kind)                          \
  template <>                                       \
  const char* KindFields<Kind>::class_name() {      \
    return #Kind;                                   \
  }                                                 \
  template <>                                       \
  std::span<const Field<Kind>> KindFields<Kind>::fields()

// The macro has already defined class_name() to return "Line"; the braces here are the body of
// fields(). The other kinds below work the same way.
KARVEL_FIELDS(Line) {
  using M = Make<Line>;
  // Static because the returned span only points at the table; an automatic array would be gone
  // when the caller reads it.
  static constexpr Field<Line> kFields[] = {M::plain<&Line::start>("start"), M::plain<&Line::end>("end")};
  return kFields;
}
KARVEL_FIELDS(Line3D) {
  using M = Make<Line3D>;
  static constexpr Field<Line3D> kFields[] = {M::plain<&Line3D::start>("start"), M::plain<&Line3D::end>("end")};
  return kFields;
}
KARVEL_FIELDS(Point) {
  using M = Make<Point>;
  // One stored angle makes two entries: a record holding 3.14159 shows about 180 under "angle" and
  // 3.14159 under "angle_rad".
  static constexpr Field<Point> kFields[] = {M::plain<&Point::location>("location"),
                                             M::angle<&Point::angle>("angle"),
                                             M::plain<&Point::angle>("angle_rad")};
  return kFields;
}
KARVEL_FIELDS(Circle) {
  using M = Make<Circle>;
  static constexpr Field<Circle> kFields[] = {M::plain<&Circle::center>("center"),
                                              M::plain<&Circle::radius>("radius")};
  return kFields;
}
KARVEL_FIELDS(Arc) {
  using M = Make<Arc>;
  static constexpr Field<Arc> kFields[] = {
      M::plain<&Arc::center>("center"),
      M::plain<&Arc::radius>("radius"),
      M::angle<&Arc::start_angle>("start_angle"),
      M::plain<&Arc::start_angle>("start_angle_rad"),
      M::angle<&Arc::end_angle>("end_angle"),
      M::plain<&Arc::end_angle>("end_angle_rad"),
  };
  return kFields;
}
KARVEL_FIELDS(Shape) {
  using M = Make<Shape>;
  // The style appears twice: as a name, None when empty, and as the index stored in the record,
  // which stays readable when no name was found.
  static constexpr Field<Shape> kFields[] = {
      M::plain<&Shape::insert>("insert"),
      M::plain<&Shape::size>("size"),
      M::plain<&Shape::shape_number>("shape_number"),
      M::name<&Shape::style>("style"),
      M::plain<&Shape::style_index>("style_index"),
      M::angle<&Shape::rotation>("rotation"),
      M::plain<&Shape::rotation>("rotation_rad"),
      M::plain<&Shape::xscale>("xscale"),
      M::angle<&Shape::oblique>("oblique"),
      M::plain<&Shape::oblique>("oblique_rad"),
  };
  return kFields;
}
KARVEL_FIELDS(Text) {
  using M = Make<Text>;
  static constexpr Field<Text> kOwn[] = {M::text<&Text::text>("text")};
  // The kind is given explicitly and the lengths are deduced. The shared fields come first, so
  // "text" follows "align_point" in the result.
  static constexpr auto kFields = joined<Text>(kTextFields<Text>, kOwn);
  return kFields;
}
KARVEL_FIELDS(AttributeDefinition) {
  using M = Make<AttributeDefinition>;
  static constexpr Field<AttributeDefinition> kOwn[] = {
      M::text<&AttributeDefinition::text>("text"),
      M::text<&AttributeDefinition::prompt>("prompt"),
      M::text<&AttributeDefinition::tag>("tag"),
      M::plain<&AttributeDefinition::flags>("flags"),
  };
  // Here 13 shared fields and 4 of its own make a table of 17.
  static constexpr auto kFields = joined<AttributeDefinition>(kTextFields<AttributeDefinition>, kOwn);
  return kFields;
}
KARVEL_FIELDS(Attribute) {
  using M = Make<Attribute>;
  static constexpr Field<Attribute> kOwn[] = {
      M::text<&Attribute::text>("text"),
      M::text<&Attribute::tag>("tag"),
      M::plain<&Attribute::flags>("flags"),
      M::plain<&Attribute::field_length>("field_length"),
  };
  static constexpr auto kFields = joined<Attribute>(kTextFields<Attribute>, kOwn);
  return kFields;
}
// Has nothing beyond the corners, so the shared table is returned directly, without joined().
KARVEL_FIELDS(Trace) { return kCorners<Trace>; }
KARVEL_FIELDS(Solid) { return kCorners<Solid>; }
KARVEL_FIELDS(Face3D) {
  using M = Make<Face3D>;
  static constexpr Field<Face3D> kOwn[] = {M::plain<&Face3D::invisible>("invisible")};
  // Four corners plus the one field above make five entries.
  static constexpr auto kFields = joined<Face3D>(kCorners<Face3D>, kOwn);
  return kFields;
}
KARVEL_FIELDS(BlockBegin) {
  using M = Make<BlockBegin>;
  // The block's name is read as a text, so an empty one is an empty str; Insert reads its name
  // through the cache and gives None instead.
  static constexpr Field<BlockBegin> kFields[] = {
      M::text<&BlockBegin::name>("name"),
      M::plain<&BlockBegin::base_point>("base_point"),
      M::text<&BlockBegin::xref_path>("xref_path"),
  };
  return kFields;
}
// An empty span: these objects have the common attributes only.
KARVEL_FIELDS(BlockEnd) { return {}; }
KARVEL_FIELDS(Insert) {
  using M = Make<Insert>;
  // The attributes that belong to an insert are not a table entry, because they are separate
  // records; register_kind() adds the property for them.
  static constexpr Field<Insert> kFields[] = {
      M::name<&Insert::name>("name"),
      M::plain<&Insert::block_index>("block_index"),
      M::plain<&Insert::insert>("insert"),
      M::plain<&Insert::xscale>("xscale"),
      M::plain<&Insert::yscale>("yscale"),
      M::plain<&Insert::zscale>("zscale"),
      M::angle<&Insert::rotation>("rotation"),
      M::plain<&Insert::rotation>("rotation_rad"),
      M::plain<&Insert::column_count>("column_count"),
      M::plain<&Insert::row_count>("row_count"),
      M::plain<&Insert::column_spacing>("column_spacing"),
      M::plain<&Insert::row_spacing>("row_spacing"),
      M::plain<&Insert::attribs_follow>("attribs_follow"),
  };
  return kFields;
}
KARVEL_FIELDS(Polyline) {
  using M = Make<Polyline>;
  // As with Insert, the child records are missing here: register_kind() adds the vertices as a
  // property of their own.
  static constexpr Field<Polyline> kFields[] = {
      M::plain<&Polyline::flags>("flags"),
      M::plain<&Polyline::default_start_width>("default_start_width"),
      M::plain<&Polyline::default_end_width>("default_end_width"),
      M::plain<&Polyline::m_count>("m_count"),
      M::plain<&Polyline::n_count>("n_count"),
      M::plain<&Polyline::m_smooth_density>("m_smooth_density"),
      M::plain<&Polyline::n_smooth_density>("n_smooth_density"),
      M::plain<&Polyline::smooth_type>("smooth_type"),
  };
  return kFields;
}
KARVEL_FIELDS(Vertex) {
  using M = Make<Vertex>;
  static constexpr Field<Vertex> kFields[] = {
      M::plain<&Vertex::location>("location"),
      M::plain<&Vertex::start_width>("start_width"),
      M::plain<&Vertex::end_width>("end_width"),
      M::plain<&Vertex::bulge>("bulge"),
      M::plain<&Vertex::flags>("flags"),
      M::angle<&Vertex::tangent>("tangent"),
      M::plain<&Vertex::tangent>("tangent_rad"),
      M::other("face",
               [](const Vertex& v, DrawingState&) -> py::object {
                 // A vertex without face indices gives None, not an empty tuple, which matches the
                 // Optional in the label below.
                 if (v.face_count == 0) return py::none();
                 py::list face;
                 // Stops at four entries whatever the count says: a count of 3 reads three, a
                 // count of 6 still reads four.
                 for (int i = 0; i < v.face_count && i < 4; ++i) face.append(v.face[i]);
                 // Collected in a list because the length is known only at run time, then made a
                 // tuple like the points.
                 return py::tuple(face);
               },
               "Optional[tuple[int, ...]]"),
  };
  return kFields;
}
KARVEL_FIELDS(SequenceEnd) { return {}; }
KARVEL_FIELDS(Dimension) {
  using M = Make<Dimension>;
  // One table serves every dimension, so its attributes are the same whatever "dimtype" says. A
  // field that a record did not hold reads as None.
  static constexpr Field<Dimension> kFields[] = {
      M::name<&Dimension::geometry>("geometry"),
      M::plain<&Dimension::block_index>("block_index"),
      M::plain<&Dimension::defpoint>("defpoint"),
      M::plain<&Dimension::text_midpoint>("text_midpoint"),
      M::plain<&Dimension::insert>("insert"),
      M::plain<&Dimension::dimtype>("dimtype"),
      M::text<&Dimension::text>("text"),
      M::plain<&Dimension::defpoint2>("defpoint2"),
      M::plain<&Dimension::defpoint3>("defpoint3"),
      M::plain<&Dimension::defpoint4>("defpoint4"),
      M::plain<&Dimension::defpoint5>("defpoint5"),
      M::plain<&Dimension::leader_length>("leader_length"),
      M::angle<&Dimension::angle>("angle"),
      M::plain<&Dimension::angle>("angle_rad"),
      M::angle<&Dimension::horizontal_direction>("horizontal_direction"),
      M::plain<&Dimension::horizontal_direction>("horizontal_direction_rad"),
      M::angle<&Dimension::oblique_angle>("oblique_angle"),
      M::plain<&Dimension::oblique_angle>("oblique_angle_rad"),
      M::angle<&Dimension::text_rotation>("text_rotation"),
      M::plain<&Dimension::text_rotation>("text_rotation_rad"),
      M::plain<&Dimension::dimstyle_index>("dimstyle_index"),
  };
  return kFields;
}
KARVEL_FIELDS(Viewport) {
  using M = Make<Viewport>;
  static constexpr Field<Viewport> kFields[] = {
      M::plain<&Viewport::center>("center"),
      M::plain<&Viewport::width>("width"),
      M::plain<&Viewport::height>("height"),
      M::plain<&Viewport::id>("id"),
  };
  return kFields;
}
// A record of this kind shows what the common table offers and nothing more.
KARVEL_FIELDS(OtherRecord) { return {}; }

}  // namespace karvel::python

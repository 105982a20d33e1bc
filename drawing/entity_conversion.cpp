/*
 * Turns the raw entity record held by a reader into a typed Entity value, and single extended data
 * records into XDataItem values. Conversion first checks whether the drawing version defines the
 * record type, then switches on the type number, has the output hold the matching kind with its
 * common properties filled, and copies over the fields of that kind. Indexes into the drawing's
 * tables are kept and also resolved to names. The output entity and the extended data vector are
 * meant to be passed in again for the next record, so a field that a record may lack has to be
 * reset before it is conditionally set.
 */
#include "drawing/entity_conversion.h"

#include <cstring>
#include <string>

#include "reader/reader.h"
#include "drawing/field_values.h"

namespace karvel {
namespace {

// The second argument is a mask, not a bit position: 64 tests the bit worth 64, and a mask of
// several bits would succeed if one of them is set.
bool option(std::uint16_t options, unsigned bit) { return (options & bit) != 0; }

constexpr std::string_view kByLayer = "BYLAYER";
constexpr std::string_view kByBlock = "BYBLOCK";

// The view borrows the characters of the table entry, so it must not outlive the table or a change
// to it.
template <class Record>
std::string_view name_at(const std::vector<Record>& table, std::size_t index) {
  // An index past the end gives an empty name instead of an error. A negative index turns into a
  // huge size_t on the call and ends up here too.
  return index < table.size() ? std::string_view(table[index].name) : std::string_view();
}

// Linetype numbers of by layer and by block: a record without the field
// is by layer; AC1009 stores 16-bit numbers, older versions 8-bit ones.
std::string_view linetype_of(const Drawing::Impl& d, std::uint16_t index) {
  // The table is tried first, so the special numbers below count only when no table entry has that
  // index. With ten linetypes, 255 is by layer before AC1009, but from AC1009 on it matches
  // nothing and gives an empty name.
  if (index < d.linetypes.size()) return d.linetypes[index].name;
  if (index == 256) return kByLayer;
  const bool wide = d.version_index >= VER_AC1009;
  if (index == (wide ? 32767 : 255)) return kByLayer;
  if (index == (wide ? 32766 : 254)) return kByBlock;
  return {};
}

// Sets the properties shared by all kinds. It may run on an entity still holding the record
// before, so each optional property is either reset or given its default here.
void fill_common(const Reader& reader, const Drawing::Impl& d, EntityPlace place, EntityCommon& c) {
  const EntityRecord& e = reader.entity;
  const DrawingSlot& slot = reader.slot();
  c.type_code = e.type;
  c.deleted = e.deleted;
  c.place = place;
  c.flags = e.flags;
  c.options = e.options;
  c.layer_index = e.layer_index;
  c.layer = name_at(d.layers, e.layer_index);
  // Zero is by layer and a negative number is by block, whatever its size; positive numbers pass
  // through unchanged.
  c.color = e.color == 0 ? kColorByLayer : e.color < 0 ? kColorByBlock : e.color;
  c.linetype_index = e.linetype_index;
  c.linetype = linetype_of(d, e.linetype_index);
  c.elevation = e.elevation;
  c.thickness = e.thickness;
  c.handle.reset();
  // A record without an extrusion gets the positive Z axis, which also overwrites one left from
  // the record before.
  c.extrusion = e.extrusion_set ? v3(e.extrusion) : Vec3{0.0, 0.0, 1.0};
  // All three conditions are needed: a drawing of AC1009 or later, the bit in the extra flags, and
  // the extra word flag set by the reader.
  c.paperspace = slot.version_index >= VER_AC1009 && (e.extra_flags & 0x04) && e.extra_word_flag;
  // AC1006 drawings yield handles too, except while the slot is walking blocks. In other cases the
  // handle stays empty even if flag 0x20 is set.
  const bool handles = slot.version_index >= VER_AC1009 || (slot.version_index == VER_AC1006 && !slot.block_walk);
  if (handles && (e.flags & 0x20)) {
    std::uint64_t h = 0;
    // The most significant byte comes first: trailing bytes 01 and 2C after zeros give 0x12C,
    // which is 300.
    for (std::uint8_t byte : e.handle) h = (h << 8) | byte;
    c.handle = h;
  }
}

// first_bit is the mask of the lowest option bit in the group of text options, which sits one bit
// higher for attributes than for plain text. Only the alignment point depends on an option here;
// the other values are copied as the record holds them.
void fill_text_properties(const Drawing::Impl& d, const EntityRecord& e, unsigned first_bit, TextProperties& t) {
  t.insert = v3(e.point1);
  t.height = e.height;
  t.rotation = e.rotation;
  t.width_factor = e.width_factor;
  t.oblique = e.oblique;
  t.style_index = e.style_index;
  t.style = name_at(d.styles, e.style_index);
  t.generation = e.generation;
  t.halign = e.horizontal_alignment;
  t.valign = e.vertical_alignment;
  t.align_point.reset();
  // With first_bit 1 this tests 64, with first_bit 2 it tests 128.
  if (option(e.options, 64 * first_bit)) t.align_point = v2(e.alignment_point);
}

// The entity of kind Kind in `out`, its common properties filled. An
// entity of the same kind as the one before is filled in place, keeping
// the buffers of its strings and extended data: every field is set anew
// by the conversion below (fields that a record may leave out are reset
// there), so nothing of the record before stays. A dimension, with its
// many optional fields, is made afresh.
template <class Kind>
Kind& make(const Reader& reader, const Drawing::Impl& d, EntityPlace place, std::vector<XDataItem>& xdata,
           Entity& out) {
  Kind* k = std::get_if<Kind>(&out);
  // emplace destroys the entity held before, so references into it are no longer valid after this
  // line.
  if (k == nullptr || std::is_same_v<Kind, Dimension>) k = &out.emplace<Kind>();
  fill_common(reader, d, place, *k);
  // The items move without copying, and the caller's vector receives what the entity held: the
  // items of the record before when it was filled in place. The caller therefore has to clear the
  // vector before collecting the next items.
  k->xdata.swap(xdata);
  return *k;
}

// The kinds the version decodes; types 21 to 23 in AC1002 drawings and 24
// before AC1009 are framed but carry no fields the version defines.
bool decoded_for(std::uint8_t type, std::int16_t version) {
  // Type numbers unknown to the switch also pass this check; they end in its default branch.
  if (type >= 21 && type <= 23) return version > VER_AC1002;
  if (type == 24) return version >= VER_AC1009;
  return true;
}

}  // namespace

void convert_entity(const Reader& reader, const Drawing::Impl& d, EntityPlace place, std::vector<XDataItem>& xdata,
                    Entity& out) {
  const EntityRecord& e = reader.entity;
  const std::int16_t version = reader.slot().version_index;
  if (!decoded_for(e.type, version)) {
    // The record still yields an entity with its type code, common properties and extended data,
    // so none is dropped from the output.
    make<OtherRecord>(reader, d, place, xdata, out);
    return;
  }
  switch (e.type) {
    case 1: {
      Line& k = make<Line>(reader, d, place, xdata, out);
      k.start = v3(e.point1);
      k.end = v3(e.point2);
      return;
    }
    case 2: {
      Point& k = make<Point>(reader, d, place, xdata, out);
      k.location = v3(e.point1);
      k.angle = e.rotation;
      return;
    }
    case 3: {
      Circle& k = make<Circle>(reader, d, place, xdata, out);
      k.center = v3(e.point1);
      k.radius = e.radius;
      return;
    }
    case 4: {
      Shape& k = make<Shape>(reader, d, place, xdata, out);
      k.insert = v3(e.point1);
      k.size = e.size;
      // Only the low eight bits are kept, so a stored byte of -1 becomes shape number 255.
      k.shape_number = static_cast<std::uint8_t>(e.byte1);
      k.style_index = e.byte2;
      k.style = name_at(d.styles, e.byte2);
      k.rotation = e.rotation;
      // Both are reset first because a shape filled in place could otherwise show the scale or
      // angle of the shape before it.
      k.xscale.reset();
      k.oblique.reset();
      if (version >= VER_AC1006 && option(e.options, 4)) k.xscale = e.shape_xscale;
      if (version >= VER_AC1006 && option(e.options, 8)) k.oblique = e.shape_oblique;
      return;
    }
    case 7: {
      Text& k = make<Text>(reader, d, place, xdata, out);
      fill_text_properties(d, e, 1, k);
      assign_text(k.text, e.text);
      return;
    }
    case 8: {
      Arc& k = make<Arc>(reader, d, place, xdata, out);
      k.center = v3(e.point1);
      k.radius = e.radius;
      k.start_angle = e.start_angle;
      k.end_angle = e.end_angle;
      return;
    }
    case 9:
    case 11: {
      // A generic lambda serves both kinds, which are separate types with the same corner members.
      auto corners = [&](auto& k) {
        // The record stores one elevation for all four corners.
        k.vtx0 = v3(e.point1);
        k.vtx1 = {e.point2.x, e.point2.y, e.point1.z};
        k.vtx2 = {e.point3.x, e.point3.y, e.point1.z};
        k.vtx3 = {e.point4.x, e.point4.y, e.point1.z};
      };
      if (e.type == 9)
        corners(make<Trace>(reader, d, place, xdata, out));
      else
        corners(make<Solid>(reader, d, place, xdata, out));
      return;
    }
    case 12: {
      BlockBegin& k = make<BlockBegin>(reader, d, place, xdata, out);
      k.base_point = v3(e.base_point);
      assign_text(k.xref_path, e.xref_path);
      assign_text(k.name, e.block_extra_string);
      return;
    }
    case 13: make<BlockEnd>(reader, d, place, xdata, out); return;
    case 14: {
      Insert& k = make<Insert>(reader, d, place, xdata, out);
      k.block_index = e.block_index;
      // The name is empty when the index lies outside the block table, while block_index keeps the
      // number as stored.
      k.name = name_at(d.blocks, e.block_index);
      k.insert = v3(e.point1);
      k.xscale = e.x_scale;
      k.yscale = e.y_scale;
      k.zscale = e.z_scale;
      k.rotation = e.rotation;
      k.column_count = e.column_count;
      k.row_count = e.row_count;
      k.column_spacing = e.column_spacing;
      k.row_spacing = e.row_spacing;
      k.attributes_follow = e.sequence_follows;
      return;
    }
    case 15: {
      AttributeDefinition& k = make<AttributeDefinition>(reader, d, place, xdata, out);
      // The option bits of attribute definitions and attributes start at 2, so their alignment
      // point hangs on bit 128. The tag and the flags of both types come from the same shared
      // record fields.
      fill_text_properties(d, e, 2, k);
      assign_text(k.default_value, e.t15_string1);
      assign_text(k.prompt, e.t15_string2);
      assign_text(k.tag, e.shared_string);
      k.attribute_flags = e.shared_byte;
      return;
    }
    case 16: {
      Attribute& k = make<Attribute>(reader, d, place, xdata, out);
      fill_text_properties(d, e, 2, k);
      assign_text(k.value, e.t16_string);
      assign_text(k.tag, e.shared_string);
      k.attribute_flags = e.shared_byte;
      k.field_length = e.t16_byte;
      return;
    }
    case 17: make<SequenceEnd>(reader, d, place, xdata, out); return;
    case 19: {
      Polyline& k = make<Polyline>(reader, d, place, xdata, out);
      k.polyline_flags = e.polyline_flags;
      k.start_width = e.start_width;
      k.end_width = e.end_width;
      k.m_count = e.m_count;
      k.n_count = e.n_count;
      k.m_density = e.m_density;
      k.n_density = e.n_density;
      k.smooth_type = e.surface_type;
      return;
    }
    case 20: {
      Vertex& k = make<Vertex>(reader, d, place, xdata, out);
      k.location = v3(e.point1);
      // The widths and face data are cleared before the conditional assignments, since an in-place
      // vertex may follow one that had them.
      k.start_width.reset();
      k.end_width.reset();
      k.face_count = 0;
      for (std::int16_t& f : k.face) f = 0;
      if (e.has_start_width) k.start_width = e.start_width;
      if (e.has_end_width) k.end_width = e.end_width;
      k.bulge = e.bulge;
      k.vertex_flags = e.vertex_flags;
      k.tangent = e.tangent;
      // Face records (AC1009, option 0x4000) name their vertices instead
      // of a location, each under its own option bit.
      if (version >= VER_AC1009 && option(e.options, 0x4000)) {
        k.face_count = static_cast<std::uint8_t>(e.index_count);
        for (unsigned i = 0; i < 4; ++i)
          if (option(e.options, 32u << i)) k.face[i] = static_cast<std::int16_t>(e.vertex_index[i]);
      }
      return;
    }
    case 21: {
      Line3D& k = make<Line3D>(reader, d, place, xdata, out);
      k.start = v3(e.point1);
      k.end = v3(e.point2);
      return;
    }
    case 22: {
      Face3D& k = make<Face3D>(reader, d, place, xdata, out);
      k.vtx0 = v3(e.point1);
      k.vtx1 = v3(e.point2);
      k.vtx2 = v3(e.point3);
      k.vtx3 = v3(e.point4);
      k.invisible_edges = e.edge_flags;
      return;
    }
    case 23: {
      Dimension& k = make<Dimension>(reader, d, place, xdata, out);
      // No optional field is reset in this case because make always builds a new Dimension;
      // filling one in place would need resets for all of them. For example, options 521 (512 + 8
      // + 1) give insert, defpoint2 and, from AC1009 on, oblique_angle.
      const std::uint16_t o = e.options;
      const bool from_ac1006 = version >= VER_AC1006;
      k.block_index = e.t23_word;
      k.name = name_at(d.blocks, e.t23_word);
      k.defpoint = v3(e.t23_point_a);
      k.text_midpoint = v3(e.t23_point_b, e.elevation);
      if (option(o, 1)) k.insert = v3(e.t23_point_c, e.elevation);
      k.dimtype = e.t23_kind;
      assign_text(k.text, e.t23_text);
      if (option(o, 8)) k.defpoint2 = v3(e.t23_point_d);
      if (option(o, 16)) k.defpoint3 = v3(e.t23_point_e);
      if (option(o, 32)) k.defpoint4 = v3(e.t23_point_f);
      // The Z coordinate is taken from the record only from AC1006 on; for older drawings it is
      // set to 0.
      if (option(o, 64)) k.defpoint5 = Vec3{e.t23_point_g.x, e.t23_point_g.y, from_ac1006 ? e.t23_point_g.z : 0.0};
      if (option(o, 128)) k.leader_length = e.t23_double_h;
      if (option(o, 256)) k.angle = e.t23_double_i;
      // Which of the three angles is which rests on the order DXF gives
      // them: the one AC1006 drawings have already is the direction.
      if (version >= VER_AC1009 && option(o, 512)) k.oblique_angle = e.t23_double_j;
      if (version >= VER_AC1009 && option(o, 1024)) k.text_rotation = e.t23_double_k;
      if (from_ac1006 && option(o, 8192)) k.horizontal_direction = e.t23_double_l;
      if (version >= VER_AC1009 && option(o, 32768)) k.dimstyle_index = e.t23_last_word;
      return;
    }
    case 24: {
      Viewport& k = make<Viewport>(reader, d, place, xdata, out);
      k.center = v3(e.t24_point);
      k.width = e.t24_double1;
      k.height = e.t24_double2;
      k.id = e.t24_word;
      return;
    }
    default: make<OtherRecord>(reader, d, place, xdata, out); return;
  }
}

// Builds one item from the extended data fields of the record. Only the members belonging to its
// group code are set, and an unlisted code gives an item with nothing but the code. Codes that
// share a member, such as 1040 to 1042 with real, are told apart by item.code.
XDataItem convert_xdata_item(const Reader& reader, const Drawing::Impl& d) {
  const EntityRecord& e = reader.entity;
  XDataItem item;
  item.code = e.xdata_code;
  switch (e.xdata_code) {
    case 1000: item.text = text(e.xdata_string); break;
    case 1001:
      item.index = e.xdata_1001;
      // An index outside the table is still kept in item.index, with the text left empty.
      if (item.index < d.application_names.size()) item.text = d.application_names[item.index];
      break;
    // Anything other than an opening brace becomes a closing one.
    case 1002: item.text.assign(1, e.xdata_control == '{' ? '{' : '}'); break;
    case 1003:
      item.index = e.xdata_1003;
      item.text = std::string(name_at(d.layers, e.xdata_1003));
      break;
    // The length is passed explicitly, so zero bytes inside the binary data are kept.
    case 1004: item.text.assign(reinterpret_cast<const char*>(e.xdata_bytes), e.xdata_bytes_length); break;
    case 1005: {
      static const char kHex[] = "0123456789ABCDEF";
      bool leading = true;
      // Writes the handle as uppercase hexadecimal, high half of each byte first, skipping zeros
      // until the first other digit. Bytes 00 01 2C give "12C", and 10 00 gives "1000" because
      // later zeros count.
      for (std::uint8_t b : e.xdata_handle) {
        for (int shift = 4; shift >= 0; shift -= 4) {
          const int digit = (b >> shift) & 0xF;
          if (leading && digit == 0) continue;
          leading = false;
          item.text.push_back(kHex[digit]);
        }
      }
      // A handle of zeros has had every digit skipped, so it is written as a single 0.
      if (item.text.empty()) item.text.push_back('0');
      break;
    }
    case 1010: item.point = v3(e.xdata_point_1010); break;
    case 1011: item.point = v3(e.xdata_point_1011); break;
    case 1012: item.point = v3(e.xdata_point_1012); break;
    case 1013: item.point = v3(e.xdata_point_1013); break;
    case 1040: item.real = e.xdata_real_1040; break;
    case 1041: item.real = e.xdata_real_1041; break;
    case 1042: item.real = e.xdata_real_1042; break;
    case 1070: item.integer = e.xdata_int_1070; break;
    case 1071: item.integer = e.xdata_long_1071; break;
    default: break;
  }
  return item;
}

}  // namespace karvel

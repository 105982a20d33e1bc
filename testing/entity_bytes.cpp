/*
 * Encodes entity records, jump records and extended-data items. The setters of EntityBytes only
 * store values, and bytes() puts the parts in record order, so optional parts may be set in any
 * order; the type's own fields and the extended-data items keep the order of the calls. The xdata_
 * functions make the items that xdata() takes, and the ready-made records further down are built
 * with the same class and turn into Bytes on return.
 */
#include "testing/entity_bytes.h"

namespace karvel::testing {

EntityBytes& EntityBytes::deleted(bool on) {
  deleted_ = on;
  return *this;
}
// Bits can only be added; no setter clears one again.
EntityBytes& EntityBytes::flags(std::uint8_t bits) {
  flags_ |= bits;
  return *this;
}
EntityBytes& EntityBytes::layer(std::uint16_t index) {
  layer_ = index;
  return *this;
}
EntityBytes& EntityBytes::options(std::uint16_t bits) {
  options_ = bits;
  return *this;
}
EntityBytes& EntityBytes::extra_flags(std::uint8_t bits) {
  // Even a call with 0 gives the optional a value, so bytes() then writes the extra flags byte and
  // sets 0x40.
  extra_flags_ = static_cast<std::uint8_t>(extra_flags_.value_or(0) | bits);
  return *this;
}
EntityBytes& EntityBytes::xdata(const Bytes& item) {
  has_xdata_ = true;
  extra_flags(0x02);
  xdata_.insert(xdata_.end(), item.begin(), item.end());
  return *this;
}
// Works without any xdata() call too: the record then announces extended data and stores this
// count with no items behind it.
EntityBytes& EntityBytes::xdata_count(std::uint16_t count) {
  has_xdata_ = true;
  extra_flags(0x02);
  xdata_count_ = count;
  return *this;
}
EntityBytes& EntityBytes::stored_length(std::uint16_t length) {
  stored_length_ = length;
  return *this;
}

EntityBytes& EntityBytes::color(std::uint8_t c) {
  color_ = c;
  return *this;
}
EntityBytes& EntityBytes::linetype(std::uint16_t index) {
  linetype_ = index;
  return *this;
}
EntityBytes& EntityBytes::elevation(double z) {
  elevation_ = z;
  return *this;
}
EntityBytes& EntityBytes::thickness(double t) {
  thickness_ = t;
  return *this;
}
EntityBytes& EntityBytes::handle(const Bytes& bytes) {
  return handle(static_cast<std::int8_t>(bytes.size()), bytes);
}
// The length byte is stored as given, even if it disagrees with the number of bytes, so a record
// can hold a false or negative handle length.
EntityBytes& EntityBytes::handle(std::int8_t length_byte, const Bytes& bytes) {
  Bytes h;
  h.reserve(1 + bytes.size());
  h.push_back(static_cast<std::uint8_t>(length_byte));
  h.insert(h.end(), bytes.begin(), bytes.end());
  handle_ = h;
  return *this;
}
EntityBytes& EntityBytes::extra_word(std::uint16_t word) {
  extra_word_ = word;
  extra_flags(0x04);
  return *this;
}

EntityBytes& EntityBytes::u8(std::uint8_t v) {
  put_u8(fields_, v);
  return *this;
}
EntityBytes& EntityBytes::u16(std::uint16_t v) {
  put_u16(fields_, v);
  return *this;
}
EntityBytes& EntityBytes::u32(std::uint32_t v) {
  put_u32(fields_, v);
  return *this;
}
EntityBytes& EntityBytes::f64(double v) {
  put_f64(fields_, v);
  return *this;
}
EntityBytes& EntityBytes::xy(double x, double y) { return f64(x).f64(y); }
EntityBytes& EntityBytes::xyz(double x, double y, double z) { return f64(x).f64(y).f64(z); }
EntityBytes& EntityBytes::string(const std::string& s) {
  put_u16(fields_, static_cast<std::uint16_t>(s.size()));
  fields_.insert(fields_.end(), s.begin(), s.end());
  return *this;
}
EntityBytes& EntityBytes::raw(const Bytes& b) {
  fields_.insert(fields_.end(), b.begin(), b.end());
  return *this;
}

Bytes EntityBytes::bytes() const {
  // Works on a copy, so that the bits implied by the parts do not stick and bytes() can be called
  // again after further setters.
  std::uint8_t flags = flags_;
  Bytes body;
  if (color_) {
    flags |= 0x01;
    put_u8(body, *color_);
  }
  if (linetype_) {
    flags |= 0x02;
    // Before version 4 only the low byte of the index is kept, so 300 is written as 44.
    if (version_ >= 4) put_u16(body, *linetype_);
    else put_u8(body, static_cast<std::uint8_t>(*linetype_));
  }
  if (elevation_) {
    flags |= 0x04;
    put_f64(body, *elevation_);
  }
  if (thickness_) {
    flags |= 0x08;
    put_f64(body, *thickness_);
  }
  if (handle_) {
    flags |= 0x20;
    body.insert(body.end(), handle_->begin(), handle_->end());
  }
  // The extra word has to come behind the handle and ahead of the type's own fields.
  if (extra_word_) put_u16(body, *extra_word_);
  body.insert(body.end(), fields_.begin(), fields_.end());

  // These parts are gathered after the body but written before it. Both sizes must be known before
  // the length word can be written.
  Bytes after_header;
  if (extra_flags_) {
    flags |= 0x40;
    put_u8(after_header, *extra_flags_);
  }
  if (has_xdata_) {
    // The count is in bytes, not items, and leaves out its own two bytes.
    put_u16(after_header, xdata_count_.value_or(static_cast<std::uint16_t>(xdata_.size())));
    after_header.insert(after_header.end(), xdata_.begin(), xdata_.end());
  }

  Bytes record;
  put_u8(record, static_cast<std::uint8_t>((deleted_ ? 0x80 : 0x00) | (type_ & 0x7F)));
  put_u8(record, flags);
  // The 8 covers the type and flags bytes and the length, layer and option words. A circle at z 0
  // has three doubles, so its length is 8 + 24 = 32; with an elevation it is 40.
  const std::size_t length = 8 + after_header.size() + body.size();
  // An override changes only the stored number; the record is neither cut nor padded to match it.
  put_u16(record, stored_length_.value_or(static_cast<std::uint16_t>(length)));
  put_u16(record, layer_);
  put_u16(record, options_);
  record.insert(record.end(), after_header.begin(), after_header.end());
  record.insert(record.end(), body.begin(), body.end());
  return record;
}

Bytes one_byte_record(std::uint8_t type_byte) { return Bytes{type_byte}; }
Bytes end_marker() { return Bytes{0xFF}; }

Bytes jump_record(std::uint32_t target, std::uint16_t length, std::uint8_t flags) {
  Bytes b;
  put_u8(b, 18);
  put_u8(b, flags);
  put_u16(b, length);
  put_u32(b, target);
  // A length below 8 is stored as given, yet all eight bytes are written. A length of 20 adds 12
  // zeros.
  if (length > 8) b.resize(length, 0);
  return b;
}

namespace {
// Reserved up front: growing a one-byte vector by insert() trips a false
// array-bounds warning of g++ 12.
Bytes coded(std::int8_t code) {
  Bytes b;
  // The longest item of fixed size is a point, with a code byte and three doubles, 25 bytes in
  // all.
  b.reserve(32);
  b.push_back(static_cast<std::uint8_t>(code));
  return b;
}
}  // namespace

// The length is a single byte, unlike the 16-bit length of EntityBytes::string(). "ABC" becomes 00
// 03 41 42 43.
Bytes xdata_string(const std::string& s) {
  Bytes b = coded(0);
  put_u8(b, static_cast<std::uint8_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
  return b;
}
Bytes xdata_word(std::int8_t code, std::uint16_t v) {
  Bytes b = coded(code);
  put_u16(b, v);
  return b;
}
Bytes xdata_control(bool opening) {
  Bytes b = coded(2);
  put_u8(b, opening ? 0 : 1);
  return b;
}
Bytes xdata_chunk(const Bytes& chunk) {
  Bytes b = coded(4);
  put_u8(b, static_cast<std::uint8_t>(chunk.size()));
  b.insert(b.end(), chunk.begin(), chunk.end());
  return b;
}
Bytes xdata_handle(const Bytes& eight) {
  Bytes b = coded(5);
  Bytes h = eight;
  // The value always fills eight bytes: a shorter handle gets zeros at its end and a longer one is
  // cut.
  h.resize(8, 0);
  b.insert(b.end(), h.begin(), h.end());
  return b;
}
Bytes xdata_point(std::int8_t code, const Point3& p) {
  Bytes b = coded(code);
  put_f64(b, p.x);
  put_f64(b, p.y);
  put_f64(b, p.z);
  return b;
}
Bytes xdata_real(std::int8_t code, double v) {
  Bytes b = coded(code);
  put_f64(b, v);
  return b;
}
Bytes xdata_long(std::int32_t v) {
  Bytes b = coded(71);
  put_u32(b, static_cast<std::uint32_t>(v));
  return b;
}
Bytes xdata_code_only(std::int8_t code) { return coded(code); }

namespace {
void point(EntityBytes& e, std::int16_t version, const Point3& p) {
  e.xy(p.x, p.y);
  // A line is therefore 40 bytes long before version 3 and 56 from then on.
  if (version >= 3) e.f64(p.z);
}
}  // namespace

Bytes line_record(std::int16_t version, const Point3& from, const Point3& to) {
  EntityBytes e(version, 1);
  point(e, version, from);
  point(e, version, to);
  return e;
}

Bytes circle_record(std::int16_t version, const Point3& center, double radius) {
  EntityBytes e(version, 3);
  // The center's z goes into the common elevation field, in every version. At z 0 the field and
  // its flag 0x04 are left out.
  if (center.z != 0.0) e.elevation(center.z);
  return e.xy(center.x, center.y).f64(radius);
}

Bytes text_record(std::int16_t version, const Point2& at, double height, const std::string& text) {
  return EntityBytes(version, 7).xy(at.x, at.y).f64(height).string(text);
}

Bytes block_begin_record(std::int16_t version, const Point2& base) {
  return EntityBytes(version, 12).xy(base.x, base.y);
}

Bytes block_end_record(std::int16_t version) { return EntityBytes(version, 13); }

Bytes block_reference_record(std::int16_t version, std::uint16_t block_index, const Point2& at) {
  return EntityBytes(version, 14).u16(block_index).xy(at.x, at.y);
}

std::vector<Bytes> view_items(const ViewportViewValues& v) {
  // Codes 40 and 70 repeat with nothing to name the values, so an item is known only by its place.
  // Adding, dropping or swapping one shifts the meaning of those behind it.
  std::vector<Bytes> items = {xdata_word(1, 0),
                              xdata_string("MVIEW"),
                              xdata_control(true),
                              xdata_word(70, 16),
                              xdata_point(10, v.target),
                              xdata_point(10, v.direction),
                              xdata_real(40, v.twist),
                              xdata_real(40, v.height),
                              xdata_real(40, v.center_x),
                              xdata_real(40, v.center_y),
                              xdata_real(40, 50),  // lens length
                              xdata_real(40, 0),   // front and back clipping
                              xdata_real(40, 0),
                              xdata_word(70, v.view_mode)};
  // Circle zoom, fast zoom, UCS icon, snap, grid, snap style, isopair.
  for (const std::uint16_t w : {100, 1, 1, 0, 0, 0, 0}) items.push_back(xdata_word(70, w));
  // Snap angle and base, snap and grid spacing.
  for (const double r : {0.0, 0.0, 0.0, 10.0, 10.0, 10.0, 10.0}) items.push_back(xdata_real(40, r));
  items.push_back(xdata_word(70, 0));  // hidden lines in plots
  // The inner list is opened and closed even when no layer is frozen. That gives 32 items in 224
  // bytes, and each frozen layer adds one item of 3 bytes.
  items.push_back(xdata_control(true));
  for (const std::uint16_t layer : v.frozen_layers) items.push_back(xdata_word(3, layer));
  items.push_back(xdata_control(false));
  // Closes the outer list, which was opened right after the MVIEW string.
  items.push_back(xdata_control(false));
  return items;
}

Bytes viewport_record(const Point2& center, double width, double height, std::uint16_t id, const ViewportViewValues& view) {
  EntityBytes e(4, 24);
  // Together with the items below this makes the extra flags byte 0x06. With no frozen layers the
  // whole record is 279 bytes long.
  e.extra_word(1);
  for (const Bytes& item : view_items(view)) e.xdata(item);
  return e.xyz(center.x, center.y, 0).f64(width).f64(height).u16(id);
}

}  // namespace karvel::testing

#include "entities/extended_data.h"

#include <algorithm>
#include <cstdint>

#include "reader/reader.h"
#include "entities/xdata_items.h"

namespace karvel::detail {
namespace {

std::uint16_t less_by(std::uint16_t value, std::int64_t by) {
  return by < value ? static_cast<std::uint16_t>(value - by) : 0;
}

std::int64_t fixed_value_size(int code) { return xdata::kFixedValueSizes.of_byte[static_cast<std::uint8_t>(code)]; }

Point3 read_point(Stream& s) {
  Point3 p;
  p.x = s.read_double();
  p.y = s.read_double();
  p.z = s.read_double();
  return p;
}

void read_value(Stream& s, EntityRecord& e, int code, int length) {
  switch (code) {
    case 0: {
      const std::size_t got = s.read_bytes(e.xdata_string, static_cast<std::size_t>(length));
      e.xdata_string[got] = '\0';
      break;
    }
    case 1: e.xdata_1001 = s.read_word(); break;
    case 2: e.xdata_control = s.read_byte() == 0 ? '{' : '}'; break;
    case 3: e.xdata_1003 = s.read_word(); break;
    case 4:
      e.xdata_bytes_length = static_cast<std::uint8_t>(length);
      s.read_bytes(e.xdata_bytes, static_cast<std::size_t>(length));
      break;
    case 5: s.read_bytes(e.xdata_handle, sizeof e.xdata_handle); break;
    case 10: e.xdata_point_1010 = read_point(s); break;
    case 11: e.xdata_point_1011 = read_point(s); break;
    case 12: e.xdata_point_1012 = read_point(s); break;
    case 13: e.xdata_point_1013 = read_point(s); break;
    case 40: e.xdata_real_1040 = s.read_double(); break;
    case 41: e.xdata_real_1041 = s.read_double(); break;
    case 42: e.xdata_real_1042 = s.read_double(); break;
    case 70: e.xdata_int_1070 = static_cast<std::int16_t>(s.read_word()); break;
    case 71: e.xdata_long_1071 = s.read_long(); break;
    default: break;
  }
}

}  // namespace

void read_xdata_length(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.xdata_remaining = reader.stream().read_word();
  e.remaining = less_by(e.remaining, 2);
}

int read_xdata_item(Reader& reader) {
  EntityRecord& e = reader.entity;
  if (e.xdata_remaining == 0) return 0;
  Stream& s = reader.stream();
  const std::int64_t start = s.position();

  const int code_byte = s.read_byte();
  int length = 0;
  if (code_byte >= 0) {
    const int code = static_cast<std::int8_t>(code_byte);
    // Lengths of 128 and more are taken as they are stored, up to 255.
    if (code == 0 || code == 4) length = s.read_byte();
    const std::int64_t size = 1 + (code == 0 || code == 4 ? 1 + std::max(length, 0) : fixed_value_size(code));
    const std::int64_t room = std::min(e.xdata_remaining, e.remaining);
    if (length >= 0 && size <= room) {
      e.xdata_code = static_cast<std::int16_t>(1000 + code);
      read_value(s, e, code, length);
      const std::int64_t taken = s.position() - start;
      e.remaining = less_by(e.remaining, taken);
      e.xdata_remaining = less_by(e.xdata_remaining, taken);
      if (taken == size) return 1;
      // Cut off by the end of the file.
      e.xdata_remaining = 0;
      return 0;
    }
    if (length >= 0) {
      // The item runs past the byte count or the record: the extended data
      // ends before it, and its bytes belong to the body.
      s.seek(start);
      e.xdata_remaining = 0;
      return 0;
    }
  }
  // The end of the file inside the extended data.
  e.remaining = less_by(e.remaining, s.position() - start);
  e.xdata_remaining = 0;
  return 0;
}

std::size_t read_xdata_bytes(Reader& reader, std::uint8_t* items) {
  read_xdata_length(reader);
  EntityRecord& e = reader.entity;
  Stream& s = reader.stream();
  std::size_t kept = 0;
  // The steps of read_xdata_item, the value's bytes copied as they are.
  while (e.xdata_remaining != 0) {
    const std::int64_t start = s.position();
    const int code_byte = s.read_byte();
    int length = 0;
    if (code_byte >= 0) {
      const int code = static_cast<std::int8_t>(code_byte);
      const bool counted = xdata::is_counted(code);
      if (counted) length = s.read_byte();
      const std::int64_t size = 1 + (counted ? 1 + std::max(length, 0) : fixed_value_size(code));
      const std::int64_t room = std::min(e.xdata_remaining, e.remaining);
      if (length >= 0 && size <= room) {
        std::uint8_t* item = items + kept;
        item[0] = static_cast<std::uint8_t>(code_byte);
        if (counted) item[1] = static_cast<std::uint8_t>(length);
        const std::size_t lead = counted ? 2 : 1;
        s.read_bytes(item + lead, static_cast<std::size_t>(size) - lead);
        const std::int64_t taken = s.position() - start;
        e.remaining = less_by(e.remaining, taken);
        e.xdata_remaining = less_by(e.xdata_remaining, taken);
        if (taken == size) {
          kept += static_cast<std::size_t>(size);
          continue;
        }
        e.xdata_remaining = 0;  // cut off by the end of the file
        break;
      }
      if (length >= 0) {
        s.seek(start);  // the item's bytes belong to the body
        e.xdata_remaining = 0;
        break;
      }
    }
    e.remaining = less_by(e.remaining, s.position() - start);
    e.xdata_remaining = 0;
  }
  return kept;
}

void pass_xdata(Reader& reader) {
  read_xdata_length(reader);
  EntityRecord& e = reader.entity;
  Stream& s = reader.stream();
  // Items the reads could take only from the buffer (their byte count
  // and the record's bytes, and the byte behind the last of them, where
  // a string or chunk at the end has its length byte) are passed over in
  // memory, as read_xdata_item would take them; any other extended data
  // goes to read_xdata_item.
  const unsigned limit = std::min<unsigned>(e.xdata_remaining, e.remaining);
  if (const std::uint8_t* items = s.buffered(limit + std::size_t{1})) {
    const unsigned taken = xdata::items_end(items, 0, limit);
    s.consume(taken);
    e.remaining = less_by(e.remaining, taken);
    e.xdata_remaining = 0;
    return;
  }
  while (read_xdata_item(reader)) {
  }
}

}  // namespace karvel::detail

// The seven tables read into typed records when a drawing is opened, and
// the first record of each block definition.
#include <algorithm>
#include <cstring>
#include <string>

#include "reader/reader.h"
#include "drawing/drawing_impl.h"
#include "drawing/field_values.h"
#include "drawing/table_fields.h"
#include "entities/entity_scan.h"
#include "entities/extended_data.h"
#include "tables/table_reader.h"

namespace karvel::detail {
namespace {

// How many records of `table` to read: its count, but no more than lie
// whole inside the file. What the file cannot hold is a warning.
std::size_t records_to_read(const Drawing::Impl& d, const TableDescriptor& table, Section section) {
  const std::int64_t count = table.record_count;
  if (count == 0) return 0;
  const char* name = section_name(section);
  if (table.table_start < 0 || table.table_start >= d.file_size) {
    d.warn(section, table.table_start,
           format_text("%s: %lld records from 0x%llX, outside the file (size 0x%llX)", name,
                       static_cast<long long>(count), static_cast<unsigned long long>(table.table_start),
                       static_cast<unsigned long long>(d.file_size)));
    return 0;
  }
  if (table.record_size == 0) {
    d.warn(section, table.table_start,
           format_text("%s: %lld records of 0 bytes", name, static_cast<long long>(count)));
    return 0;
  }
  const std::int64_t fit = (d.file_size - table.table_start) / table.record_size;
  if (count > fit) {
    const std::int64_t first_cut = table.table_start + fit * table.record_size;
    d.warn(section, first_cut,
           format_text("%s: record %lld at 0x%llX runs past the end of the file (size 0x%llX); %lld of %lld records read",
                       name, static_cast<long long>(fit + 1), static_cast<unsigned long long>(first_cut),
                       static_cast<unsigned long long>(d.file_size), static_cast<long long>(fit),
                       static_cast<long long>(count)));
    return static_cast<std::size_t>(fit);
  }
  return static_cast<std::size_t>(count);
}

// Each record is read into a cleared buffer, so that a record shorter than
// its fields shows zeros there, never bytes of the record before it.
void clear_record_buffer(Reader& reader) { std::memset(reader.record_buffer.bytes, 0, RecordBuffer::kSize); }

// What the bytes a record lacks read as in its second reading: a field
// that reads differently from the first is one it did not hold.
constexpr std::uint8_t kPad = 0x07;

// Reads the record at `offset` twice, with the bytes it lacks as kPad and
// then as zeros, into `record`, its missing_fields set. `seek` puts the
// table's read at `offset`.
template <class Record, class Seek, class Read, class Convert>
void read_twice(Reader& reader, std::int64_t offset, Seek seek, Read read, Convert convert, Record& record) {
  Record padded;
  std::memset(reader.record_buffer.bytes, kPad, RecordBuffer::kSize);
  seek(offset);
  read(reader);
  convert(reader.tables, padded);
  clear_record_buffer(reader);
  seek(offset);
  read(reader);
  convert(reader.tables, record);
  record.missing_fields = fields_not_held(record, padded);
}

template <class Record, class Read, class Convert>
void load_table(Reader& reader, Drawing::Impl& d, const TableDescriptor& table, Section section,
                void (*start)(Reader&), Read read, Convert convert, std::vector<Record>& out) {
  const std::size_t n = records_to_read(d, table, section);
  out.clear();
  out.reserve(std::min<std::size_t>(n, 4096));
  start(reader);
  const auto seek = [&reader](std::int64_t offset) { reader.stream().seek(offset); };
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t offset = table.table_start + static_cast<std::int64_t>(i) * table.record_size;
    Record record;
    record.offset = offset;
    read_twice(reader, offset, seek, read, convert, record);
    out.push_back(std::move(record));
  }
}

template <class Source>
void take_entry(const Source& s, TableEntry& e) {
  e.flags = s.flags;
  e.purged = (s.flags & kPurgedFlag) != 0;
  e.name = text(s.name);
}

std::string linetype_name(const Drawing::Impl& d, std::int64_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < d.linetypes.size())
    return d.linetypes[static_cast<std::size_t>(index)].name;
  return {};
}

// The first record of a block's definition: its block begin, which holds
// the base point and, in AC1009, the external reference.
void read_block_begin(Reader& reader, Drawing::Impl& d, Block& block, std::uint32_t definition) {
  DrawingSlot& slot = reader.slot();
  slot.block_definition = definition;
  slot.current_stream = &slot.main_stream;
  start_block_walk(reader);
  const std::int64_t at = slot.main_stream.position();
  if (!next_entity(reader) || reader.entity.type != 12) {
    d.warn(Section::blocks, at,
           format_text("the block table names a definition of \"%s\" at 0x%llX that is not a block begin",
                       block.name.c_str(), static_cast<unsigned long long>(at)));
    return;
  }
  if (reader.entity.has_xdata) pass_xdata(reader);
  std::memset(reader.record_buffer.bytes, 0, RecordBuffer::kSize);
  decode_entity(reader);
  block.base_point = v3(reader.entity.base_point);
  block.xref_path = text(reader.entity.xref_path);
}

// The application names of AC1009 drawings: the records of the eighth
// table hold a flags byte and a 32-byte name, as every table's do ("ACAD"
// in every real drawing).
void load_application_names(Reader& reader, Drawing::Impl& d) {
  d.application_names.clear();
  if (d.version_index < VER_AC1009) return;
  const TableDescriptor& table = reader.slot().table_8;
  const std::size_t n = records_to_read(d, table, Section::appid_table);
  Stream& stream = reader.slot().main_stream;
  for (std::size_t i = 0; i < n; ++i) {
    char record[33] = {};
    stream.seek(table.table_start + static_cast<std::int64_t>(i) * table.record_size);
    stream.read_bytes(record, std::min<std::size_t>(sizeof record, table.record_size));
    d.application_names.emplace_back(record + 1, strnlen(record + 1, 32));
  }
}

}  // namespace

void load_tables(Reader& reader, Drawing::Impl& d) {
  load_application_names(reader, d);
  DrawingSlot& slot = reader.slot();
  load_table(reader, d, slot.linetype_table, Section::linetype_table, start_linetype_table, read_linetype_record,
             [](const TableRecords& t, Linetype& r) {
               const LinetypeRecord& s = t.linetype;
               take_entry(s, r);
               r.description = text(s.description);
               r.alignment = s.aux_byte;
               r.pattern_length = s.reals[0];
               const int n = std::clamp<int>(s.element_count, 0, 127);
               r.pattern.assign(s.elements, s.elements + n);
             },
             d.linetypes);
  load_table(reader, d, slot.layer_table, Section::layer_table, start_layer_table, read_layer_record,
             [&d](const TableRecords& t, Layer& r) {
               const LayerRecord& s = t.layer;
               take_entry(s, r);
               r.off = s.color < 0;
               r.color = static_cast<std::int16_t>(s.color < 0 ? -static_cast<int>(s.color) : s.color);
               r.frozen = (s.flags & 0x01) != 0;
               r.linetype_index = s.linetype_index;
               r.linetype = linetype_name(d, s.linetype_index);
             },
             d.layers);
  load_table(reader, d, slot.style_table, Section::style_table, start_style_table, read_style_record,
             [](const TableRecords& t, TextStyle& r) {
               const StyleRecord& s = t.style;
               take_entry(s, r);
               r.height = s.reals[0];
               r.width = s.reals[1];
               r.oblique = s.reals[2];
               r.generation = s.aux_byte;
               r.last_height = s.reals[3];
               r.font = text(s.shape_name);
               r.bigfont = text(s.second_name);
               r.is_shape_file = (s.flags & 0x01) != 0;
             },
             d.styles);
  load_table(reader, d, slot.view_table, Section::view_table, start_view_table, read_view_record,
             [](const TableRecords& t, View& r) {
               const ViewRecord& s = t.view;
               take_entry(s, r);
               r.height = s.reals[0];
               r.center = v2(s.reals + 1);
               r.width = s.reals[3];
               r.direction = {s.direction.x, s.direction.y, s.direction.z};
               r.mode_byte = s.aux_byte;
               r.target = v3(s.reals + 4);
               r.lens_length = s.reals[7];
               r.front_clip = s.reals[8];
               r.back_clip = s.reals[9];
               r.twist = s.reals[10];
               r.view_mode = s.aux_word;
             },
             d.views);
  // The view record read keeps the fields of AC1004 views and older
  // from the view before: a fresh record each time shows zeros instead.
  load_table(reader, d, slot.ucs_table, Section::ucs_table, start_ucs_table, read_ucs_record,
             [](const TableRecords& t, Ucs& r) {
               const UcsRecord& s = t.ucs;
               take_entry(s, r);
               r.origin = v3(s.reals);
               r.x_axis = v3(s.reals + 3);
               r.y_axis = v3(s.reals + 6);
             },
             d.ucs);
  load_table(reader, d, slot.vport_table, Section::vport_table, start_vport_table, read_vport_record,
             [](const TableRecords& t, Vport& r) {
               const VportRecord& s = t.vport;
               take_entry(s, r);
               r.flags = s.flags;  // bit 7 is held in purged
               r.purged = s.purged;
               const double* x = s.reals;
               r.lower_left = v2(x);
               r.upper_right = v2(x + 2);
               r.target = v3(x + 4);
               r.direction = v3(x + 7);
               r.twist = x[10];
               r.height = x[11];
               r.center = v2(x + 12);
               r.aspect_ratio = x[14];
               r.lens_length = x[15];
               r.front_clip = x[16];
               r.back_clip = x[17];
               r.snap_angle = x[18];
               r.snap_base = v2(x + 19);
               r.snap_spacing = v2(x + 21);
               r.grid_spacing = v2(x + 23);
               const std::uint16_t* w = s.words;
               r.view_mode = w[0];
               r.circle_zoom = w[1];
               r.fast_zoom = w[2];
               r.ucs_icon = w[3];
               r.snap_on = w[4];
               r.grid_on = w[5];
               r.snap_style = w[6];
               r.snap_isopair = w[7];
               std::copy(std::begin(s.reals), std::end(s.reals), r.reals);
               std::copy(std::begin(s.words), std::end(s.words), r.words);
             },
             d.vports);

  // Blocks: the table, then each definition's block begin.
  const std::size_t blocks = records_to_read(d, slot.block_table, Section::block_table);
  d.blocks.clear();
  d.block_definitions.clear();
  d.blocks.reserve(std::min<std::size_t>(blocks, 4096));
  d.block_definitions.reserve(std::min<std::size_t>(blocks, 4096));
  start_block_table(reader);
  // The block read goes on from where the last one ended.
  const auto seek = [&slot](std::int64_t offset) { slot.block_table_pos = static_cast<std::int32_t>(offset); };
  std::uint32_t definition = 0;
  const auto convert = [&](const TableRecords& t, Block& b) {
    take_entry(t.block, b);
    b.definition_offset = static_cast<std::int64_t>(slot.directory.block_start) + slot.block_definition;
    definition = slot.block_definition;
  };
  for (std::size_t i = 0; i < blocks; ++i) {
    Block b;
    b.offset = slot.block_table.table_start + static_cast<std::int64_t>(i) * slot.block_table.record_size;
    read_twice(reader, b.offset, seek, read_block_record, convert, b);
    d.blocks.push_back(std::move(b));
    d.block_definitions.push_back(definition);
  }
  d.block_walk_warned.assign(blocks, false);
  for (std::size_t i = 0; i < blocks; ++i) {
    Block& b = d.blocks[i];
    if (b.purged) continue;
    if (!held(b, "definition_offset")) {
      d.warn(Section::block_table, b.offset,
             format_text("block \"%s\": its record ends before the offset of its definition", b.name.c_str()));
      continue;
    }
    if (b.definition_offset < 0 || b.definition_offset >= d.file_size) {
      d.warn(Section::block_table, b.offset,
             format_text("block \"%s\": its definition at 0x%llX lies outside the file (size 0x%llX)", b.name.c_str(),
                         static_cast<unsigned long long>(b.definition_offset),
                         static_cast<unsigned long long>(d.file_size)));
      continue;
    }
    read_block_begin(reader, d, b, d.block_definitions[i]);
  }
}

}  // namespace karvel::detail

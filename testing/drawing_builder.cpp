/*
 * Collects records and overrides, then assembles them into a drawing image in memory. The adders
 * only store what they get; build() lays out the body in one pass, reads each offset from the
 * bytes appended so far, and makes the header last because the header holds those offsets.
 * main_position() and table_position() work out the same offsets without building, so a change to
 * the layout in build() has to be made in them too.
 */
#include "testing/drawing_builder.h"

#include <cstdio>

#include "format/check_values.h"

namespace karvel::testing {

// A table without a case gets size 0, and build() then cuts its records to nothing until
// set_record_size() gives it a size.
std::uint16_t default_record_size(std::int16_t version_index, TableId table) {
  // Record sizes of the blank drawings of each release.
  if (version_index >= 4) {
    switch (table) {
      case kBlockTable: return 45;
      case kLayerTable: return 41;
      case kStyleTable: return 198;
      case kLinetypeTable: return 191;
      case kViewTable: return 153;
      case kUcsTable: return 107;
      case kVportTable: return 251;
      default: return 0;
    }
  }
  switch (table) {
    case kBlockTable: return 37;
    case kLayerTable: return 37;
    case kStyleTable: return 194;
    case kLinetypeTable: return 187;
    case kViewTable: return version_index >= 3 ? 149 : 91;
    case kUcsTable: return 105;
    case kVportTable: return 249;
    default: return 0;
  }
}

DrawingBuilder::DrawingBuilder(std::int16_t version_index)
    : DrawingBuilder(version_index, default_level(version_index)) {}

DrawingBuilder::DrawingBuilder(std::int16_t version_index, std::uint16_t header_level)
    : version_(version_index), level_(header_level) {
  for (int t = 0; t < kTableIdCount; ++t)
    tables_[t].record_size = default_record_size(version_index, static_cast<TableId>(t));
}

void DrawingBuilder::set_record_size(TableId table, std::uint16_t size) { tables_[table].record_size = size; }

void DrawingBuilder::add_record(TableId table, const Bytes& record) { tables_[table].records.push_back(record); }

// Records under four bytes are returned unchanged, as they have no complete length word to grow.
Bytes with_record_check_value(const Bytes& record) {
  if (record.size() < 4) return record;
  // Bit 7 marks a deleted record, so it is masked off and a deleted record is treated like a live
  // one of its type.
  const std::uint8_t type = record[0] & 0x7F;
  const bool one_byte = type == 0 || type == 5 || type == 6 || type == 10 || type >= 25;
  if (record[0] == 0xFF || one_byte || type == 18) return record;
  Bytes r = record;
  const std::uint16_t length = static_cast<std::uint16_t>(r[2] | (r[3] << 8));
  // The length must grow before the CRC is taken, because the CRC covers the length word. A record
  // of 56 bytes gets 58 stored here, and its CRC runs over the 56 bytes before the two new ones. A
  // length that was set to differ from the real size keeps its difference.
  poke(r, 2, u16_bytes(static_cast<std::uint16_t>(length + 2)));
  put_u16(r, check_values::crc16(r.data(), r.size()));
  return r;
}

void DrawingBuilder::set_record_count(TableId table, std::uint32_t count) { tables_[table].count = count; }

void DrawingBuilder::set_table_start(TableId table, std::int32_t start) { tables_[table].start = start; }

namespace {

void append(Bytes& to, const Bytes& what) { to.insert(to.end(), what.begin(), what.end()); }
void append(Bytes& to, const check_values::Sentinel& what) { to.insert(to.end(), what.begin(), what.end()); }

}  // namespace

void DrawingBuilder::add_entity(const Bytes& record) {
  // The CRC is added now and not in build(), so that main_position() already counts it for the
  // jump targets computed next.
  append(entities_, check_values_ ? with_record_check_value(record) : record);
}

std::int32_t DrawingBuilder::main_position() const {
  const std::size_t sentinel = check_values_ ? check_values::kSentinelSize : 0;
  return static_cast<std::int32_t>(header_end(version_, level_) + sentinel + entities_.size());
}

void DrawingBuilder::add_block_entity(const Bytes& record) {
  append(blocks_, check_values_ ? with_record_check_value(record) : record);
}

void DrawingBuilder::add_extra_entity(const Bytes& record) {
  append(extra_, check_values_ ? with_record_check_value(record) : record);
}

// The result holds only while the entity section and the tables before this one stay as they are,
// since it uses their present sizes. A start given to set_table_start() is ignored, because that
// changes the descriptor and not the place of the records.
std::int32_t DrawingBuilder::table_position(TableId table) const {
  const std::size_t sentinel = check_values_ ? check_values::kSentinelSize : 0;
  std::size_t offset = header_end(version_, level_) + sentinel + entities_.size() + sentinel;
  // A record's CRC lies inside its record size, so only the two sentinels come on top. Without
  // check values, two block records of 37 bytes put the layer table 74 bytes behind the block
  // table.
  for (int t = 0; t < table; ++t) offset += 2 * sentinel + tables_[t].records.size() * tables_[t].record_size;
  return static_cast<std::int32_t>(offset + sentinel);
}

Bytes DrawingBuilder::build() const {
  namespace cv = check_values;
  HeaderImage image;
  image.version_index = version_;
  image.header_level = level_;
  image.vars = vars;

  // With check values each run lies between its two sentinels.
  const bool framed = check_values_;
  const std::size_t header_size = header_end(version_, level_);
  Bytes body;
  const auto open_run = [&](cv::Run run) {
    if (framed) append(body, cv::sentinel_before(run));
  };
  const auto close_run = [&](cv::Run run) {
    if (framed) append(body, cv::sentinel_after(run));
  };
  // The header is put in front only at the end, so its size is added here. Every offset relies on
  // write_header() returning exactly header_size bytes.
  const auto position = [&] { return header_size + body.size(); };

  SectionDirectory& dir = image.directory;
  open_run(cv::Run::entities);
  // Start and end are taken inside the sentinels, so the directory spans the records alone.
  dir.entity_start = static_cast<std::int32_t>(position());
  append(body, entities_);
  dir.entity_end = static_cast<std::int32_t>(position());
  close_run(cv::Run::entities);

  for (int t = 0; t < kTableIdCount; ++t) {
    const Table& table = tables_[t];
    TableDescriptor& d = image.tables[t];
    // This needs cv::Run to list the table runs without gaps in the order of TableId.
    const auto run = static_cast<cv::Run>(static_cast<int>(cv::Run::block_table) + t);
    open_run(run);
    d.record_size = table.record_size;
    // An override changes only the descriptor; all added records are still written.
    d.record_count = table.count.value_or(static_cast<std::uint32_t>(table.records.size()));
    d.table_start = table.start.value_or(static_cast<std::int32_t>(position()));
    for (const Bytes& record : table.records) {
      Bytes sized = record;
      // The CRC takes the last two bytes of the record size: a block record of 45 bytes holds 43
      // bytes of data, and longer data is cut there. A size below 2 has no room for a CRC.
      if (framed && table.record_size >= 2) {
        sized.resize(table.record_size - 2u, 0);
        put_u16(sized, cv::crc16(sized.data(), sized.size()));
      } else {
        sized.resize(table.record_size, 0);
      }
      append(body, sized);
    }
    close_run(run);
  }
  open_run(cv::Run::blocks);
  dir.block_start = static_cast<std::int32_t>(position());
  // The size leaves out the sentinels but includes the CRCs that were added to the records.
  dir.block_size = static_cast<std::uint32_t>(blocks_.size());
  append(body, blocks_);
  close_run(cv::Run::blocks);
  open_run(cv::Run::extra_entities);
  dir.extra_start = static_cast<std::int32_t>(position());
  dir.extra_size = static_cast<std::uint32_t>(extra_.size());
  append(body, extra_);
  close_run(cv::Run::extra_entities);
  if (framed) {
    // The trailer repeats the directory as laid out (before any damage)
    // and the descriptors as written.
    const auto trailer_at = static_cast<std::uint32_t>(position());
    open_run(cv::Run::trailer);
    Bytes t;
    put_u16(t, cv::kTrailerFirstWord);
    put_u16(t, static_cast<std::uint16_t>(cv::kTrailerLength));
    for (std::int32_t v : {dir.entity_start, dir.entity_end, dir.block_start, dir.extra_start})
      put_u32(t, static_cast<std::uint32_t>(v));
    // Two words and four offsets make 20 bytes. kTrailerCountAt must not be smaller, or this
    // resize would cut offsets off instead of padding.
    t.resize(cv::kTrailerCountAt, 0);
    put_u16(t, static_cast<std::uint16_t>(cv::kTrailerTables));
    for (std::size_t i = 0; i < cv::kTrailerTables; ++i) {
      const TableDescriptor& d = image.tables[i];
      put_u16(t, cv::kTrailerTableId[i]);
      put_u16(t, d.record_size);
      put_u16(t, static_cast<std::uint16_t>(d.record_count));
      put_u32(t, static_cast<std::uint32_t>(d.table_start));
    }
    // This is the offset of the trailer's opening sentinel, as it was taken before open_run().
    put_u32(t, trailer_at);
    put_u16(t, cv::crc16(t.data(), t.size()));
    append(body, t);
    close_run(cv::Run::trailer);
  }
  // Calling an empty std::function throws, hence the test. The hook changes this build's own
  // image, so the body keeps its layout and a later build() starts from fresh offsets.
  if (adjust_directory) adjust_directory(dir);

  Bytes file = write_header(image);
  append(file, body);
  return file;
}

bool DrawingBuilder::write_to(const std::string& path) const {
  Bytes file = build();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose() comes first so that the file is closed even after a short write. It also flushes the
  // buffer, so a write error may show up only here.
  return std::fclose(f) == 0 && ok;
}

}  // namespace karvel::testing

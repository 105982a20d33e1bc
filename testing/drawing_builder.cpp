#include "testing/drawing_builder.h"

#include <cstdio>

namespace karvel::testing {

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

void DrawingBuilder::set_record_count(TableId table, std::uint32_t count) { tables_[table].count = count; }

void DrawingBuilder::set_table_start(TableId table, std::int32_t start) { tables_[table].start = start; }

void DrawingBuilder::add_entity(const Bytes& record) { entities_.insert(entities_.end(), record.begin(), record.end()); }

std::int32_t DrawingBuilder::main_position() const {
  return static_cast<std::int32_t>(header_end(version_, level_) + entities_.size());
}

void DrawingBuilder::add_block_entity(const Bytes& record) {
  blocks_.insert(blocks_.end(), record.begin(), record.end());
}

void DrawingBuilder::add_extra_entity(const Bytes& record) { extra_.insert(extra_.end(), record.begin(), record.end()); }

Bytes DrawingBuilder::build() const {
  HeaderImage image;
  image.version_index = version_;
  image.header_level = level_;
  image.vars = vars;

  const std::size_t entity_start = header_end(version_, level_);
  SectionDirectory& dir = image.directory;
  dir.entity_start = static_cast<std::int32_t>(entity_start);
  dir.entity_end = static_cast<std::int32_t>(entity_start + entities_.size());

  Bytes body = entities_;
  std::size_t offset = dir.entity_end;
  for (int t = 0; t < kTableIdCount; ++t) {
    const Table& table = tables_[t];
    TableDescriptor& d = image.tables[t];
    d.record_size = table.record_size;
    d.record_count = table.count.value_or(static_cast<std::uint32_t>(table.records.size()));
    d.table_start = table.start.value_or(static_cast<std::int32_t>(offset));
    for (const Bytes& record : table.records) {
      Bytes sized = record;
      sized.resize(table.record_size, 0);
      body.insert(body.end(), sized.begin(), sized.end());
      offset += sized.size();
    }
  }
  dir.block_start = static_cast<std::int32_t>(offset);
  dir.block_size = static_cast<std::uint32_t>(blocks_.size());
  body.insert(body.end(), blocks_.begin(), blocks_.end());
  offset += blocks_.size();
  dir.extra_start = static_cast<std::int32_t>(offset);
  dir.extra_size = static_cast<std::uint32_t>(extra_.size());
  body.insert(body.end(), extra_.begin(), extra_.end());
  if (adjust_directory) adjust_directory(dir);

  Bytes file = write_header(image);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

bool DrawingBuilder::write_to(const std::string& path) const {
  Bytes file = build();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace karvel::testing

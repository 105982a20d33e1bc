// Drives the reader alone on the input as a drawing: the header read,
// every table, the entity walk with extended data and decoding, and every
// block walk. No input may crash, hang or leak. Then the walk that passes
// over entities must match the decoding walk call for call, and every
// report after it print what it prints after the decoding walk.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "access/byte_source.h"
#include "reader/reader.h"
#include "entities/entity_scan.h"
#include "entities/extended_data.h"
#include "tables/table_reader.h"
#include "testing/walk_comparison.h"

namespace {

using karvel::detail::Reader;

// Tables are read as the listings read them: at most the low 16 bits of
// the stored count, and never more than a listing's largest limit.
int records_to_read(const karvel::detail::TableDescriptor& table) {
  const int count = static_cast<std::int16_t>(table.record_count & 0xFFFF);
  return count < 0 ? 0 : (count > 201 ? 201 : count);
}

void read_table(Reader& reader, const karvel::detail::TableDescriptor& table, void (*start)(Reader&),
                void (*read)(Reader&)) {
  start(reader);
  for (int i = records_to_read(table); i > 0; --i) read(reader);
}

// One entity as the reports take it: extended data, then the body.
void read_entity(Reader& reader) {
  if (reader.entity.has_xdata) {
    karvel::detail::read_xdata_length(reader);
    while (karvel::detail::read_xdata_item(reader)) {
    }
  }
  karvel::detail::decode_entity(reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes read where they lie, as a file's would be: every reader of
  // the input reads them from memory.
  const auto input = karvel::detail::borrowed_source(std::span<const std::uint8_t>(data, size));
  auto reader = std::make_unique<Reader>();
  if (!karvel::detail::drawing_open(*reader, input, 16384, 8192, 4096)) return 0;
  if (karvel::detail::identify_drawing(*reader)) {
    const karvel::detail::DrawingSlot& slot = reader->slot();
    read_table(*reader, slot.layer_table, karvel::detail::start_layer_table, karvel::detail::read_layer_record);
    read_table(*reader, slot.style_table, karvel::detail::start_style_table, karvel::detail::read_style_record);
    read_table(*reader, slot.linetype_table, karvel::detail::start_linetype_table, karvel::detail::read_linetype_record);
    read_table(*reader, slot.view_table, karvel::detail::start_view_table, karvel::detail::read_view_record);
    read_table(*reader, slot.vport_table, karvel::detail::start_vport_table, karvel::detail::read_vport_record);
    read_table(*reader, slot.ucs_table, karvel::detail::start_ucs_table, karvel::detail::read_ucs_record);

    karvel::detail::start_entity_scan(*reader);
    while (karvel::detail::next_entity(*reader)) read_entity(*reader);

    // Every block definition, walked to its end or the end of the walk.
    karvel::detail::start_block_table(*reader);
    for (int i = records_to_read(slot.block_table); i > 0; --i) {
      karvel::detail::read_block_record(*reader);
      karvel::detail::start_block_walk(*reader);
      while (karvel::detail::next_entity(*reader)) {
        read_entity(*reader);
        if (reader->entity.type == 13) break;
      }
    }
  }
  karvel::detail::drawing_close(*reader);

  // In calls of an odd size, so that calls end in every kind of place.
  const std::string difference = karvel::testing::passing_walk_difference(input, 7, 100000);
  if (!difference.empty()) {
    std::fprintf(stderr, "passing walk: %s\n", difference.c_str());
    std::abort();
  }
  // Every report, one after another from the entity summary's walk on,
  // prints what it prints after the decoding walk (the tests run each
  // letter, and each pair, right after the walk).
  const std::string after = karvel::testing::report_outputs_difference(input, "behlprstuvy");
  if (!after.empty()) {
    std::fprintf(stderr, "reports after the passing walk: %s\n", after.c_str());
    std::abort();
  }
  return 0;
}

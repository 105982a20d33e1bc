#include "reports/block_list.h"

#include <cstdio>

#include "reader/reader.h"
#include "entities/entity_scan.h"
#include "entities/extended_data.h"
#include "reports/listing_common.h"
#include "tables/table_reader.h"

namespace karvel::detail {
namespace {

// A slot holds a name of up to 32 characters and " (purged)".
constexpr std::size_t kBlockSlot = 71;
constexpr int kBlockLimit = 200;

// A block definition is walked for at most this many records, so one that
// never reaches its block end cannot hold the listing up.
constexpr int kMaxWalkRecords = 1024;

constexpr std::uint8_t kBlockBegin = 12;
constexpr std::uint8_t kBlockEnd = 13;

// Walks the definition of the block read last and prints the external
// reference that its block begin record names.
void walk_block_definition(Reader& reader, std::FILE* out) {
  const EntityRecord& e = reader.entity;
  start_block_walk(reader);
  for (int n = 1; next_entity(reader) && n < kMaxWalkRecords; ++n) {
    if (e.has_xdata) {
      read_xdata_length(reader);
      while (read_xdata_item(reader)) {
      }
    }
    decode_entity(reader);
    if (e.type == kBlockBegin && e.xref_path[0] != '\0') std::fprintf(out, "\nXREF : %s", e.xref_path);
    if (e.type == kBlockEnd) return;
  }
}

}  // namespace

void print_block_list(Reader& reader, const char* report_name, const ReportOutput& output) {
  std::FILE* out = output.out;
  print_opening_rule(out);
  std::fprintf(out, "\n\nB L O C K S  : %s\n", report_name);
  print_rule(out);

  EntryArray<kBlockSlot, kBlockLimit> entries;
  const EntrySlots slots = entries.view();
  start_block_table(reader);
  const int count = listing_record_count(reader.slot().block_table);
  const BlockRecord& block = reader.tables.block;
  const int filled = collect_entries(slots, count, [&] { read_block_record(reader); },
                                     [&](char* text, std::size_t size) {
                                       format_name(text, size, block.name, block.purged);
                                       // Only blocks still in the drawing have a definition to walk.
                                       if (!block.purged) walk_block_definition(reader, out);
                                       return true;
                                     });
  finish_sorted_listing(out, slots, filled, count, "\nNo Defined Blocks\n");
}

}  // namespace karvel::detail

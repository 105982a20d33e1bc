/*
 * Supplies the fixed text of the table listings and the last step of the sorted ones. No state is
 * kept here: finish_sorted_listing reorders the caller's own slots in place, so table order is
 * lost once it has run.
 */
#include "reports/listing_common.h"

#include <cstdlib>

namespace karvel::detail {

void print_opening_rule(std::FILE* out) {
  std::fprintf(out, "\n\n===========================================================================");
}

void print_rule(std::FILE* out) {
  std::fprintf(out, "\n---------------------------------------------------------------------------");
}

void print_limit_message(std::FILE* out, int limit) {
  std::fprintf(out, "\n\n**** Exceeded Limit of %d table entries ****", limit);
  std::fprintf(out, "\n********* Incomplete Dump Listing  *********");
}

int compare_entries(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  // Testing only x for the NUL is enough: if y ends first the bytes differ and the loop stops
  // there.
  while (*x != 0 && *x == *y) {
    ++x;
    ++y;
  }
  return static_cast<int>(*x) - static_cast<int>(*y);
}

int listing_record_count(const TableDescriptor& table) {
  // A stored count of 40000 becomes -25536, and loops that run while an index is below it read
  // nothing.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(table.record_count & 0xFFFFu));
}

bool format_name(char* slot, std::size_t size, const char* name, bool purged) {
  std::snprintf(slot, size, purged ? "%s (purged)" : "%s", name);
  return true;
}

namespace {
int compare_slots(const void* a, const void* b) {
  return compare_entries(static_cast<const char*>(a), static_cast<const char*>(b));
}
}  // namespace

void finish_sorted_listing(std::FILE* out, const EntrySlots& slots, int filled, int record_count,
                           const char* empty_text) {
  if (filled > 0) std::qsort(slots.storage, static_cast<std::size_t>(filled), slots.slot_size, compare_slots);
  for (int i = 0; i < filled; ++i) std::fprintf(out, "\n%s", slots.slot(i));
  // Compares the table's count, not the filled slots: 200 records in 200 slots print no message,
  // 201 do.
  if (record_count > slots.limit) print_limit_message(out, slots.limit);
  if (filled == 0 && empty_text) std::fprintf(out, "%s", empty_text);
  print_rule(out);
}

}  // namespace karvel::detail

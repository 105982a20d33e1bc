#pragma once
// What the sorting listings of the symbol tables share (layers, linetypes,
// shapes, UCSs, views and blocks): the report rules, the record count, the
// entry arrays, the byte-wise sort and the limit message.
//
// A sorting listing prints its opening rule, title and rule, positions the
// table reader, then
//   int n = collect_entries(slots, count, read_next, format_slot);
//   finish_sorted_listing(out, slots, n, count, empty_text);
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "format/section_directory.h"

namespace karvel::detail {

// Two newlines and 75 "=": opens every report.
void print_opening_rule(std::FILE* out);
// A newline and 75 "-": under the title and at the end.
void print_rule(std::FILE* out);

// "**** Exceeded Limit of N table entries ****" and its second line.
void print_limit_message(std::FILE* out, int limit);

// Orders entry texts by their bytes taken unsigned, up to the NUL; a text
// that is a prefix of another sorts first.
int compare_entries(const char* a, const char* b);

// The number of records a listing reads: the low 16 bits of the stored
// count taken signed, so 0x18000 reads as -32768, that is none.
int listing_record_count(const TableDescriptor& table);

// Formats an entry "NAME", or "NAME (purged)" for a purged record, into a
// slot of `size` bytes. Returns true, so that it can end a slot formatter.
bool format_name(char* slot, std::size_t size, const char* name, bool purged);

// An entry array: `limit` slots of `slot_size` bytes, one NUL-terminated
// line each, in storage that the listing owns for the call.
struct EntrySlots {
  char* storage;
  std::size_t slot_size;
  int limit;
  char* slot(int i) const { return storage + static_cast<std::size_t>(i) * slot_size; }
};

template <std::size_t SlotSize, int Limit>
struct EntryArray {
  char slots[Limit][SlotSize];
  EntrySlots view() { return {&slots[0][0], SlotSize, Limit}; }
};

// Reads the table's records one by one with read_next() while fewer than
// `record_count` have been collected and formats each into its slot with
// format_slot(char* slot, std::size_t slot_size). The record read when the
// array is full is dropped and the reading stops there. format_slot
// returns false to end the collection before that record is counted.
// Returns the number of slots filled.
template <class ReadNext, class FormatSlot>
int collect_entries(const EntrySlots& slots, int record_count, ReadNext read_next, FormatSlot format_slot) {
  int filled = 0;
  while (filled < record_count) {
    read_next();
    if (filled == slots.limit) break;
    if (!format_slot(slots.slot(filled), slots.slot_size)) break;
    ++filled;
  }
  return filled;
}

// Sorts the `filled` slots, prints each with "\n%s", then the limit
// message when the table has more records than slots, the empty text (if
// any) when nothing was collected, and the closing rule.
void finish_sorted_listing(std::FILE* out, const EntrySlots& slots, int filled, int record_count,
                           const char* empty_text);

}  // namespace karvel::detail

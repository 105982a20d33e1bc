#pragma once
// The sizes of extended-data items, and where the items of a record that
// lies whole in memory end: what the extended-data reads take of the
// record before its body. Inline, for the walks' straight paths; not part
// of the installed headers.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace karvel::detail::xdata {

// Bytes of an item's value after its code byte, for the codes whose value
// has a fixed size (the string and the byte chunk have a length byte).
constexpr unsigned fixed_value_size_of(int code) {
  switch (code) {
    case 1: case 3: case 70: return 2;
    case 2: return 1;
    case 5: return 8;
    case 10: case 11: case 12: case 13: return 24;
    case 40: case 41: case 42: return 8;
    case 71: return 4;
    default: return 0;  // the item is its code byte alone
  }
}

// The codes whose value is a length byte and that many bytes.
constexpr bool is_counted(int code) { return code == 0 || code == 4; }

// The same for every code byte (a signed code), from a table: the walks
// look it up for every item.
struct FixedValueSizes {
  std::uint8_t of_byte[256] = {};
  constexpr FixedValueSizes() {
    for (int byte = 0; byte < 256; ++byte)
      of_byte[byte] = static_cast<std::uint8_t>(fixed_value_size_of(static_cast<std::int8_t>(byte)));
  }
};
inline constexpr FixedValueSizes kFixedValueSizes;

// An item's whole size from its code byte and the byte after it, from
// one table: a counted item (length_mask 0xFF) is its code and length
// bytes and that many more, any other its code byte and fixed value. The
// branch on which it is measured faster than masking the length byte in
// without one: the next item's place waits on one load less.
struct ItemSizes {
  std::uint8_t base[256] = {};
  std::uint8_t length_mask[256] = {};
  constexpr ItemSizes() {
    for (int byte = 0; byte < 256; ++byte) {
      const bool counted = is_counted(static_cast<std::int8_t>(byte));
      base[byte] = static_cast<std::uint8_t>(counted ? 2u : 1u + fixed_value_size_of(static_cast<std::int8_t>(byte)));
      length_mask[byte] = counted ? 0xFF : 0;
    }
  }
  unsigned size(std::uint8_t code_byte, std::uint8_t next_byte) const {
    return length_mask[code_byte] != 0 ? 2u + next_byte : base[code_byte];
  }
};
inline constexpr ItemSizes kItemSizes;

// The bytes that gave the items of one record their sizes (each item's
// code, and the length byte of a string or a chunk) and where they lie
// from the first item. The items of another record with the same byte
// count that hold those bytes at those places have the same sizes, so
// the extended-data reads take the same bytes of it.
struct ItemLayout {
  static constexpr std::size_t kMaxChecks = 32;
  std::uint16_t count = 0;  // the items' byte count, which they fill; 0 for no layout
  std::uint8_t checks = 0;
  std::array<std::uint16_t, kMaxChecks> at;  // set up to `checks`
  std::array<std::uint8_t, kMaxChecks> byte;

  // The checks come in fours (the last four repeat a check where the
  // items gave fewer), so that each turn of the loop makes four; a turn
  // that finds a difference ends the search, since most layouts that
  // differ do so at their first items.
  bool matches(const std::uint8_t* items) const {
    for (std::size_t i = 0; i < checks; i += 4) {
      const unsigned differ =
          static_cast<unsigned>(items[at[i]] ^ byte[i]) | static_cast<unsigned>(items[at[i + 1]] ^ byte[i + 1]) |
          static_cast<unsigned>(items[at[i + 2]] ^ byte[i + 2]) | static_cast<unsigned>(items[at[i + 3]] ^ byte[i + 3]);
      if (differ != 0) return false;
    }
    return true;
  }
};

// Where the items from `taken` on end, each taken while it fits before
// `limit` (items[limit] readable), without keeping their layout.
inline unsigned items_end(const std::uint8_t* items, unsigned taken, unsigned limit) {
  while (taken < limit) {
    const unsigned size = kItemSizes.size(items[taken], items[taken + 1]);
    if (size > limit - taken) break;
    taken += size;
  }
  return taken;
}

// How many bytes the extended-data reads take as items from the `count`
// bytes announced, the items starting at `items` in a record with `room`
// bytes after the count: items are taken while one is left in the count
// and it fits both the count and the record. The byte behind the last
// that both allow, items[min(count, room)], must be readable: a string or
// chunk that starts on the last byte has its length byte there.
// When the items fill the count exactly, `layout` receives what they
// hold; otherwise its count is set to 0.
inline unsigned items_length(const std::uint8_t* items, unsigned count, unsigned room, ItemLayout& layout) {
  // Items are taken while one is left before the limit: each fits, so
  // taken never passes it.
  const unsigned limit = std::min(count, room);
  unsigned taken = 0;
  std::size_t checks = 0;
  bool cut = false;  // an item that does not fit ended them
  while (taken < limit && checks + 2 <= ItemLayout::kMaxChecks) {
    const std::uint8_t code_byte = items[taken];
    const std::uint8_t next_byte = items[taken + 1];  // readable: taken < limit
    const unsigned size = kItemSizes.size(code_byte, next_byte);
    if (size > limit - taken) {  // the items end before it; its bytes belong to the body
      cut = true;
      break;
    }
    // A counted item's length byte is checked as well; for any other
    // item the second entry is written over by the next.
    layout.at[checks] = static_cast<std::uint16_t>(taken);
    layout.byte[checks] = code_byte;
    layout.at[checks + 1] = static_cast<std::uint16_t>(taken + 1);
    layout.byte[checks + 1] = next_byte;
    checks += 1 + (kItemSizes.length_mask[code_byte] & 1u);
    taken += size;
  }
  // Items beyond what the checks can hold are walked alone; a layout of
  // that many is not kept.
  if (!cut && taken < limit) {
    const unsigned before = taken;
    taken = items_end(items, taken, limit);
    if (taken != before) checks = ItemLayout::kMaxChecks + 1;
  }
  const bool kept = taken == count && count <= room && checks > 0 && checks <= ItemLayout::kMaxChecks;
  for (; kept && checks % 4 != 0; ++checks) {
    layout.at[checks] = layout.at[checks - 1];
    layout.byte[checks] = layout.byte[checks - 1];
  }
  layout.count = static_cast<std::uint16_t>(kept ? count : 0);
  layout.checks = static_cast<std::uint8_t>(kept ? checks : 0);
  return taken;
}

// Layouts met earlier in a walk, two for each of a few classes of byte
// count, so that records whose extended data is laid out as an earlier
// record's are checked at its places instead of walked item by item:
// the extended data of one application keeps its layout from record to
// record, with other values.
class LayoutCache {
 public:
  unsigned items_length(const std::uint8_t* items, unsigned count, unsigned room) {
    ItemLayout* const pair = &layouts_[2 * (count % kClasses)];
    if (count <= room) {
      if (pair[0].count == count && pair[0].matches(items)) return count;
      if (pair[1].count == count && pair[1].matches(items)) return count;
    }
    // The layout kept longer gives way, unless the other has no layout.
    ItemLayout& replaced = pair[0].count == 0 || (pair[1].count != 0 && older_[count % kClasses] == 0) ? pair[0] : pair[1];
    older_[count % kClasses] = &replaced == &pair[0] ? 1 : 0;
    return xdata::items_length(items, count, room, replaced);
  }

 private:
  static constexpr std::size_t kClasses = 32;
  std::array<ItemLayout, 2 * kClasses> layouts_;  // count 0 until used
  std::array<std::uint8_t, kClasses> older_{};    // which of each pair was replaced longer ago
};

}  // namespace karvel::detail::xdata

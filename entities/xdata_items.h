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

// An item's whole size from its code byte and the byte after it: a
// counted item (length_mask 0xFF) is its code and length bytes and that
// many more, any other its code byte and fixed value.
struct ItemSizes {
  std::uint8_t base[256] = {};
  std::uint8_t length_mask[256] = {};
  // Which branch of size() measures the item: 0 for a counted one, 1 to
  // 6 for each fixed size.
  std::uint8_t kind[256] = {};
  constexpr ItemSizes() {
    for (int byte = 0; byte < 256; ++byte) {
      const bool counted = is_counted(static_cast<std::int8_t>(byte));
      base[byte] = static_cast<std::uint8_t>(counted ? 2u : 1u + fixed_value_size_of(static_cast<std::int8_t>(byte)));
      length_mask[byte] = counted ? 0xFF : 0;
      kind[byte] = counted ? 0 : kind_of_size(base[byte]);
    }
  }
  // The size by a branch on the item's kind, each kind's size a constant
  // of its branch: where the branches are predicted (the items of one
  // application follow each other in the same order from record to
  // record), the next item's place waits on no load, where taking the
  // size from the table makes each item wait on two (its code byte, then
  // the table). A string or chunk waits on its length byte.
  [[gnu::always_inline]] unsigned size(std::uint8_t code_byte, std::uint8_t next_byte) const {
    switch (kind[code_byte]) {
      case 0: return 2u + next_byte;
      case 1: return kept_constant(size_of_kind(1));
      case 2: return kept_constant(size_of_kind(2));
      case 3: return kept_constant(size_of_kind(3));
      case 4: return kept_constant(size_of_kind(4));
      case 5: return kept_constant(size_of_kind(5));
      default: return kept_constant(size_of_kind(6));
    }
  }

  // The fixed sizes (code byte and value) by kind.
  static constexpr unsigned size_of_kind(unsigned kind) {
    constexpr std::uint8_t kSizes[7] = {0, 25, 9, 3, 1, 2, 5};
    return kSizes[kind];
  }

 private:
  static constexpr std::uint8_t kind_of_size(unsigned size) {
    std::uint8_t kind = 1;
    while (kind < 6 && size_of_kind(kind) != size) ++kind;
    return kind;
  }
  // A constant that the compiler neither gathers with the others into a
  // table nor takes from a register known to hold it: either would put a
  // load back before the next item's place.
  [[gnu::always_inline]] static unsigned kept_constant(unsigned value) {
    asm volatile("" : "+r"(value));
    return value;
  }
};
inline constexpr ItemSizes kItemSizes;
static_assert([] {
  for (int byte = 0; byte < 256; ++byte)
    if (kItemSizes.length_mask[byte] == 0 && ItemSizes::size_of_kind(kItemSizes.kind[byte]) != kItemSizes.base[byte])
      return false;
  return true;
}(), "every fixed size has a branch of its own");

// The bytes that gave the items of one record their sizes (each item's
// code, and the length byte of a string or a chunk) and where they lie
// from the first item. The items of another record with the same byte
// count that hold those bytes at those places have the same sizes, so
// the extended-data reads take the same bytes of it.
struct ItemLayout {
  static constexpr std::size_t kMaxChecks = 32;
  // Set by items_length (a cache holds layouts it has not yet set, so
  // that making one writes nothing but which it holds).
  std::uint16_t count;  // the items' byte count, which they fill; 0 for no layout
  std::uint8_t checks;
  std::array<std::uint16_t, kMaxChecks> at;  // set up to `checks`
  std::array<std::uint8_t, kMaxChecks> byte;

  // The checks come in fours (the last four repeat a check where the
  // items gave fewer), so that each turn of the loop makes four; a turn
  // that finds a difference ends the search, since most layouts that
  // differ do so at their first items.
  bool matches(const std::uint8_t* items) const {
    const std::size_t n = checks;
    for (std::size_t i = 0; i < n; i += 4) {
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

// Layouts met earlier in a walk, two for each of kClasses classes of
// byte count and first bytes, so that records whose extended data is laid
// out as an earlier record's are checked at its places instead of walked
// item by item: the extended data of one application keeps its layout
// from record to record, with other values. A class is the byte count's
// with the items' second byte (a string's or chunk's length where one
// comes first), so that layouts of one count whose first string differs
// in length keep apart.
template <std::size_t kClasses>
class LayoutCacheOf {
  static_assert((kClasses & (kClasses - 1)) == 0);

 public:
  // What xdata::items_length returns for these items, from a layout kept
  // where one matches, else by walking them (and keeping their layout).
  unsigned items_length(const std::uint8_t* items, unsigned count, unsigned room) {
    const std::size_t c = class_of(items, count, room);
    if (matches(items, count, room, c)) return count;
    return xdata::items_length(items, count, room, replaced(c));
  }

 private:
  static std::size_t class_of(const std::uint8_t* items, unsigned count, unsigned room) {
    const unsigned second = count != 0 && room != 0 ? items[1] : 0;  // items[min(count, room)] is readable
    return (count * 31u + second * 7u) & (kClasses - 1);
  }

  // Whether the items are laid out as a layout of their class, so that
  // the reads take `count` bytes of them.
  bool matches(const std::uint8_t* items, unsigned count, unsigned room, std::size_t c) const {
    if (count > room) return false;
    const ItemLayout* const pair = &layouts_[2 * c];
    const unsigned held = held_[c];
    return ((held & 1) != 0 && pair[0].count == count && pair[0].matches(items)) ||
           ((held & 2) != 0 && pair[1].count == count && pair[1].matches(items));
  }

  // The layout of a class that gives way to a new one: the one kept
  // longer, unless the other holds none.
  ItemLayout& replaced(std::size_t c) {
    ItemLayout* const pair = &layouts_[2 * c];
    const unsigned held = held_[c];
    const bool first_empty = (held & 1) == 0 || pair[0].count == 0;
    const bool second_held = (held & 2) != 0 && pair[1].count != 0;
    const bool first = first_empty || (second_held && (held & 4) == 0);
    held_[c] = static_cast<std::uint8_t>((held & 3) | (first ? 1 | 4 : 2));
    return pair[first ? 0 : 1];
  }

  std::array<ItemLayout, 2 * kClasses> layouts_;  // those held_ names set
  // For each class: bit 0 and 1, whether its first and second layout are
  // set; bit 2, whether the first was replaced last.
  std::array<std::uint8_t, kClasses> held_{};
};

// The layouts the library's typed walk keeps in each walk (5 KB), and
// the larger set that a counting walk's caller keeps from call to call
// (50 KB): records of many layouts find theirs again there.
using LayoutCache = LayoutCacheOf<32>;
using WalkLayouts = LayoutCacheOf<256>;

}  // namespace karvel::detail::xdata

/*
 * Puts the one visit of a record's fields to two uses: collecting their names and marking those in
 * which two readings differ. Both go through each_table_field(), so a name's place in its list is
 * also the number of its bit. field_names() uses its argument only to choose the kind.
 */
#include "drawing/table_fields.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drawing/field_differences.h"

namespace karvel {
using namespace detail;
namespace {

template <class Record>
std::vector<std::string_view> names_of() {
  // The visit wants two records, but only the names are kept, so one default record serves as
  // both.
  const Record record;
  FieldNames names;
  each_table_field(record, record, names);
  return names.names;
}

// Each list made once, on first use, and never changed.
template <class Record>
std::span<const std::string_view> listed() {
  static const std::vector<std::string_view> names = names_of<Record>();
  return names;
}

}  // namespace

// A layer whose two readings differ only in linetype_index, its fourth field, gives 1 << 3 = 8.
template <class Record>
std::uint32_t detail::fields_not_held(const Record& zeros, const Record& padded) {
  FieldDifferences differences;
  each_table_field(zeros, padded, differences);
  return differences.bits;
}

// The template's body is in this source file alone, so a new record kind needs its line here or
// callers elsewhere will not link.
template std::uint32_t detail::fields_not_held(const Layer&, const Layer&);
template std::uint32_t detail::fields_not_held(const Linetype&, const Linetype&);
template std::uint32_t detail::fields_not_held(const TextStyle&, const TextStyle&);
template std::uint32_t detail::fields_not_held(const View&, const View&);
template std::uint32_t detail::fields_not_held(const Ucs&, const Ucs&);
template std::uint32_t detail::fields_not_held(const Vport&, const Vport&);
template std::uint32_t detail::fields_not_held(const Block&, const Block&);

std::span<const std::string_view> field_names(const Layer&) { return listed<Layer>(); }
std::span<const std::string_view> field_names(const Linetype&) { return listed<Linetype>(); }
std::span<const std::string_view> field_names(const TextStyle&) { return listed<TextStyle>(); }
std::span<const std::string_view> field_names(const View&) { return listed<View>(); }
std::span<const std::string_view> field_names(const Ucs&) { return listed<Ucs>(); }
std::span<const std::string_view> field_names(const Vport&) { return listed<Vport>(); }
std::span<const std::string_view> field_names(const Block&) { return listed<Block>(); }

}  // namespace karvel

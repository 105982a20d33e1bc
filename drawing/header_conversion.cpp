// The reader's header variables as the public Header: the sections and
// tables by hand, the settings by their table.
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "karvel/header_settings.h"

#include "drawing/drawing_impl.h"
#include "drawing/field_values.h"
#include "drawing/header_sources.h"
#include "reader/reader.h"

namespace karvel::detail {
namespace {

template <class Field>
auto value(const HeaderVariables& h, Field field) {
  if constexpr (std::is_member_object_pointer_v<Field>)
    return h.*field;
  else
    return field(h);
}

// A setting takes its field's value as it is, or as the public type of the
// same thing; nothing is narrowed or widened on the way.
template <class T>
void assign(T& out, const T& in) {
  out = in;
}
void assign(Vec3& out, const Point3& in) { out = v3(in); }
void assign(Vec2& out, const Point2& in) { out = v2(in); }
void assign(DateStamp& out, const DayTime& in) { out = {in.days, in.msecs}; }
void assign(Timer& out, const DayTime& in) { out = {in.days, in.msecs}; }

template <class Member, class Field>
constexpr bool assignable = requires(Header& out, const HeaderVariables& h, Member member, Field field) {
  assign(out.*member, value(h, field));
};

// The type of value each kind of setting is held in.
constexpr bool kind_fits(SettingKind kind, const SettingMember& member) {
  return std::visit(
      [kind](auto pointer) {
        using T = std::remove_cvref_t<decltype(std::declval<Header&>().*pointer)>;
        switch (kind) {
          case SettingKind::point3: return std::is_same_v<T, Vec3>;
          case SettingKind::point2: return std::is_same_v<T, Vec2>;
          case SettingKind::real:
          case SettingKind::angle: return std::is_same_v<T, double>;
          case SettingKind::integer: return std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int8_t>;
          case SettingKind::text: return std::is_same_v<T, std::string>;
          case SettingKind::date: return std::is_same_v<T, DateStamp>;
          case SettingKind::timer: return std::is_same_v<T, Timer>;
          case SettingKind::handle: return std::is_same_v<T, std::uint64_t>;
        }
        return false;
      },
      member);
}

// The first setting whose source is not the entry of its name in the same
// place, of a type that gives the setting's, or whose kind does not fit
// its member; the number of settings when there is none.
consteval std::size_t first_mismatched_setting() {
  const std::size_t n = std::size(header_settings);
  for (std::size_t i = 0; i < n; ++i) {
    const HeaderSetting& s = header_settings[i];
    if (i == std::size(header_setting_sources) || s.name != header_setting_sources[i].name) return i;
    const bool fits = std::visit(
        [](auto member, auto field) { return assignable<decltype(member), decltype(field)>; }, s.member,
        header_setting_sources[i].field);
    if (!fits || !kind_fits(s.kind, s.member)) return i;
  }
  return std::size(header_setting_sources) == n ? n : n + 1;
}
static_assert(first_mismatched_setting() == std::size(header_settings),
              "header_setting_sources must give every setting of header_settings, in its order, by name");

TableDirectoryEntry entry(const TableDescriptor& t, std::int64_t descriptor) {
  return {t.record_count, t.record_size, t.table_start, descriptor};
}

}  // namespace

void convert_header(const Reader& reader, Header& out, FileLayout& layout) {
  const DrawingSlot& slot = reader.slot();
  const HeaderVariables& h = reader.header;
  out.version = static_cast<Version>(slot.version_index);
  out.level = slot.header_level;
  const SectionDirectory& d = slot.directory;
  out.sections = {d.entity_start, d.entity_end, d.block_start, d.block_size, d.extra_start, d.extra_size};
  out.block_table = entry(slot.block_table, 0x2C);
  out.layer_table = entry(slot.layer_table, 0x36);
  out.style_table = entry(slot.style_table, 0x40);
  out.linetype_table = entry(slot.linetype_table, 0x4A);
  out.view_table = entry(slot.view_table, 0x54);
  // The later descriptors lie among the variables, moved down by the
  // groups the version and level leave out: 2 bytes from AC1004 on below
  // level 81, and in AC1009 the 12 of the table 8 group up to level 159.
  const int v = slot.version_index;
  const std::int64_t short_d = v >= VER_AC1004 && slot.header_level < 81 ? 2 : 0;
  const bool has_e = v >= VER_AC1006, has_f = v >= VER_AC1009;
  const bool has_8 = has_e && (v == VER_AC1006 || slot.header_level > 159);
  const std::int64_t short_e = has_8 ? 0 : 12;
  out.ucs_table = entry(slot.ucs_table, has_e ? 0x3EF - short_d : -1);
  out.vport_table = entry(slot.vport_table, has_e ? 0x500 - short_d : -1);
  layout.appid_table = entry(slot.table_8, has_8 ? 0x512 - short_d : -1);
  layout.table_9 = entry(slot.table_9, has_f ? 0x522 - short_d - short_e : -1);
  layout.table_10 = entry(slot.table_10, has_f ? 0x69F - short_d - short_e : -1);

  for (std::size_t i = 0; i < std::size(header_settings); ++i) {
    std::visit(
        [&](auto member, auto field) {
          if constexpr (assignable<decltype(member), decltype(field)>) assign(out.*member, value(h, field));
        },
        header_settings[i].member, header_setting_sources[i].field);
  }
}

}  // namespace karvel::detail

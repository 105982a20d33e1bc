// The table of header settings against the reader and the builder: each
// setting is stored from its first version on and nowhere before it, and
// comes from its own field.
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "drawing/header_sources.h"
#include "testing/entity_bytes.h"
#include "testing/test_support.h"

namespace karvel {
using namespace detail;
namespace {

bool holds_something(const Header& h, const HeaderSetting& setting) {
  return std::visit(
      [&](auto member) {
        const auto& value = h.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, Vec3>)
          return value != Vec3{};
        else if constexpr (std::is_same_v<T, Vec2>)
          return value != Vec2{};
        else if constexpr (std::is_same_v<T, std::string>)
          return !value.empty();
        else if constexpr (std::is_same_v<T, DateStamp>)
          return value.julian_day != 0 || value.milliseconds != 0;
        else if constexpr (std::is_same_v<T, Timer>)
          return value.days != 0 || value.milliseconds != 0;
        else
          return value != 0;
      },
      setting.member);
}

// Whether the header holds a setting: from its first version on, where
// three depend on the level as well.
bool stored(const HeaderSetting& s, Version version, std::uint16_t level) {
  const bool from_version = version >= s.since;
  const std::string_view name = s.name;
  if (name.starts_with("useri") || name.starts_with("userr"))
    return from_version || (version == Version::ac1002 && level > 104);
  if (name == "mirrtext") return from_version && level >= 81;
  if (name == "worldview") return from_version && level > 159;
  return from_version;
}

TEST(HeaderSettings, EachIsStoredFromItsFirstVersionOnAndNoneBefore) {
  struct Case {
    std::int16_t version;
    std::uint16_t level;
  };
  const Case cases[] = {{0, 104}, {0, 105}, {1, 122}, {2, 80}, {2, 129}, {3, 158}, {4, 159}, {4, 205}};
  for (const Case& c : cases) {
    testing::DrawingBuilder builder(c.version, c.level);
    // Every byte of every field set, so that each field the header holds
    // reads as something; mirrtext is kept to 0 or 1 as it is read.
    std::memset(static_cast<void*>(&builder.vars), 0x3F, sizeof builder.vars);
    builder.vars.mirrtext = 1;
    // A header read runs 12 bytes into the entities in AC1006 drawings.
    builder.add_entity(testing::EntityBytes(c.version, 1).xyz(1, 2, 3).xyz(4, 5, 6));
    auto drawing = Drawing::open(builder.build(), "settings.dwg");
    ASSERT_TRUE(drawing) << drawing.error().message;
    const Header& h = drawing->header();
    for (const HeaderSetting& s : header_settings)
      EXPECT_EQ(holds_something(h, s), stored(s, h.version, c.level))
          << s.name << " in " << version_text(h.version) << " of level " << c.level;
  }
}

// Two settings whose values are the same though their fields hold
// different ones share a field: the conversion takes one of them from the
// wrong place. Texts and the handle seed are left out (their sources are
// functions, each beside the field it names).
TEST(HeaderSettings, EachComesFromAFieldOfItsOwn) {
  testing::DrawingBuilder builder(4);
  std::memset(static_cast<void*>(&builder.vars), 0x3F, sizeof builder.vars);
  double real = 1.0;
  std::int16_t word = 2;  // 1 is mirrtext's, which is read as 0 where it is neither 0 nor 1
  std::int8_t byte = 1;
  std::int32_t day = 1;
  for (const SettingSource& source : header_setting_sources) {
    std::visit(
        [&](auto field) {
          if constexpr (std::is_member_object_pointer_v<decltype(field)>) {
            auto& value = builder.vars.*field;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Point3>)
              value = {real++, real++, real++};
            else if constexpr (std::is_same_v<T, Point2>)
              value = {real++, real++};
            else if constexpr (std::is_same_v<T, double>)
              value = real++;
            else if constexpr (std::is_same_v<T, std::int16_t>)
              value = word++;
            else if constexpr (std::is_same_v<T, std::int8_t>)
              value = byte++;
            else if constexpr (std::is_same_v<T, DayTime>)
              value = {day++, day++};
          }
        },
        source.field);
  }
  builder.vars.mirrtext = 1;
  auto drawing = Drawing::open(builder.build(), "fields.dwg");
  ASSERT_TRUE(drawing) << drawing.error().message;
  const Header& h = drawing->header();
  for (const HeaderSetting& a : header_settings) {
    if (a.kind == SettingKind::text || a.kind == SettingKind::handle) continue;
    EXPECT_TRUE(holds_something(h, a)) << a.name;
    for (const HeaderSetting& b : header_settings) {
      if (&a == &b || a.member.index() != b.member.index()) continue;
      const bool same = std::visit(
          [&](auto pa) {
            using P = decltype(pa);
            const auto pb = std::get<P>(b.member);
            const auto& va = h.*pa;
            const auto& vb = h.*pb;
            using T = std::remove_cvref_t<decltype(va)>;
            if constexpr (std::is_same_v<T, DateStamp>)
              return va.julian_day == vb.julian_day && va.milliseconds == vb.milliseconds;
            else if constexpr (std::is_same_v<T, Timer>)
              return va.days == vb.days && va.milliseconds == vb.milliseconds;
            else
              return va == vb;
          },
          a.member);
      EXPECT_FALSE(same) << a.name << " and " << b.name << " hold the same";
    }
  }
}

}  // namespace
}  // namespace karvel

// The table of header settings against the reader and the builder: each
// setting is stored from its first version on and nowhere before it, and
// comes from its own field.
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "testing/entity_bytes.h"
#include "testing/test_support.h"

namespace karvel {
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

// What the header stores beyond the first version: three settings depend
// on the level as well.
bool stored(const HeaderSetting& s, Version version, std::uint16_t level) {
  const std::string_view name = s.name;
  if (name.starts_with("useri") || name.starts_with("userr"))
    return version > Version::ac1002 || level > 104;
  if (name == "mirrtext") return version >= Version::ac1004 && level >= 81;
  if (name == "worldview") return version >= Version::ac1009 && level > 159;
  return version >= s.since;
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

}  // namespace
}  // namespace karvel

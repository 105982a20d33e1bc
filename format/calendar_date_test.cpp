#include "format/calendar_date.h"

#include <gtest/gtest.h>

namespace karvel::detail {
namespace {

TEST(CalendarDate, StampsGiveTheirGregorianDateAndTimeOfDay) {
  struct Case {
    DayTime stamp;
    std::int32_t year, month, day, hour, minute, second, millisecond;
  };
  const Case cases[] = {
      {{2451545, 0}, 2000, 1, 1, 0, 0, 0, 0},
      {{2448988, 86399999}, 1992, 12, 31, 23, 59, 59, 999},
      {{2451604, 49512345}, 2000, 2, 29, 13, 45, 12, 345},  // a leap day of a century year
      {{2415079, 0}, 1900, 2, 28, 0, 0, 0, 0},             // 1900 has no 29 February
      {{2415080, 0}, 1900, 3, 1, 0, 0, 0, 0},
      {{2299160, 0}, 1582, 10, 14, 0, 0, 0, 0},  // Gregorian also before its introduction
      {{2299161, 0}, 1582, 10, 15, 0, 0, 0, 0},
      {{2459431, 83867710}, 2021, 8, 4, 23, 17, 47, 710},  // the AC1003 blank drawing's creation
      {{1721120, 0}, 0, 3, 1, 0, 0, 0, 0},
      // Below 1 March of the year 0 the truncating steps give these values.
      {{1721119, 0}, 0, 3, 1, 0, 0, 0, 0},
      {{1, 0}, -4712, 0, 0, 0, 0, 0, 0},
      {{0, 0}, -4712, 0, -1, 0, 0, 0, 0},
      // Times outside one day stay as they are: the date does not move.
      {{2451545, 90061001}, 2000, 1, 1, 25, 1, 1, 1},
      {{2451545, -61001}, 2000, 1, 1, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "days " << c.stamp.days << " msecs " << c.stamp.msecs);
    const CalendarDate d = calendar_date(c.stamp);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.hour, c.hour);
    EXPECT_EQ(d.minute, c.minute);
    EXPECT_EQ(d.second, c.second);
    EXPECT_EQ(d.millisecond, c.millisecond);
  }
}

TEST(CalendarDate, ExtremeDayNumbersStayInRange) {
  // 4 * (jd - 1721119) overflows 32 bits for these; the year still fits.
  const CalendarDate high = calendar_date({INT32_MAX, INT32_MAX});
  EXPECT_GT(high.year, 5000000);
  EXPECT_GE(high.month, 1);
  EXPECT_LE(high.month, 12);
  EXPECT_EQ(high.hour, 596);
  const CalendarDate low = calendar_date({INT32_MIN, INT32_MIN});
  EXPECT_LT(low.year, -5000000);
  EXPECT_EQ(low.hour, -596);
}

TEST(Duration, TimersAreHoursNotReducedToDays) {
  struct Case {
    DayTime timer;
    std::int64_t hours;
    std::int32_t minutes, seconds, milliseconds;
  };
  const Case cases[] = {
      {{0, 0}, 0, 0, 0, 0},
      {{0, 1234}, 0, 0, 1, 234},
      {{0, 3723004}, 1, 2, 3, 4},
      {{2, 3723004}, 49, 2, 3, 4},
      {{500, 0}, 12000, 0, 0, 0},
      {{1, -1}, 23, 59, 59, 999},  // the milliseconds count against the days
      {{-1, 0}, -24, 0, 0, 0},
      {{0, -1234}, 0, 0, -1, -234},
      {{INT32_MAX, INT32_MAX}, 51539608124LL, 31, 23, 647},  // no overflow in 64 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "days " << c.timer.days << " msecs " << c.timer.msecs);
    const Duration d = timer_duration(c.timer);
    EXPECT_EQ(d.hours, c.hours);
    EXPECT_EQ(d.minutes, c.minutes);
    EXPECT_EQ(d.seconds, c.seconds);
    EXPECT_EQ(d.milliseconds, c.milliseconds);
    EXPECT_EQ(d.negative(), c.timer.days < 0 || (c.timer.days == 0 && c.timer.msecs < 0));
  }
}

}  // namespace
}  // namespace karvel::detail

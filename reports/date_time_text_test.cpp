#include "reports/date_time_text.h"

#include <gtest/gtest.h>

namespace karvel::detail {
namespace {

TEST(DateText, JulianDaysGiveTheirCalendarDates) {
  struct Case {
    std::int32_t days;
    const char* text;
  };
  const Case cases[] = {
      {2451545, "1/1/2000"},    {2448623, "1/1/1992"},   {2448988, "12/31/1992"},
      {2299160, "10/14/1582"},  {2299161, "10/15/1582"}, {1721120, "3/1/0"},
      {1721119, "3/1/0"},  // truncating divisions give the next day's text
      {1, "0/0/-4712"},         {0, "0/-1/-4712"},
  };
  for (const Case& c : cases) EXPECT_EQ(date_text(calendar_date({c.days, 0})), c.text) << "days " << c.days;
}

TEST(DateText, ExtremeDayNumbersDoNotOverflow) {
  // Every 32-bit day number runs the steps in 64 bits; the results only
  // need to be the integers those steps give, without undefined behaviour.
  EXPECT_FALSE(date_text(calendar_date({INT32_MAX, 0})).empty());
  EXPECT_FALSE(date_text(calendar_date({INT32_MIN, 0})).empty());
}

TEST(TimeText, MillisecondCountsGiveHoursMinutesSecondsAndMilliseconds) {
  struct Case {
    std::int64_t msecs;
    const char* text;
  };
  const Case cases[] = {
      {0, "0000:00:00.000"},
      {1234, "0000:00:01.234"},  // 234, never 233
      {49512345, "0013:45:12.345"},
      {86399999, "0023:59:59.999"},
      {3723004, "0001:02:03.004"},
      {2LL * 86400000 + 3723004, "0049:02:03.004"},  // hours not reduced modulo 24
      {500LL * 86400000, "12000:00:00.000"},
      {-1234, "-0000:00:01.234"},
  };
  for (const Case& c : cases) EXPECT_EQ(time_text(split_milliseconds(c.msecs)), c.text) << "msecs " << c.msecs;
}

TEST(TimeText, TimesOfDayAndTimersPrintTheirParts) {
  struct Case {
    DayTime stamp;
    const char* time_of_day;
    const char* timer;
  };
  const Case cases[] = {
      {{2448623, 49512345}, "0013:45:12.345", "58766965:45:12.345"},
      {{0, 86399999}, "0023:59:59.999", "0023:59:59.999"},
      {{2, 3723004}, "0001:02:03.004", "0049:02:03.004"},
      {{0, 90000000}, "0025:00:00.000", "0025:00:00.000"},  // more than a day, not carried into the date
      {{0, -1234}, "-0000:00:01.234", "-0000:00:01.234"},
      {{-1, 0}, "0000:00:00.000", "-0024:00:00.000"},
      {{INT32_MIN, INT32_MIN}, "-0596:31:23.648", "-51539608148:31:23.648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "days " << c.stamp.days << " msecs " << c.stamp.msecs);
    EXPECT_EQ(time_text(calendar_date(c.stamp)), c.time_of_day);
    EXPECT_EQ(time_text(timer_duration(c.stamp)), c.timer);
  }
}

}  // namespace
}  // namespace karvel::detail

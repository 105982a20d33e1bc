#pragma once
// Text of the calendar dates, times of day and timer lengths for the timer
// report.
#include <string>

#include "format/calendar_date.h"

namespace karvel::detail {

// "month/day/year", each part as a decimal integer without padding.
std::string date_text(const CalendarDate& date);

// "hhhh:mm:ss.mmm" of the date's time of day.
std::string time_text(const CalendarDate& date);

// "hhhh:mm:ss.mmm" of a length; hours are not reduced modulo 24. A negative
// length prints "-" and the text of its magnitude.
std::string time_text(const Duration& length);

}  // namespace karvel::detail

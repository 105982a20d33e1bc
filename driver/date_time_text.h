#pragma once
// Text of Julian day numbers and millisecond counts for the timer report.
#include <cstdint>
#include <string>

namespace karvel {

// "month/day/year" of a Julian day number, by the truncating steps that
// give the Gregorian date from 1 March of the year 0 on (day 1721120).
std::string date_text(std::int32_t julian_day);

// "hhhh:mm:ss.mmm" of a count of milliseconds; hours are not reduced
// modulo 24. A negative count prints "-" and the text of its magnitude.
std::string time_text(std::int64_t milliseconds);

}  // namespace karvel

#pragma once
// A date stamp as ISO 8601 text, "1993-04-15T13:45:12.345".
#include <optional>
#include <string>

#include <karvel/header.h>

namespace karvel::exporter {

// Empty for a day before 1 January of the year 1 (a drawing that was never
// saved holds day 0) or a time of day outside one day.
std::optional<std::string> iso_date_time(const DateStamp& stamp);

}  // namespace karvel::exporter

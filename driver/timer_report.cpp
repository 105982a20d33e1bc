#include "driver/timer_report.h"

#include "access/reader.h"
#include "driver/date_time_text.h"

namespace karvel {
namespace {

// A timer's days and milliseconds as one count; 64 bits hold any 32-bit
// day count times 86400000.
std::int64_t timer_milliseconds(const DayTime& t) {
  return static_cast<std::int64_t>(t.days) * 86400000 + t.msecs;
}

}  // namespace

void print_timer_report(Reader& reader, const char* report_name, const ReportOutput& output) {
  const HeaderVariables& h = reader.header;
  std::fprintf(output.out, "\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\"\n", report_name,
               date_text(h.create_date.days).c_str(), time_text(h.create_date.msecs).c_str(),
               date_text(h.update_date.days).c_str(), time_text(h.update_date.msecs).c_str(),
               time_text(timer_milliseconds(h.edit_time)).c_str(), time_text(timer_milliseconds(h.user_timer)).c_str());
}

}  // namespace karvel

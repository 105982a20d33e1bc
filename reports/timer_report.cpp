/*
 * Turns four header values into one line of quoted fields. The two dates are converted once each
 * and printed as date and time, while the two timers go through timer_duration so that time_text
 * can format them too.
 */
#include "reports/timer_report.h"

#include "reader/reader.h"
#include "reports/date_time_text.h"
#include "format/calendar_date.h"

namespace karvel::detail {

void print_timer_report(Reader& reader, const char* report_name, const ReportOutput& output) {
  const HeaderVariables& h = reader.header;
  const CalendarDate created = calendar_date(h.create_date);
  const CalendarDate updated = calendar_date(h.update_date);
  // The strings behind the c_str() pointers are temporaries that live until the end of this
  // statement, so the pointers must not be kept beyond the call.
  std::fprintf(output.out, "\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\"\n", report_name,
               date_text(created).c_str(), time_text(created).c_str(), date_text(updated).c_str(),
               time_text(updated).c_str(), time_text(timer_duration(h.edit_time)).c_str(),
               time_text(timer_duration(h.user_timer)).c_str());
}

}  // namespace karvel::detail

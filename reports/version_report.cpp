/*
 * Prints a rule, the drawing's name and a release text chosen by the version index of the reader's
 * current slot.
 */
#include "reports/version_report.h"

#include "reader/reader.h"

namespace karvel::detail {

void print_version_report(Reader& reader, const char* report_name, const ReportOutput& output) {
  // The position is the version index: 0 gives Version 2.5 and 4 gives Release 11.0 or 12.0, so
  // the order must not change.
  static const char* const kReleases[] = {
      " \t- Version 2.5 \n",  " \t- Version 2.6 \n",           " \t- Release 9.0 \n",
      " \t- Release 10.0 \n", " \t- Release 11.0 or 12.0 \n",
  };
  std::fprintf(output.out, "\n\n===========================================================================");
  std::fprintf(output.out, "\nDrawing File Name : %s", report_name);
  const int v = reader.slot().version_index;
  // Reports run only for identified drawings, so v is 0 to 4.
  if (v >= 0 && v <= 4) std::fprintf(output.out, "%s", kReleases[v]);
}

}  // namespace karvel::detail

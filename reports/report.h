#pragma once
// What every report is given: the reader with the drawing open and its
// header read, the report name (the drawing name in upper case) and the
// streams to print to.
#include <cstdio>

namespace karvel::detail {
struct Reader;

struct ReportOutput {
  std::FILE* out;  // the report text
  std::FILE* err;  // the entity summary's spinner
};

using ReportFunction = void (*)(Reader& reader, const char* report_name, const ReportOutput& output);

}  // namespace karvel::detail

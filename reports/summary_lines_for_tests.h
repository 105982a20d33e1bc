#pragma once
// Test helpers: the header summary cut into its lines.
#include <string>
#include <vector>

namespace karvel::testing {

// The report split at its newlines; the report begins with one, so the
// first element is the empty text before it.
inline std::vector<std::string> report_lines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = report.find('\n', start);
    lines.push_back(report.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) return lines;
    start = nl + 1;
  }
}

// The lines that begin with one of `labels`.
inline std::vector<std::string> lines_with(const std::string& report, const std::vector<std::string>& labels) {
  std::vector<std::string> found;
  for (const std::string& line : report_lines(report))
    for (const std::string& label : labels)
      if (line.compare(0, label.size(), label) == 0) {
        found.push_back(line);
        break;
      }
  return found;
}

}  // namespace karvel::testing

#include "driver/command_line.h"

#include <memory>
#include <string>

#include "access/reader.h"
#include "driver/report.h"
#include "driver/timer_report.h"
#include "driver/version_report.h"
#include "entities/entity_summary.h"
#include "header/header_summary.h"
#include "tables/block_list.h"
#include "tables/table_listings.h"

namespace karvel {
namespace {

// Buffer sizes of main_stream, block_stream and extra_stream.
constexpr std::size_t kMainBuffer = 16384;
constexpr std::size_t kBlockBuffer = 8192;
constexpr std::size_t kExtraBuffer = 4096;

// Report letters, in the order of the usage text.
struct ReportLetter {
  char letter;
  const char* title;
  ReportFunction report;
};

const ReportLetter kReports[] = {
    {'b', "Block list", print_block_list},
    {'e', "Entity summary", print_entity_summary},
    {'h', "Header summary", print_header_summary},
    {'l', "Layer list", print_layer_list},
    {'p', "Viewport list", print_vport_list},
    {'r', "AutoCAD drawing version number", print_version_report},
    {'s', "Shape list", print_shape_list},
    {'t', "CDF report of timer variables", print_timer_report},
    {'u', "UCS list", print_ucs_list},
    {'v', "View list", print_view_list},
    {'y', "Linetype list", print_linetype_list},
};

ReportFunction find_report(char letter) {
  for (const ReportLetter& r : kReports)
    if (r.letter == letter) return r.report;
  return nullptr;
}

// Only the ASCII letters change case; bytes of 128 and above stay.
std::string to_upper(const char* s) {
  std::string t(s);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return t;
}
std::string to_lower(const char* s) {
  std::string t(s);
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return t;
}

void print_banner(std::FILE* err) {
  std::fprintf(err, "\nKARVEL is a utility for analyzing AutoCAD drawings \t       Revision: 1.4\n");
  std::fprintf(err, "\nWritten by the karvel authors; it reads drawings and changes nothing.\n");
}

void print_usage(std::FILE* out, std::FILE* err) {
  std::fprintf(out, "\nUsage   : karvel [-option...]  *.dwg \n");
  std::fprintf(out, "\nOptions :");
  for (const ReportLetter& r : kReports) std::fprintf(out, "\n               %c = %s", r.letter, r.title);
  std::fprintf(out, "\n\nSample call is :  karvel -hvly *.dwg\n\n");
  std::fflush(out);
  std::fprintf(err, "karvel is free to copy and distribute, and comes with no warranty of any kind;");
  std::fprintf(err, "\nthe authors accept no liability for its use or for any damage it may cause.\n");
}

// Letters are taken from positions 1 to 10 of the option string; position
// 0 (by convention a dash) is never looked at.
void run_reports(Reader& reader, const std::string& options, const char* report_name, const ReportOutput& output) {
  for (std::size_t j = 1; j <= 10 && j < options.size(); ++j) {
    if (ReportFunction report = find_report(options[j])) {
      report(reader, report_name, output);
    } else {
      std::fflush(output.out);
      std::fprintf(output.err, "\n\nInvalid Switch - Type KARVEL with no arguments for help");
    }
  }
}

}  // namespace

int run_karvel(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  print_banner(err);
  if (argc < 3) {
    print_usage(out, err);
    return 1;
  }
  const std::string options = to_lower(argv[1]);
  const ReportOutput output{out, err};
  auto reader = std::make_unique<Reader>();
  for (int i = 2; i < argc; ++i) {
    // The drawing is opened under its name as typed; reports print it in
    // upper case, whatever its length.
    const std::string report_name = to_upper(argv[i]);
    if (!drawing_open(*reader, argv[i], kMainBuffer, kBlockBuffer, kExtraBuffer)) {
      std::fprintf(out, "Error opening file %s\n", report_name.c_str());
      std::fflush(out);
      return 1;
    }
    if (!identify_drawing(*reader)) {
      std::fprintf(out, "\n%s -- Invalid AutoCAD version, older than 2.5 or newer than Rel. 11\n",
                   report_name.c_str());
      drawing_close(*reader);
      continue;
    }
    run_reports(*reader, options, report_name.c_str(), output);
    drawing_close(*reader);
  }
  std::fflush(out);
  return 0;
}

}  // namespace karvel

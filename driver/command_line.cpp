#include "driver/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "reader/reader.h"
#include "reports/report.h"
#include "reports/timer_report.h"
#include "reports/version_report.h"
#include "reports/entity_summary.h"
#include "reports/header_summary.h"
#include "reports/block_list.h"
#include "reports/table_listings.h"

namespace karvel::detail {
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
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Memory of the driver's own, from malloc: libstdc++'s operator new, the
// nothrow one too, fails by throwing, and where memory runs out the
// exception itself may find none.
struct FreeMemory {
  void operator()(void* p) const { std::free(p); }
};
struct DeleteReader {
  void operator()(Reader* r) const {
    r->~Reader();
    std::free(r);
  }
};
using ReaderMemory = std::unique_ptr<Reader, DeleteReader>;

// The drawing's name in upper case, as the reports print it, whatever its
// length.
class ReportName {
 public:
  bool set(const char* name) {
    const std::size_t length = std::strlen(name);
    if (length >= capacity_) {
      auto* bigger = static_cast<char*>(std::realloc(text_.get(), length + 1));
      if (bigger == nullptr) return false;
      (void)text_.release();
      text_.reset(bigger);
      capacity_ = length + 1;
    }
    for (std::size_t i = 0; i < length; ++i) text_.get()[i] = upper(name[i]);
    text_.get()[length] = '\0';
    return true;
  }
  const char* c_str() const { return text_.get(); }

 private:
  std::unique_ptr<char, FreeMemory> text_;
  std::size_t capacity_ = 0;
};

// The letters at positions 1 to 10 of the option string, in lower case;
// position 0 (by convention a dash) is never looked at. They are kept in
// place, so that no allocation is made before the first drawing.
class OptionLetters {
 public:
  explicit OptionLetters(const char* options) {
    if (options[0] == '\0') return;
    for (std::size_t j = 1; j <= kMaxLetters && options[j] != '\0'; ++j) letters_[count_++] = lower(options[j]);
  }
  const char* begin() const { return letters_; }
  const char* end() const { return letters_ + count_; }

 private:
  static constexpr std::size_t kMaxLetters = 10;
  char letters_[kMaxLetters] = {};
  std::size_t count_ = 0;
};

void print_banner(std::FILE* err) {
  std::fprintf(err, "\nKARVEL is a utility for analyzing AutoCAD drawings \t       Revision: 1.4\n");
  std::fprintf(err, "\nWritten by the karvel authors; it reads drawings and changes nothing.\n");
}

void print_usage(std::FILE* out) {
  std::fprintf(out, "\nUsage   : karvel [-option...]  *.dwg \n");
  std::fprintf(out, "\nOptions :");
  for (const ReportLetter& r : kReports) std::fprintf(out, "\n               %c = %s", r.letter, r.title);
  std::fprintf(out, "\n\nSample call is :  karvel -hvly *.dwg\n\n");
}

void print_notice(std::FILE* err) {
  std::fprintf(err, "karvel is free to copy and distribute, and comes with no warranty of any kind;");
  std::fprintf(err, "\nthe authors accept no liability for its use or for any damage it may cause.\n");
}

// The failure messages start on a line of their own: the error stream may
// stand after the spinner or an invalid-switch message.
void print_write_error(std::FILE* err, int cause) {
  if (cause != 0)
    std::fprintf(err, "\nkarvel: write error: %s\n", std::strerror(cause));
  else
    std::fprintf(err, "\nkarvel: write error\n");
}

void print_read_error(std::FILE* err, const char* name, int cause) {
  std::fprintf(err, "\nkarvel: %s: read error: %s\n", name, read_error_text(cause));
}

void print_memory_failure(std::FILE* err, const char* name) {
  std::fprintf(err, "\nkarvel: %s: %s\n", name, std::strerror(ENOMEM));
}

// The line of a drawing that cannot be opened, printed without allocating:
// the failure may be the want of memory.
void print_open_failure(std::FILE* out, const char* name) {
  std::fputs("Error opening file ", out);
  for (const char* c = name; *c != '\0'; ++c) std::fputc(upper(*c), out);
  std::fputc('\n', out);
}

// Tells whether writing to `out` has failed, and if so prints the message
// with its cause. With `flush` the pending output is written first (before
// a message on the error stream, and at the end); without it the check
// changes nothing, so that output keeps its order with the error stream
// when both go to one file. The write that failed set errno; while output
// is still pending, flushing it fails again and sets errno anew.
bool write_failed(std::FILE* out, std::FILE* err, bool flush) {
  if (!flush && !std::ferror(out)) return false;
  const int earlier = errno;
  errno = 0;
  if (std::fflush(out) == 0 && !std::ferror(out)) return false;
  print_write_error(err, errno != 0 ? errno : earlier);
  return true;
}

// How the reports of one drawing ended.
enum class Outcome {
  kReported,
  kFailed,  // a read error or a report without memory: the run goes on, status 1
  kStop,    // a write error: the run stops, status 1
};

// A failure of the drawing, told on the error stream after the output so
// far.
Outcome drawing_failed(const ReportOutput& output, const char* name, int read_error) {
  if (write_failed(output.out, output.err, true)) return Outcome::kStop;
  if (read_error != 0)
    print_read_error(output.err, name, read_error);
  else
    print_memory_failure(output.err, name);
  return Outcome::kFailed;
}

// Runs the reports of the option letters on the open drawing; after each,
// a failed write stops the run and a failed read the drawing's reports.
Outcome run_reports(Reader& reader, const OptionLetters& options, const char* name, const char* report_name,
                    const ReportOutput& output) {
  for (const char letter : options) {
    ReportFunction report = find_report(letter);
    if (report == nullptr) {
      if (write_failed(output.out, output.err, true)) return Outcome::kStop;
      std::fprintf(output.err, "\n\nInvalid Switch - Type KARVEL with no arguments for help");
      continue;
    }
    try {
      report(reader, report_name, output);
    } catch (const std::bad_alloc&) {
      return drawing_failed(output, name, 0);
    }
    if (write_failed(output.out, output.err, false)) return Outcome::kStop;
    if (const int error = drawing_read_error(reader)) return drawing_failed(output, name, error);
  }
  return Outcome::kReported;
}

Outcome report_drawing(Reader& reader, const OptionLetters& options, const char* name, const char* report_name,
                       const ReportOutput& output) {
  const int identified = identify_drawing(reader);
  // A version or header that could not be read is not of another version.
  if (const int error = drawing_read_error(reader)) return drawing_failed(output, name, error);
  if (!identified) {
    std::fprintf(output.out, "\n%s -- Invalid AutoCAD version, older than 2.5 or newer than Rel. 11\n",
                 report_name);
    return write_failed(output.out, output.err, false) ? Outcome::kStop : Outcome::kReported;
  }
  return run_reports(reader, options, name, report_name, output);
}

// Opens `name` for the reports, making the reader first when there is none
// yet. Every allocation of opening a drawing is made here, so that one
// that fails is the failed open it is. The large ones (the reader, the
// buffers, a pipe's bytes) come from malloc; a small one that throws is
// caught.
bool open_for_reports(ReaderMemory& reader, const char* name, ReportName& report_name,
                      const SourceOpener& open_source) {
  try {
    if (!report_name.set(name)) return false;
    if (!reader) {
      void* memory = std::malloc(sizeof(Reader));
      if (memory == nullptr) return false;
      reader.reset(new (memory) Reader());
    }
    OpenedSource opened = open_source(name);
    if (!opened.source) {
      reader->open_error = opened.error;
      return false;
    }
    return drawing_open(*reader, std::move(opened.source), kMainBuffer, kBlockBuffer, kExtraBuffer) == 1;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

int run_karvel(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  return run_karvel(argc, argv, out, err, open_file_source);
}

int run_karvel(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
               const SourceOpener& open_source) {
  print_banner(err);
  if (argc < 3) {
    print_usage(out);
    if (!write_failed(out, err, true)) print_notice(err);
    return 1;
  }
  const OptionLetters options(argv[1]);
  const ReportOutput output{out, err};
  ReaderMemory reader;
  ReportName report_name;
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    // The drawing is opened under its name as typed; reports print it in
    // upper case, whatever its length.
    const char* name = argv[i];
    if (!open_for_reports(reader, name, report_name, open_source)) {
      print_open_failure(out, name);
      write_failed(out, err, true);
      return 1;
    }
    const Outcome outcome = report_drawing(*reader, options, name, report_name.c_str(), output);
    drawing_close(*reader);
    if (outcome == Outcome::kStop) return 1;
    if (outcome == Outcome::kFailed) status = 1;
  }
  if (write_failed(out, err, true)) return 1;
  return status;
}

int close_output(std::FILE* out, std::FILE* err, int status) {
  if (std::ferror(out)) {  // run_karvel has told of it
    std::fclose(out);
    return status;
  }
  // run_karvel has flushed the output: what fails now is the close itself
  // (a file system that writes back on close). Standard output closed from
  // the start, with nothing written to it, is no error.
  errno = 0;
  if (std::fclose(out) != 0 && errno != EBADF) {
    print_write_error(err, errno);
    return 1;
  }
  return status;
}

}  // namespace karvel::detail

/*
 * Turns the arguments into options, checks the inputs on a number of threads and writes one report
 * in the order of the inputs. The options are held against one another before any input is opened.
 * Run then draws inputs from a walk, lets a worker check each and render its part as text, and
 * passes the parts to a step that counts, prints messages and writes. Workers leave the run's
 * totals alone; those belong to that last step. A failed write ends the run without a verdict, and
 * otherwise the exit status comes from the counts and the failure flags.
 */
#include "check/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <karvel/text.h>
#include <karvel/version.h>

#include "batch/input_count.h"
#include "batch/inputs.h"
#include "batch/jobs_option.h"
#include "batch/name_text.h"
#include "batch/file_bytes.h"
#include "batch/ordered_run.h"
#include "batch/output_file.h"
#include "batch/progress_line.h"
#include "batch/gathered_record.h"
#include "batch/run_summary.h"
#include "batch/standard_input.h"
#include "check/check_drawing.h"
#include "check/csv_report.h"
#include "check/file_facts.h"
#include "check/json_report.h"
#include "check/text_report.h"

namespace karvel::check {
namespace {

enum class Format : std::uint8_t { text, json, jsonl, csv };

struct Options {
  Format format = Format::text;
  bool quiet = false;
  bool sha256 = false;  // --checksum sha256
  bool help = false, version = false;
  unsigned jobs = 0;  // 0: one per processor
  std::string list;   // --files-from
  bool nul_separated = false;
  std::string summary;  // --summary FILE
  CodePage code_page = CodePage::cp437;  // --codepage: what names in findings are decoded from
  std::vector<std::string> drawings;
};

const char kUsage[] =
    "Usage: karvel-check [--json | --jsonl | --csv] [--checksum sha256] [-q] [-j N]\n"
    "                    [--files-from LIST [-0]] [--summary FILE] [--codepage CP]\n"
    "                    DRAWING|FOLDER|-...\n"
    "Identifies each drawing from its bytes and tells whether it is sound:\n"
    "  NAME: STATUS (VERSION, fmt/NN), then one line per finding.\n"
    "Statuses: valid, damaged, unreadable, unsupported, not-a-drawing.\n"
    "\n"
    "  --json             one JSON document for the run\n"
    "  --jsonl            one JSON object per drawing, one per line\n"
    "  --csv              one line per file: name, size, modified, status, version,\n"
    "                     puid, mime, finding count, first finding\n"
    "  --checksum sha256  each file's SHA-256 besides\n"
    "  -q                 report only the drawings that are not valid\n"
    "  -j, --jobs N       N drawings at a time (default: one per processor);\n"
    "                     the report is the same\n"
    "  --files-from LIST  also the files named in LIST, one a line; - is standard input\n"
    "  -0, --null         the names in LIST end with NUL (find -print0)\n"
    "  --summary FILE     write the run's summary to FILE as JSON\n"
    "  -c, --codepage CP  the code page of the drawings' texts, which the findings\n"
    "                     quote as UTF-8: 437 (the default), 850, 1252\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "\n"
    "A folder gives every regular file below it, in order of the names; - is\n"
    "standard input. A run over more than one drawing ends with a summary on\n"
    "standard error.\n"
    "Exit status: 0 every drawing valid, 1 any file not valid or a checksum not made,\n"
    "2 a usage error or a report that could not be written.\n"
    "See karvel-check(1) and karvel-export(1).\n";

// The value of an option given as "--name VALUE", "--name=VALUE" or, for
// those with a short form, "-x VALUE" and "-xVALUE".
bool option_value(int argc, const char* const* argv, int& i, const char* long_name, char short_name,
                  std::string& value, bool& matched, std::string& problem) {
  const std::string_view a = argv[i];
  const std::string long_form = std::string("--") + long_name;
  // There are three outcomes: false with `problem` set when the value is missing, true with
  // `matched` set when the option was taken, and true without it when the argument is some other
  // option and the caller should try the next name.
  matched = false;
  // The next argument is taken as the value whatever it looks like, so `-j -q` gives \"-q\"; `i`
  // moves past it. A short name of 0 turns the short forms off.
  if (a == long_form || (short_name && a.size() == 2 && a[0] == '-' && a[1] == short_name)) {
    matched = true;
    if (i + 1 >= argc) {
      problem = std::string(a) + " needs a value";
      return false;
    }
    value = argv[++i];
    return true;
  }
  // The text after the first = is the value: `--summary=a=b` gives \"a=b\", and `--summary=` gives
  // an empty one, which parse refuses.
  if (a.starts_with(long_form + "=")) {
    matched = true;
    value = a.substr(long_form.size() + 1);
    return true;
  }
  if (short_name && a.size() > 2 && a[0] == '-' && a[1] == short_name) {
    matched = true;
    value = a.substr(2);
    return true;
  }
  return true;
}

// Parses argv; returns false (with the message in `problem`) on a usage error.
bool parse(int argc, const char* const* argv, Options& options, std::string& problem) {
  bool formats_given = false, options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // A lone - is a drawing, and so is anything after --. An empty argument counts as a name too;
    // the order of the tests keeps a[1] from being read past its end.
    if (options_end || a[0] != '-' || a[1] == '\0') {
      options.drawings.emplace_back(a);
      continue;
    }
    if (std::strcmp(a, "--") == 0) {
      options_end = true;
      continue;
    }
    if (std::strcmp(a, "--json") == 0 || std::strcmp(a, "--jsonl") == 0 || std::strcmp(a, "--csv") == 0) {
      // The csv test must come first: a[6] lies past the end of \"--csv\", while it is the
      // terminator of \"--json\" and the l of \"--jsonl\".
      const Format f = a[2] == 'c' ? Format::csv : a[6] == 'l' ? Format::jsonl : Format::json;
      // Giving the same format twice is accepted; only a different one is an error.
      if (formats_given && f != options.format) {
        problem = "--json, --jsonl and --csv exclude each other";
        return false;
      }
      options.format = f;
      formats_given = true;
      continue;
    }
    if (std::strcmp(a, "--checksum") == 0) {
      if (i + 1 >= argc || std::strcmp(argv[i + 1], "sha256") != 0) {
        problem = "--checksum takes sha256";
        return false;
      }
      options.sha256 = true;
      ++i;
      continue;
    }
    if (std::strcmp(a, "-q") == 0 || std::strcmp(a, "--quiet") == 0) {
      options.quiet = true;
      continue;
    }
    if (std::strcmp(a, "-0") == 0 || std::strcmp(a, "--null") == 0) {
      options.nul_separated = true;
      continue;
    }
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      options.help = true;
      continue;
    }
    if (std::strcmp(a, "--version") == 0) {
      options.version = true;
      continue;
    }
    std::string value;
    bool matched = false;
    if (!option_value(argc, argv, i, "jobs", 'j', value, matched, problem)) return false;
    if (matched) {
      const std::optional<unsigned> jobs = batch::parse_jobs(value);
      if (!jobs) {
        problem = "-j needs a number of jobs from 1 to " + std::to_string(batch::kMaxJobs);
        return false;
      }
      options.jobs = *jobs;
      continue;
    }
    if (!option_value(argc, argv, i, "files-from", 0, value, matched, problem)) return false;
    if (matched) {
      if (value.empty()) {
        problem = "--files-from needs a file name";
        return false;
      }
      options.list = value;
      continue;
    }
    if (!option_value(argc, argv, i, "summary", 0, value, matched, problem)) return false;
    if (matched) {
      if (value.empty()) {
        problem = "--summary needs a file name";
        return false;
      }
      options.summary = value;
      continue;
    }
    if (!option_value(argc, argv, i, "codepage", 'c', value, matched, problem)) return false;
    if (matched) {
      const std::optional<CodePage> page = parse_code_page(value);
      if (!page) {
        problem = "unknown code page '" + batch::line_text(value) + "' (437, 850, 1252)";
        return false;
      }
      options.code_page = *page;
      continue;
    }
    problem = "unknown option '" + batch::line_text(a) + "'";
    return false;
  }
  // Help and version need no drawing, so they leave before the tests for what is missing. A bad
  // option on the same command line has already been refused by then.
  if (options.help || options.version) return true;
  if (options.drawings.empty() && options.list.empty()) {
    problem = "no drawing named";
    return false;
  }
  if (options.nul_separated && options.list.empty()) {
    problem = "-0 needs --files-from";
    return false;
  }
  // The list and the drawing would both draw on the one descriptor, and its bytes can be read only
  // once.
  if (options.list == "-") {
    for (const std::string& d : options.drawings) {
      if (d == "-") {
        problem = "standard input cannot be both the list and a drawing";
        return false;
      }
    }
  }
  return true;
}

// What the check of one drawing hands on: its part of the report.
struct Checked {
  Status status = Status::unreadable;
  // False for a valid drawing under -q: it has no report but is still counted.
  bool shown = true;
  std::string report;   // its text, its JSON object or its CSV line
  std::string message;  // for standard error: a checksum that could not be made
  // `size` is what the walk found and feeds the progress line; `read` feeds the summary and stays
  // 0 for a file that did not open as a drawing.
  std::uint64_t size = 0, read = 0;
};

// One run over the inputs, made for a single call of go(). It keeps references to the options and
// streams, which must outlive it. hand_on and emit change totals and output without a lock, so
// they must not run at the same time as each other or themselves.
class Run {
 public:
  Run(const Options& options, const batch::ProgramStreams& streams)
      : options_(options),
        streams_(streams),
        progress_(streams.err, streams.err_is_terminal),
        started_(std::chrono::steady_clock::now()) {
    inputs_.names = options.drawings;
    inputs_.list = options.list;
    inputs_.nul_separated = options.nul_separated;
    inputs_.folder_files = batch::FolderFiles::every_file;
    // Sizes for the progress line, identities for the summary file.
    inputs_.identify = progress_.enabled() || !options.summary.empty();
  }

  int go() {
    batch::InputWalk walk(inputs_, streams_.in_fd);
    std::string error;
    // The list is opened before the report's first bytes are written, so a list that cannot be
    // opened leaves no half-begun document.
    if (!walk.open(error)) {
      progress_.print("karvel-check: " + batch::line_text(options_.list) + ": " + error + "\n");
      return kRunFailed;
    }
    // output_ writes to the descriptor beneath `out`, so what stdio still holds must leave first
    // or it would come out after the report.
    std::fflush(streams_.out);
    output_ = batch::Output::descriptor(::fileno(streams_.out), "standard output");
    if (options_.format == Format::json && !emit(json_document_start())) return ended();
    if (options_.format == Format::csv && !emit(csv_header(options_.sha256))) return ended();
    {
      // Nothing uses `count` by name; it lives as long as this scope and is gone before the
      // summary is put together.
      const batch::InputCount count(inputs_, progress_);
      const unsigned jobs = options_.jobs > 0 ? options_.jobs : batch::processors_available();
      batch::run_in_order<batch::Input, Checked, batch::FileBytes>(
          jobs,
          [&](batch::Input& input) {
            if (!walk.next(input)) return false;
            // Identities are gathered as the walk yields the files, whatever their check will say;
            // write_summary later hands the set to the summary's output as its inputs.
            if (input.found) read_.add({input.device, input.inode});
            return true;
          },
          [this](batch::Input& input, Checked& checked, batch::FileBytes& file) { check(input, checked, file); },
          [this](Checked& checked) { return hand_on(checked); },
          [this] { output_->flush_records(); });
    }
    // After a failed write the counts may cover just part of the inputs, so this is asked before
    // any summary is made of them.
    if (output_->failed()) return ended();
    // A list that breaks off does not undo the run: the drawings it gave stay in the report and
    // the summary is still written, but the exit status becomes kRunFailed.
    if (!walk.list_error().empty()) {
      progress_.print("karvel-check: " + batch::line_text(options_.list) + ": " + walk.list_error() + "\n");
      list_failed_ = true;
    }
    // These indices rest on the numeric values of Status, by which hand_on counts; a change in the
    // order of its enumerators must be followed here.
    summary_.counts = {{"valid", counts_[0]},       {"damaged", counts_[1]},
                       {"unreadable", counts_[2]},  {"unsupported", counts_[3]},
                       {"not-a-drawing", counts_[4]}};
    if (options_.format == Format::json && !emit(json_document_end(batch::summary_json_members(summary_))))
      return ended();
    // The report must be out before the summary goes to standard error, and a failure that shows
    // at this flush still counts as a write error.
    if (!output_->flush_records()) return ended();
    progress_.clear();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (summary_.drawings > 1) progress_.print(batch::summary_text("karvel-check", summary_, seconds));
    if (!options_.summary.empty() && !write_summary()) return kRunFailed;
    if (list_failed_) return kRunFailed;
    // Failures of the list or the summary file have returned already. Three valid drawings with
    // one checksum not made give kNotAllValid.
    return counts_[0] == summary_.drawings && !checksum_failed_ ? kAllValid : kNotAllValid;
  }

 private:
  // Fills `checked`, which held an earlier drawing's (its texts' room is
  // used again); a regular file is read whole into the thread's `file`.
  void check(const batch::Input& input, Checked& checked, batch::FileBytes& file) const {
    CheckResult result;
    // A folder that cannot be read stands in the report as an entry of its own. Its status keeps
    // the default, unreadable, as does that of a standard input whose read fails.
    if (!input.error.empty()) {
      result.name = input.path;
      result.findings.add(Code::read_failed, Severity::error, Section::file, -1, "folder cannot be read: " + input.error);
    } else if (input.standard_input) {
      std::vector<std::uint8_t> bytes;
      if (const int cause = batch::read_whole(streams_.in_fd, bytes); cause != 0) {
        result.name = input.path;
        result.findings.add(Code::read_failed, Severity::error, Section::file, -1, std::string("read failed: ") + std::strerror(cause));
      } else {
        result = check_drawing(bytes, input.path, options_.code_page);
      }
    } else if (input.regular && file.open(input.path) && file.read()) {
      result = check_drawing(file.bytes(), FileFacts{file.size(), file.modified(), true}, input.path,
                             options_.code_page);
    } else {
      // Inputs that are not regular files come here, and so do regular ones that could not be
      // opened or read whole; opening by path lets the library give its own verdict or error.
      result = check_drawing(input.path, options_.code_page);
    }
    checked.report.clear();
    // `checked` is used again, and a message left from an earlier drawing would be printed a
    // second time by hand_on.
    checked.message.clear();
    // The sum is made by reading the path again, which standard input does not allow; a file_size
    // of -1 means there was no file to look at.
    if (options_.sha256 && result.file_size >= 0 && !input.standard_input) {
      std::string cause;
      result.sha256 = sha256_of_file(input.path, cause);
      // An empty sum stands for failure. The message is kept for hand_on to print in its turn, not
      // written from this thread.
      if (result.sha256.empty())
        checked.message = "karvel-check: " + batch::line_text(input.path) + ": no checksum: " + cause + "\n";
    }
    checked.status = result.status;
    // An unknown size may be negative, and -1 cast to unsigned would add 18446744073709551615 to
    // the progress.
    checked.size = static_cast<std::uint64_t>(input.size > 0 ? input.size : 0);
    checked.read = static_cast<std::uint64_t>(result.opened && result.file_size > 0 ? result.file_size : 0);
    checked.shown = !options_.quiet || result.status != Status::valid;
    if (!checked.shown) return;
    switch (options_.format) {
      case Format::text: checked.report.assign(text_report(result)); break;
      // No separator is added here, unlike for jsonl, because which entry comes first is known
      // only in hand_on.
      case Format::json: checked.report.assign(json_object(result)); break;
      case Format::jsonl: checked.report.assign(json_object(result)) += '\n'; break;
      case Format::csv: checked.report.assign(csv_line(result, options_.sha256)); break;
    }
  }

  bool hand_on(Checked& checked) {
    if (!checked.message.empty()) {
      // Messages follow the report's lines before them, whatever -j is.
      if (!output_->flush_records()) return false;
      progress_.print(checked.message);
      checksum_failed_ = true;
    }
    // Counting comes before the test of `shown`, so drawings hidden by -q still enter the summary
    // and the exit status.
    ++summary_.drawings;
    ++counts_[static_cast<int>(checked.status)];
    summary_.bytes_read += checked.read;
    progress_.file_done(checked.size);
    if (!checked.shown) return true;
    if (options_.format == Format::json) {
      // The comma goes before an entry, so none trails the last one. Under -q it is the first
      // entry shown, not the first drawing, that goes without.
      const bool first = first_entry_;
      first_entry_ = false;
      return emit((first ? "\n" : ",\n") + checked.report);
    }
    return emit(checked.report);
  }

  // Each drawing's part leaves whole in one write() call (with others, up
  // to the output's buffer), so that runs appending to one file never
  // interleave their lines; what is gathered leaves at least every tenth
  // of a second.
  bool emit(const std::string& text) {
    if (!output_->write_record(text)) return false;
    const auto now = std::chrono::steady_clock::now();
    // The time is looked at when a record is written: with records at 40, 90 and 130 ms from the
    // start, the third flushes all three, and the next flush is due from 230 ms.
    if (now - flushed_ < std::chrono::milliseconds(100)) return true;
    flushed_ = now;
    return output_->flush_records();
  }

  // The report could not be written: no report is no verdict. A closed pipe
  // ends the program by SIGPIPE.
  int ended() {
    progress_.clear();
    const int cause = output_->error_number();
    // A caller that gave `pipe_closed` learns of the closed pipe from the flag and nothing is
    // printed; without the flag it is reported like any other write error.
    if (cause == EPIPE && streams_.pipe_closed) {
      *streams_.pipe_closed = true;
      return kRunFailed;
    }
    progress_.print(std::string("karvel-check: write error: ") + std::strerror(cause) + "\n");
    return kRunFailed;
  }

  bool write_summary() {
    batch::OutputOptions output_options;
    output_options.standard_output = ::fileno(streams_.out);
    output_options.temporaries = streams_.temporaries;
    output_options.inputs = &read_;
    std::string error;
    std::unique_ptr<batch::Output> output = batch::Output::open(options_.summary, output_options, error);
    // `error` is filled by whichever step failed, the opening or the finish. The summary counts as
    // written only once finish() has succeeded, since the stream itself is not tested.
    if (output) {
      output->stream() << batch::summary_json("karvel-check", summary_);
      if (output->finish(error)) return true;
    }
    progress_.print("karvel-check: " + batch::line_text(options_.summary) + ": " + error + "\n");
    return false;
  }

  const Options& options_;
  const batch::ProgramStreams& streams_;
  batch::InputOptions inputs_;
  batch::ProgressLine progress_;
  std::chrono::steady_clock::time_point started_;
  batch::FileIdSet read_;
  batch::RunSummary summary_;
  // not_a_drawing must stay the last status: one added after it would be counted past the end of
  // this array.
  std::uint64_t counts_[static_cast<std::size_t>(Status::not_a_drawing) + 1] = {};  // by Status
  std::unique_ptr<batch::Output> output_;  // standard output
  // Takes its value from started_, which must stay declared above it, as members are initialised
  // in the order of their declaration.
  std::chrono::steady_clock::time_point flushed_ = started_;
  bool first_entry_ = true;
  bool checksum_failed_ = false;
  bool list_failed_ = false;
};

}  // namespace

int run_check(int argc, const char* const* argv, const batch::ProgramStreams& streams) {
  // Run keeps only a reference to these options, so they live here until go() has returned.
  Options options;
  std::string problem;
  if (!parse(argc, argv, options, problem)) {
    std::fprintf(streams.err, "karvel-check: %s\n%s", problem.c_str(), kUsage);
    return kUsageError;
  }
  // Help is asked before the version, so with both given the usage is printed alone.
  if (options.help) {
    std::fputs(kUsage, streams.out);
    return kAllValid;
  }
  if (options.version) {
    std::fprintf(streams.out, "karvel-check %s\n", KARVEL_VERSION_STRING);
    return kAllValid;
  }
  return Run(options, streams).go();
}

int run_check(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  batch::ProgramStreams streams;
  streams.out = out;
  streams.out_fd = ::fileno(out);
  streams.err = err;
  // No descriptor is -1, so this form offers no standard input to read; it suits callers that name
  // files.
  streams.in_fd = -1;
  return run_check(argc, argv, streams);
}

}  // namespace karvel::check

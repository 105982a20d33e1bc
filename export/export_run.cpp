#include "export/export_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <karvel/drawing.h>
#include <karvel/version.h>

#include "batch/file_bytes.h"
#include "batch/file_ids.h"
#include "batch/input_count.h"
#include "batch/inputs.h"
#include "batch/name_text.h"
#include "batch/ordered_run.h"
#include "batch/output_file.h"
#include "batch/progress_line.h"
#include "batch/gathered_record.h"
#include "batch/run_summary.h"
#include "batch/standard_input.h"
#include "export/command_line.h"
#include "batch/number_text.h"
#include "export/open_failure.h"

namespace karvel::exporter {

namespace {

// "in/a/X.DWG" below -d OUT: "OUT/a/X.json".
std::string mirrored_target(const std::string& folder, const std::string& relative, std::string_view extension) {
  std::string path = relative;
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1)) path.erase(dot);
  return (folder.back() == '/' ? folder : folder + "/") + path + std::string(extension);
}

// Makes the folders of `path` below `top` (which exists), as -d mirrors a tree.
int make_folders(const std::string& top, const std::string& path) {
  for (std::size_t slash = path.find('/', top.size() + 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

enum class Outcome : std::uint8_t { written, partial, refused, failed };

// One drawing of the run, as the walk of the inputs planned it.
struct Job {
  batch::Input input;
  std::string target;   // -d: its file
  std::string refusal;  // why it is not written, decided before any work
};

// What came of it, handed on in input order.
struct JobResult {
  Outcome outcome = Outcome::written;
  std::string messages;  // lines for standard error
  std::string failure;   // why the drawing was not read, where it was not
  bool failure_record = false;  // `record` is the line the format gives for that
  bool has_record = false;      // `record` holds the shared output's line
  std::unique_ptr<batch::RecordStream> record;
  bool strict_failure = false;   // --strict, and something was left out of the output
  std::uint64_t input_size = 0;  // for the progress line, read or not
  std::uint64_t entities = 0, bytes_read = 0, bytes_written = 0;

  // Ready for the next drawing, with the room of its texts and its record
  // kept (a run fills the same results again and again).
  void reset() {
    outcome = Outcome::written;
    messages.clear();
    failure.clear();
    failure_record = has_record = strict_failure = false;
    input_size = entities = bytes_read = bytes_written = 0;
  }
  // The record, empty, for the shared output's line.
  batch::RecordStream& new_record() {
    if (record)
      record->clear();
    else
      record = std::make_unique<batch::RecordStream>();
    has_record = true;
    return *record;
  }
};

// Walk progress for the progress line.
class JobProgress : public WalkProgress {
 public:
  explicit JobProgress(batch::ProgressLine& line) : share_(line) {}
  void at(std::int64_t file_offset) override { share_.at(file_offset); }

 private:
  batch::WalkProgressShare share_;
};

class Run {
 public:
  Run(const ExportOptions& options, const RunStreams& streams)
      : options_(options),
        streams_(streams),
        progress_(streams.err, streams.err_is_terminal && !options.quiet),
        started_(std::chrono::steady_clock::now()) {
    input_options_.names = options.drawings;
    input_options_.list = options.list;
    input_options_.nul_separated = options.nul_separated;
    input_options_.folder_files = batch::FolderFiles::drawings;
    // Sizes for the progress line, identities wherever a file is written
    // (no output may replace an input) or standard output is a file (no
    // input may be the run's own output).
    struct stat out;
    const bool out_is_file = ::fstat(streams.out_fd, &out) == 0 && S_ISREG(out.st_mode);
    // Only a file the run replaces (-d, -o FILE, --summary) needs every
    // input's identity kept to the end; standard output written straight
    // is compared with each input as it comes, and keeps none, so that
    // such a run's memory does not grow with the number of drawings.
    keep_read_ = !options.directory.empty() || !options.summary.empty() ||
                 (!options.output.empty() && options.output != "-");
    identities_ = progress_.enabled() || keep_read_ || out_is_file;
    // One output for all: what it must not replace, or read, is asked of
    // each input by the worker that opens it, as the walk is done by one
    // thread for all the others and a call a file there is a tenth of it.
    // The progress line needs the sizes as the walk goes.
    identify_in_workers_ = identities_ && options.format->shared_output && !progress_.enabled();
    input_options_.identify = identities_ && !identify_in_workers_;
    output_options_.standard_output = streams.out_fd;
    output_options_.temporaries = streams.temporaries;
    output_options_.inputs = &read_;
  }

  ~Run() {
    if (spooled_ >= 0) ::close(spooled_);
  }

  int go() {
    int list_fd = streams_.in_fd;
    if (!options_.directory.empty() && !options_.list.empty() && !note_listed_inputs(list_fd)) return 2;
    batch::InputWalk walk(input_options_, list_fd);
    std::string error;
    if (!walk.open(error)) {
      message(options_.list, error);
      return 2;
    }
    walk_ = &walk;
    note_named_inputs();
    if (!options_.directory.empty() && !make_top_folder()) return 2;
    {
      const batch::InputCount count(input_options_, progress_);
      if (options_.format->shared_output)
        shared();
      else if (!options_.directory.empty())
        mirrored();
      else
        single();
    }
    if (!walk.list_error().empty()) {
      message(options_.list, walk.list_error());
      run_failed_ = true;
    }
    progress_.clear();
    // A closed pipe ends the program quietly, by the signal.
    if (!pipe_closed_) finish_summary();
    if (run_failed_) return 2;
    return summary_.drawings == written_ && strict_failures_ == 0 ? 0 : 1;
  }

 private:
  std::string line(const std::string& name, const std::string& cause) const {
    return "karvel-export: " + batch::line_text(name) + ": " + batch::line_text(cause) + "\n";
  }
  void message(const std::string& name, const std::string& cause) { progress_.print(line(name, cause)); }

  // The files named on the command line are known before anything is
  // written: no output may replace one, even one named after it.
  void note_named_inputs() {
    for (const std::string& name : options_.drawings)
      if (name != "-") note_input(name);
    struct stat info;
    if (!options_.list.empty() && options_.list != "-" && ::stat(options_.list.c_str(), &info) == 0)
      read_.add({info.st_dev, info.st_ino});
  }
  void note_input(const std::string& name) {
    struct stat info;
    if (::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) read_.add({info.st_dev, info.st_ino});
  }

  // -d writes each drawing's file as the run goes, so a file the list names
  // after the drawing whose output would replace it must be known as an
  // input before anything is written, as the names of the command line
  // are: the list is read once for its names first, one on standard input
  // copied aside to be read twice. (A folder needs no such pass: it gives
  // only drawings, and no output has a drawing's name.)
  bool note_listed_inputs(int& list_fd) {
    if (options_.list == "-") {
      if (const int cause = batch::spool_whole(streams_.in_fd, spooled_); cause != 0) {
        message(options_.list, std::strerror(cause));
        return false;
      }
      list_fd = spooled_;
    }
    batch::InputOptions listed;
    listed.list = options_.list;
    listed.nul_separated = options_.nul_separated;
    {
      batch::InputWalk names(listed, list_fd);
      std::string name, error;
      if (names.open(error))
        while (names.next_name(name)) note_input(name);
    }
    // The walk reads the copy again from its start (a duplicate of the
    // descriptor shares its offset).
    if (spooled_ >= 0 && ::lseek(spooled_, 0, SEEK_SET) != 0) {
      message(options_.list, std::strerror(errno));
      return false;
    }
    return true;
  }

  bool make_top_folder() {
    struct stat info;
    if (::stat(options_.directory.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) return true;
      message(options_.directory, std::strerror(ENOTDIR));
      return false;
    }
    if (::mkdir(options_.directory.c_str(), 0777) == 0) return true;
    message(options_.directory, std::strerror(errno));
    return false;
  }

  // The next input, noted as read.
  bool next_input(batch::Input& input) {
    if (!walk_->next(input)) return false;
    if (input.found && keep_read_) read_.add({input.device, input.inode});
    return true;
  }

  // Opens a walked drawing's file to be read whole into `file`, where it
  // is a regular file of the common size, and gives the input the
  // identity its open found (what the walk left to the workers): false
  // when the library is to open it.
  bool open_file(batch::Input& input, batch::FileBytes& file) {
    if (!input.error.empty() || input.standard_input || !input.regular || !file.open(input.path)) return false;
    if (identify_in_workers_) {
      input.found = true;
      input.device = file.device();
      input.inode = file.inode();
      input.size = file.size();
      if (keep_read_) read_.add({input.device, input.inode});
    }
    return true;
  }

  // Opens a drawing; one that cannot be read is a message in `result`.
  // `file`: the drawing's file, opened (and not read yet) to be read
  // whole there; none: opened by the library.
  std::unique_ptr<Drawing> open(const batch::Input& input, JobResult& result, batch::FileBytes* file = nullptr) const {
    result.input_size = static_cast<std::uint64_t>(input.size > 0 ? input.size : 0);
    if (!input.error.empty()) {
      fail(result, input.path, input.error);
      return nullptr;
    }
    if (output_file_.inode != 0 && input.found && output_file_ == batch::FileId{input.device, input.inode}) {
      refuse(result, input.path, "it is the output of this run; not read");
      return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    if (input.standard_input) {
      if (const int cause = batch::read_whole(streams_.in_fd, bytes); cause != 0) {
        fail(result, input.path, std::strerror(cause));
        return nullptr;
      }
    }
    const OpenOptions open_options{options_.code_page};
    Expected<Drawing> drawing = input.standard_input   ? Drawing::open(bytes, input.path, open_options)
                                : file && file->read() ? Drawing::open_borrowed(file->bytes(), input.path, open_options)
                                                       : Drawing::open(input.path, open_options);
    if (!drawing) {
      fail(result, input.path, open_failure_text(drawing.error()));
      return nullptr;
    }
    result.bytes_read = static_cast<std::uint64_t>(drawing->file_size());
    return std::make_unique<Drawing>(std::move(drawing).value());
  }

  void fail(JobResult& result, const std::string& name, const std::string& cause) const {
    result.outcome = Outcome::failed;
    result.messages += line(name, cause);
    if (result.failure.empty()) result.failure = cause;
  }
  void refuse(JobResult& result, const std::string& name, const std::string& cause) const {
    result.outcome = Outcome::refused;
    result.messages += line(name, cause);
    if (result.failure.empty()) result.failure = cause;
  }

  // Writes a drawing; a walk that stopped early makes the outcome partial.
  // `kept_whole`: the output replaces its target only when complete, so a
  // picture given up is not written at all; on a stream what went out
  // before stays there, and the message says so.
  void write(const batch::Input& input, const Drawing& drawing, std::ostream& out, bool kept_whole,
             JobResult& result) const {
    JobProgress walk_progress(progress_);
    WriteContext context;
    context.code_page = options_.code_page;
    context.dxf_code_page = options_.dxf_code_page;
    context.progress = progress_.enabled() ? &walk_progress : nullptr;
    context.picture = options_.picture;
    options_.format->write(drawing, out, context);
    result.entities = context.records();
    // What the output could not hold, once per kind; a failure under
    // --strict.
    for (const auto& [what, count] : context.left_out)
      result.messages += line(input.path, std::to_string(count) + " " + what + ": left out of the " +
                                              std::string(options_.format->name));
    result.strict_failure = options_.strict && !context.left_out.empty();
    if (context.walk_error) {
      const Error& e = context.walk_error;
      char offset[batch::kNumberTextSize];
      const std::string where =
          e.offset >= 0 ? " at 0x" + std::string(offset, batch::write_hex(offset, static_cast<std::uint64_t>(e.offset)))
                        : std::string();
      result.outcome = Outcome::partial;
      result.messages += line(input.path, std::string(section_name(e.section)) + where + ": " + e.message +
                                              " (the walk stopped there; the output holds what came before)");
    }
    // A picture past its bound: refused, its output not kept.
    if (!context.refused.empty()) {
      result.outcome = Outcome::refused;
      result.messages += line(input.path, context.refused + (kept_whole ? "; not written"
                                                                        : "; cut short there (what went out "
                                                                          "before it is not taken back)"));
    }
  }

  // Completes a drawing's own output. A partial one does not replace a
  // file that is there: an earlier, whole export may be.
  void complete(batch::Output& output, JobResult& result) const {
    if (result.outcome == Outcome::refused) return;
    std::string error;
    if (result.outcome == Outcome::partial && output.replaces_file()) {
      struct stat info;
      if (::stat(output.name().c_str(), &info) == 0) {
        result.outcome = Outcome::failed;
        result.messages += line(output.name(), "not replaced by the output of a walk that stopped early");
        return;
      }
    }
    const bool done = output.finish(error);
    result.bytes_written = output.bytes_written();
    if (!done) {
      result.outcome = Outcome::failed;
      result.messages += line(output.name(), error);
    }
  }

  // The result's messages and counts; false when the run is to stop.
  bool hand_on(JobResult& result) {
    if (!result.messages.empty()) progress_.print(result.messages);
    ++summary_.drawings;
    switch (result.outcome) {
      case Outcome::written: ++written_; break;
      case Outcome::partial: ++partial_; break;
      case Outcome::refused: ++refused_; break;
      case Outcome::failed: ++failed_; break;
    }
    entities_ += result.entities;
    strict_failures_ += result.strict_failure;
    summary_.bytes_read += result.bytes_read;
    summary_.bytes_written += result.bytes_written;
    progress_.file_done(result.input_size);
    return true;
  }

  unsigned jobs() const { return options_.jobs > 0 ? options_.jobs : batch::processors_available(); }

  // Every drawing into one output, one line each, in input order.
  void shared() {
    const std::string target = options_.output.empty() ? "-" : options_.output;
    std::string error;
    std::unique_ptr<batch::Output> output = batch::Output::open(target, output_options_, error);
    if (!output) {
      message(target, error);
      run_failed_ = true;
      return;
    }
    output_file_ = output->written_file();
    bool output_failed = false;
    batch::run_in_order<Job, JobResult, batch::FileBytes>(
        jobs(), [this](Job& job) { return next_input(job.input); },
        [this](Job& job, JobResult& result, batch::FileBytes& file) {
          result.reset();
          const bool read_here = open_file(job.input, file);
          if (!read_here && identify_in_workers_ && job.input.error.empty() && !job.input.standard_input &&
              batch::identify(job.input) && keep_read_)
            read_.add({job.input.device, job.input.inode});
          const std::unique_ptr<Drawing> drawing = open(job.input, result, read_here ? &file : nullptr);
          if (!drawing) {
            // A format with a line for it says so in the output too.
            if (options_.format->write_failure) {
              options_.format->write_failure(job.input.path, result.failure, result.new_record().stream);
              result.failure_record = true;
            }
            return;
          }
          batch::RecordStream& record = result.new_record();
          write(job.input, *drawing, record.stream, /*kept_whole=*/true, result);
          if (const int cause = record.buffer.error()) fail(result, job.input.path, std::strerror(cause));
        },
        [&](JobResult& result) {
          if (result.has_record && (result.outcome != Outcome::failed || result.failure_record)) {
            result.bytes_written = result.record->buffer.size();
            if (!output->write_record(result.record->buffer)) {
              output_failed = true;
              result.outcome = Outcome::failed;
            }
          }
          // Messages follow the lines before them, whatever -j is.
          if (!result.messages.empty() && !output->flush_records()) output_failed = true;
          hand_on(result);
          const auto now = std::chrono::steady_clock::now();
          if (now - flushed_ >= std::chrono::milliseconds(100)) {
            flushed_ = now;
            if (!output->flush_records()) output_failed = true;
          }
          return !output_failed;
        },
        [&] { output->flush_records(); });
    if (!output_failed && !output->flush_records()) output_failed = true;
    if (output_failed) {
      output_ended(*output);
      return;
    }
    // Nothing to write: an existing file keeps what it holds.
    if (written_ + partial_ == 0 && output->replaces_file()) {
      if (summary_.drawings > 0) message(output->name(), "not written: no drawing could be read");
      return;
    }
    if (!output->finish(error)) {
      message(output->name(), error);
      output_ended(*output);
    }
  }

  // The run's own output failed: the run failed, and a closed pipe ends
  // the program by SIGPIPE.
  void output_ended(const batch::Output& output) {
    run_failed_ = true;
    if (output.error_number() == EPIPE && streams_.pipe_closed) {
      *streams_.pipe_closed = pipe_closed_ = true;
      return;
    }
    if (output.error_number() != 0) message(output.name(), std::strerror(output.error_number()));
  }

  // One drawing, to standard output or -o.
  void single() {
    batch::Input input, second;
    if (!next_input(input)) return;
    if (next_input(second)) {
      progress_.print("karvel-export: more than one drawing needs -d DIR (or -f jsonl for one output)\n");
      run_failed_ = true;
      return;
    }
    JobResult result;
    const std::string target = options_.output.empty() ? "-" : options_.output;
    const std::unique_ptr<Drawing> drawing = open(input, result);
    std::string error;
    std::unique_ptr<batch::Output> output;
    if (drawing) {
      output = batch::Output::open(target, output_options_, error);
      if (!output) {
        message(target, error);
        run_failed_ = true;
        ++summary_.drawings, ++failed_;
        return;
      }
      write(input, *drawing, output->stream(), output->replaces_file(), result);
      if (output->failed() && !output->replaces_file() && result.outcome != Outcome::refused) {
        // Standard output, a pipe or a device: the run's output failed.
        result.outcome = Outcome::failed;
        hand_on(result);
        output_ended(*output);
        return;
      }
      complete(*output, result);
    }
    hand_on(result);
  }

  // Each drawing into its own file below -d, mirrored.
  void mirrored() {
    // Two inputs must never share an output. The targets met so far are
    // kept by a 64-bit hash of their names, a few bytes a drawing: a
    // collision (about one run in 10^9 over 100,000 drawings) refuses a
    // drawing that would not have clashed, and overwrites nothing.
    std::unordered_set<std::size_t> targets;
    batch::run_in_order<Job, JobResult, batch::FileBytes>(
        jobs(),
        [&](Job& job) {
          if (!next_input(job.input)) return false;
          job.target.clear();
          job.refusal.clear();
          if (!job.input.error.empty()) return true;
          if (job.input.standard_input) {
            job.refusal = "standard input has no name to write below -d";
            return true;
          }
          job.target = mirrored_target(options_.directory, job.input.relative, options_.format->extension);
          if (!targets.insert(std::hash<std::string>()(job.target)).second)
            job.refusal = job.target + " is the output of an earlier drawing of this run; not written";
          return true;
        },
        [this](Job& job, JobResult& result, batch::FileBytes& file) {
          result.reset();
          if (!job.refusal.empty()) {
            refuse(result, job.input.path, job.refusal);
            return;
          }
          // The drawing is opened before the output is made, so that a
          // drawing that cannot be read leaves no file.
          const std::unique_ptr<Drawing> drawing =
              open(job.input, result, open_file(job.input, file) ? &file : nullptr);
          if (!drawing) return;
          if (const int cause = make_folders(options_.directory, job.target); cause != 0) {
            fail(result, job.target, std::strerror(cause));
            return;
          }
          std::string error;
          std::unique_ptr<batch::Output> output = batch::Output::open(job.target, output_options_, error);
          if (!output) {
            if (error == batch::kReadByTheRun)
              refuse(result, job.target, error);
            else
              fail(result, job.target, error);
            return;
          }
          write(job.input, *drawing, output->stream(), output->replaces_file(), result);
          complete(*output, result);
        },
        [this](JobResult& result) { return hand_on(result); });
  }

  void finish_summary() {
    summary_.counts = {{"written", written_}, {"partial", partial_}, {"refused", refused_}, {"failed", failed_}};
    summary_.entities = entities_;
    summary_.has_entities = true;
    summary_.has_bytes_written = true;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (!options_.quiet && summary_.drawings > 1)
      progress_.print(batch::summary_text("karvel-export", summary_, seconds));
    if (!options_.summary.empty()) {
      std::string error;
      std::unique_ptr<batch::Output> output = batch::Output::open(options_.summary, output_options_, error);
      if (output) {
        output->stream() << batch::summary_json("karvel-export", summary_);
        if (output->finish(error)) return;
      }
      message(options_.summary, error);
      run_failed_ = true;
    }
  }

  const ExportOptions& options_;
  const RunStreams& streams_;
  batch::InputOptions input_options_;
  batch::OutputOptions output_options_;
  mutable batch::ProgressLine progress_;
  std::chrono::steady_clock::time_point started_;
  batch::InputWalk* walk_ = nullptr;
  int spooled_ = -1;  // -d: the list from standard input, copied aside
  bool keep_read_ = false;            // every input's identity is kept in read_
  bool identities_ = false;           // the inputs' identities are needed
  bool identify_in_workers_ = false;  // and are asked for by the workers
  batch::FileIdSet read_;
  batch::FileId output_file_;  // the shared output, when it is a file written straight
  std::chrono::steady_clock::time_point flushed_ = started_;  // when the shared output last left
  batch::RunSummary summary_;
  std::uint64_t written_ = 0, partial_ = 0, refused_ = 0, failed_ = 0, entities_ = 0, strict_failures_ = 0;
  bool run_failed_ = false, pipe_closed_ = false;
};

}  // namespace

int run_export(int argc, const char* const* argv, const RunStreams& streams) {
  const ParsedCommandLine parsed = parse_command_line(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(streams.err, "karvel-export: %s\n%s", batch::line_text(parsed.error).c_str(), usage_text().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(help_text().c_str(), streams.out);
    return 0;
  }
  if (parsed.options.version) {
    std::fprintf(streams.out, "karvel-export %s\n", KARVEL_VERSION_STRING);
    return 0;
  }
  return Run(parsed.options, streams).go();
}

}  // namespace karvel::exporter

#include "export/export_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include <karvel/drawing.h>
#include <karvel/version.h>

#include "export/command_line.h"
#include "export/number_text.h"
#include "export/output_file.h"
#include "export/progress_line.h"

namespace karvel::exporter {

namespace {

// "NAME" of "some/folder/NAME.DWG".
std::string stem_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  return base;
}

// Errors of opening name their kind, but those whose message is the
// system's own already say it.
std::string open_failure_text(const Error& error) {
  switch (error.kind) {
    case ErrorKind::not_a_drawing:
    case ErrorKind::unknown_version:
    case ErrorKind::truncated:
    case ErrorKind::damaged:
      return std::string(error_kind_name(error.kind)) + ": " + error.message;
    default:
      return error.message;
  }
}

class Run {
 public:
  Run(const ExportOptions& options, const RunStreams& streams)
      : options_(options),
        streams_(streams),
        progress_(streams.err, streams.err_is_terminal && !options.quiet, options.drawings.size()) {}

  int go() {
    if (!options_.directory.empty() && !make_folder()) return 1;
    if (options_.format->shared_output)
      shared();
    else
      each_own();
    progress_.clear();
    return status_;
  }

 private:
  void message(const std::string& name, const std::string& cause, bool failure = true) {
    progress_.clear();
    std::fprintf(streams_.err, "karvel-export: %s: %s\n", name.c_str(), cause.c_str());
    std::fflush(streams_.err);
    if (failure) status_ = 1;
  }

  bool make_folder() {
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

  std::unique_ptr<Output> open_output(const std::string& path) {
    if (path.empty() || path == "-") return Output::descriptor(streams_.out_fd, "standard output");
    std::string error;
    std::unique_ptr<Output> output = Output::file(path, error);
    if (!output) message(path, error);
    return output;
  }

  // Opens a drawing; one that cannot be read is reported.
  std::unique_ptr<Drawing> open(const std::string& path) {
    Expected<Drawing> drawing = Drawing::open(path, OpenOptions{options_.code_page});
    if (!drawing) {
      message(path, open_failure_text(drawing.error()));
      return nullptr;
    }
    return std::make_unique<Drawing>(std::move(drawing).value());
  }

  // False when the writer refused its output, which is then not to be
  // kept.
  bool write(std::size_t index, const Drawing& drawing, Output& output) {
    const std::string& path = options_.drawings[index];
    progress_.start(index, path, drawing.file_size());
    WriteContext context;
    context.code_page = options_.code_page;
    context.dxf_code_page = options_.dxf_code_page;
    context.progress = &progress_;
    context.picture = options_.picture;
    options_.format->write(drawing, output.stream(), context);
    progress_.drawing_done();
    // What the output could not hold, once per kind; a failure under
    // --strict.
    for (const auto& [what, count] : context.left_out)
      message(path, std::to_string(count) + " " + what + ": left out of the " + std::string(options_.format->name),
              options_.strict);
    if (context.walk_error) {
      const Error& e = context.walk_error;
      char offset[kNumberTextSize];
      const std::string where =
          e.offset >= 0 ? " at 0x" + std::string(offset, write_hex(offset, static_cast<std::uint64_t>(e.offset)))
                        : std::string();
      message(path, std::string(section_name(e.section)) + where + ": " + e.message +
                        " (the walk stopped there; the output holds what came before)");
    }
    if (context.refused.empty()) return true;
    message(path, context.refused);
    return false;
  }

  // Every drawing into one output, one line each.
  void shared() {
    std::unique_ptr<Output> output = open_output(options_.output);
    if (!output) return;
    for (std::size_t i = 0; i < options_.drawings.size(); ++i) {
      const std::unique_ptr<Drawing> drawing = open(options_.drawings[i]);
      if (drawing) write(i, *drawing, *output);
      if (output->failed()) break;
    }
    std::string error;
    if (!output->finish(error)) message(output->name(), error);
  }

  // Each drawing into its own output.
  void each_own() {
    std::set<std::string> written;
    for (std::size_t i = 0; i < options_.drawings.size(); ++i) {
      const std::string& path = options_.drawings[i];
      std::string target = options_.output;
      if (!options_.directory.empty()) {
        target = options_.directory + "/" + stem_of(path) + std::string(options_.format->extension);
        // Two drawings of one name in different folders would overwrite
        // each other's output.
        if (!written.insert(target).second) {
          message(path, target + " was written for an earlier drawing of this run; not overwritten");
          continue;
        }
      }
      // The drawing is opened before the output is made, so that a drawing
      // that cannot be read leaves no file.
      const std::unique_ptr<Drawing> drawing = open(path);
      if (!drawing) continue;
      std::unique_ptr<Output> output = open_output(target);
      if (!output) continue;
      // A refused output is dropped: a file's temporary goes with it.
      if (!write(i, *drawing, *output)) continue;
      std::string error;
      if (!output->finish(error)) {
        message(output->name(), error);
        // Standard output that cannot be written stays so.
        if (target.empty() || target == "-") return;
      }
    }
  }

  const ExportOptions& options_;
  const RunStreams& streams_;
  ProgressLine progress_;
  int status_ = 0;
};

}  // namespace

int run_export(int argc, const char* const* argv, const RunStreams& streams) {
  const ParsedCommandLine parsed = parse_command_line(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(streams.err, "karvel-export: %s\n%s", parsed.error.c_str(), usage_text().c_str());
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

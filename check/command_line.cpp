#include "check/command_line.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <karvel/version.h>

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
  std::vector<const char*> drawings;
};

const char kUsage[] =
    "Usage: karvel-check [--json | --jsonl | --csv] [--checksum sha256] [-q] DRAWING...\n"
    "Identifies each drawing from its bytes and tells whether it is sound:\n"
    "  NAME: STATUS (VERSION, fmt/NN), then one line per finding.\n"
    "Statuses: valid, damaged, unreadable, unsupported, not-a-drawing.\n"
    "\n"
    "  --json     one JSON document for the run\n"
    "  --jsonl    one JSON object per drawing, one per line\n"
    "  --csv      one line per file: name, size, modified, status, version,\n"
    "             puid, mime, finding count, first finding\n"
    "  --checksum sha256\n"
    "             each file's SHA-256 besides\n"
    "  -q         report only the drawings that are not valid\n"
    "  --help     this text\n"
    "  --version  the program's version\n"
    "\n"
    "Exit status: 0 every drawing valid, 1 any file not valid or a checksum not made,\n"
    "2 a usage error.\n";

// Parses argv; returns false (with the message in `problem`) on a usage error.
bool parse(int argc, const char* const* argv, Options& options, std::string& problem) {
  bool formats_given = false, options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (options_end || a[0] != '-' || a[1] == '\0') {
      options.drawings.push_back(a);
    } else if (std::strcmp(a, "--") == 0) {
      options_end = true;
    } else if (std::strcmp(a, "--json") == 0 || std::strcmp(a, "--jsonl") == 0 || std::strcmp(a, "--csv") == 0) {
      const Format f = a[2] == 'c' ? Format::csv : a[6] == 'l' ? Format::jsonl : Format::json;
      if (formats_given && f != options.format) {
        problem = "--json, --jsonl and --csv exclude each other";
        return false;
      }
      options.format = f;
      formats_given = true;
    } else if (std::strcmp(a, "--checksum") == 0) {
      if (i + 1 >= argc || std::strcmp(argv[i + 1], "sha256") != 0) {
        problem = "--checksum takes sha256";
        return false;
      }
      options.sha256 = true;
      ++i;
    } else if (std::strcmp(a, "-q") == 0 || std::strcmp(a, "--quiet") == 0) {
      options.quiet = true;
    } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      options.help = true;
    } else if (std::strcmp(a, "--version") == 0) {
      options.version = true;
    } else {
      problem = std::string("unknown option '") + a + "'";
      return false;
    }
  }
  if (!options.help && !options.version && options.drawings.empty()) {
    problem = "no drawing named";
    return false;
  }
  return true;
}

// Flushes `out`; false, with the cause on `err`, when what was written did
// not all reach it.
bool written(std::FILE* out, std::FILE* err) {
  errno = 0;
  if (std::fflush(out) == 0 && !std::ferror(out)) return true;
  const int cause = errno;
  if (cause != 0)
    std::fprintf(err, "karvel-check: write error: %s\n", std::strerror(cause));
  else
    std::fprintf(err, "karvel-check: write error\n");
  return false;
}

}  // namespace

int run_check(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  Options options;
  std::string problem;
  if (!parse(argc, argv, options, problem)) {
    std::fprintf(err, "karvel-check: %s\n%s", problem.c_str(), kUsage);
    return kUsageError;
  }
  if (options.help) {
    std::fputs(kUsage, out);
    return kAllValid;
  }
  if (options.version) {
    std::fprintf(out, "karvel-check %s\n", KARVEL_VERSION_STRING);
    return kAllValid;
  }

  bool all_valid = true;
  std::optional<JsonDocument> document;
  if (options.format == Format::json) document.emplace(out);
  if (options.format == Format::csv) print_csv_header(out, options.sha256);
  for (const char* name : options.drawings) {
    // A report that cannot be written is no report: the run stops.
    if (std::ferror(out)) {
      written(out, err);
      return kNotAllValid;
    }
    CheckResult result = check_drawing(std::string(name));
    all_valid = all_valid && result.status == Status::valid;
    if (options.sha256 && result.file_size >= 0) {
      std::string cause;
      result.sha256 = sha256_of_file(name, cause);
      if (result.sha256.empty()) {
        std::fprintf(err, "karvel-check: %s: no checksum: %s\n", name, cause.c_str());
        all_valid = false;
      }
    }
    const bool shown = !options.quiet || result.status != Status::valid;
    if (!shown) {
      if (document) document->count(result);
      continue;
    }
    switch (options.format) {
      case Format::text: print_text(result, out); break;
      case Format::json: document->add(result); break;
      case Format::jsonl: std::fprintf(out, "%s\n", json_object(result).c_str()); break;
      case Format::csv: print_csv(result, out, options.sha256); break;
    }
  }
  if (document) document->finish();
  if (!written(out, err)) return kNotAllValid;
  return all_valid ? kAllValid : kNotAllValid;
}

}  // namespace karvel::check

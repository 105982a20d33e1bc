/*
 * Turns the arguments of karvel-export into an ExportOptions or one usage error as text. The parse
 * loop looks each option up in a table, fetches its value and hands both to apply, which converts
 * the value and stores it; what is no option is collected as a drawing. An empty string means
 * success throughout, and the first error ends the loop. Rules that span several options are
 * tested only after the loop, so the order of the arguments does not matter to them. The usage and
 * help texts take their format names from the same format table that the lookups use.
 */
#include "export/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "batch/jobs_option.h"

namespace karvel::exporter {

namespace {

using batch::kMaxJobs;
using batch::parse_jobs;

// The key ties a table row to its case in apply, so it must be unique even for an option without a
// short form. There has_short keeps find_short from matching the key: --strict is known, -S is
// not.
struct OptionEntry {
  char key;  // the short option, or a letter of its own for one that has none
  std::string_view long_name;
  bool takes_value;
  bool has_short = true;
};

// The flag after the long name says whether the option takes a value. The parse loop relies on it
// to decide whether the next argument belongs to the option or stands for itself.
constexpr OptionEntry kOptions[] = {
    {'f', "format", true},            {'o', "output", true},                {'d', "directory", true},
    {'j', "jobs", true},              {'F', "files-from", true, false},     {'0', "null", false},
    {'U', "summary", true, false},    {'c', "codepage", true, false},       {'C', "dxf-codepage", true, false},
    {'S', "strict", false, false},    {'q', "quiet", false},                {'h', "help", false},
    {'V', "version", false, false},
    // The pictures' settings, long names only.
    {'W', "width", true, false},     {'H', "height", true, false},     {'B', "background", true, false},
    {'P', "page", true, false},      {'M', "max-output", true, false},
};

const OptionEntry* find_short(char name) {
  for (const OptionEntry& option : kOptions)
    if (option.key == name && option.has_short) return &option;
  return nullptr;
}

// Only the full name matches; an abbreviation such as --out is an unknown option.
const OptionEntry* find_long(std::string_view name) {
  for (const OptionEntry& option : kOptions)
    if (option.long_name == name) return &option;
  return nullptr;
}

// A whole number of pixels for --width or --height.
std::string parse_pixels(std::string_view name, std::string_view value, int& out) {
  int pixels = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pixels);
  // The test of end refuses trailing characters, so "100px" fails although 100 was read. An empty
  // value fails through the error code. On failure out keeps its former value.
  if (error != std::errc() || end != value.data() + value.size() || pixels < 1 || pixels > picture::kLargestPixelSide)
  {
    std::string error = "--";
    error.append(name).append(" takes a number of pixels from 1 to ");
    error.append(std::to_string(picture::kLargestPixelSide)).append(", not '").append(value).append("'");
    return error;
  }
  out = pixels;
  return {};
}

// Bytes for --max-output: a whole number, with K, M or G for units of
// 1024, 1024^2, 1024^3.
std::string parse_bytes(std::string_view value, std::int64_t& out) {
  std::int64_t bytes = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bytes);
  // The unit is whatever follows the digits: "64M" leaves bytes at 64 and the unit "M", so the
  // shift is 20 and the result 67108864. A longer rest such as "MB" matches no unit and leaves the
  // shift at -1.
  const std::string_view unit(end, static_cast<std::size_t>(value.data() + value.size() - end));
  int shift = -1;
  if (unit.empty()) shift = 0;
  else if (unit == "K" || unit == "k") shift = 10;
  else if (unit == "M" || unit == "m") shift = 20;
  else if (unit == "G" || unit == "g") shift = 30;
  // The bound keeps the shifted result at or below 2^62, inside the signed 64 bits: with K the
  // number may go up to 2^52. The test for a negative shift must stay ahead of the bound, which
  // uses the shift.
  if (error != std::errc() || end == value.data() || shift < 0 || bytes < 0 || bytes > (std::int64_t{1} << (62 - shift)))
    return "--max-output takes a number of bytes (K, M and G for units of 1024), not '" + std::string(value) + "'";
  out = bytes << shift;
  return {};
}

std::string format_names(const char* separator = ", ") {
  std::string names;
  for (const Format& format : formats()) names += (names.empty() ? "" : separator) + std::string(format.name);
  return names;
}

// "JSON, JSON Lines, DXF, SVG or HTML": every format of the table.
std::string format_titles() {
  std::string titles;
  const std::span<const Format> all = formats();
  // The last title is joined with "or", those between with a comma; the first gets nothing before
  // it.
  for (std::size_t i = 0; i < all.size(); ++i)
    titles += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + std::string(all[i].title);
  return titles;
}

// Applies one option; a usage error as text.
std::string apply(ExportOptions& options, const OptionEntry& option, std::string_view value) {
  // Text values are copied into the options here, so these do not depend on argv afterwards. An
  // option given twice overwrites its first value.
  switch (option.key) {
    case 'f':
      // An unknown name leaves the format null, but the error returned next ends the parse before
      // check could dereference it.
      options.format = find_format(value);
      if (!options.format) return "unknown format '" + std::string(value) + "' (" + format_names() + ")";
      return {};
    case 'o':
      if (value.empty()) return "-o needs a file name";
      options.output = value;
      return {};
    case 'd':
      if (value.empty()) return "-d needs a folder";
      options.directory = value;
      return {};
    case 'c': {
      const std::optional<CodePage> page = parse_code_page(value);
      if (!page) return "unknown code page '" + std::string(value) + "' (437, 850, 1252)";
      options.code_page = *page;
      return {};
    }
    case 'j': {
      const std::optional<unsigned> jobs = parse_jobs(value);
      if (!jobs) return "-j needs a number of jobs from 1 to " + std::to_string(kMaxJobs);
      options.jobs = *jobs;
      return {};
    }
    case 'F':
      if (value.empty()) return "--files-from needs a file name";
      options.list = value;
      return {};
    case '0': options.nul_separated = true; return {};
    case 'U':
      if (value.empty()) return "--summary needs a file name";
      options.summary = value;
      return {};
    case 'C': {
      if (value == "raw") {
        // An empty optional stands for raw bytes, so this has to clear the default of 1252 rather
        // than leave it alone.
        options.dxf_code_page.reset();
        return {};
      }
      const std::optional<CodePage> page = parse_code_page(value);
      if (!page) return "unknown DXF code page '" + std::string(value) + "' (1252, 850, 437, raw)";
      options.dxf_code_page = *page;
      return {};
    }
    case 'S': options.strict = true; return {};
    case 'W': return parse_pixels("width", value, options.picture.width);
    case 'H': return parse_pixels("height", value, options.picture.height);
    case 'B': {
      const std::optional<picture::Background> background = picture::parse_background(value);
      if (!background) return "unknown background '" + std::string(value) + "' (white, transparent, black, #rrggbb)";
      options.picture.background = *background;
      return {};
    }
    case 'P': {
      const std::optional<picture::PageSize> page = picture::parse_page_size(value);
      if (!page) return "unknown page '" + std::string(value) + "' (A4, A3, letter, WxHmm as 420x297mm)";
      options.picture.page = *page;
      return {};
    }
    case 'M': return parse_bytes(value, options.picture.max_output);
    case 'q': options.quiet = true; return {};
    case 'h': options.help = true; return {};
    case 'V': options.version = true; return {};
  }
  // Each key of kOptions has a case that returns. A new key without one would end up here and be
  // accepted without any effect.
  return {};
}

// The format an -o name's extension stands for, or nullptr.
const Format* format_of_output(const std::string& output) {
  // Standard output has no extension, so it neither implies a format nor contradicts -f.
  if (output.empty() || output == "-") return nullptr;
  return find_format_by_extension(output);
}

// The combinations the options do not allow, and the format an -o name
// implies when -f is not given.
std::string check(ExportOptions& options, bool format_given) {
  if (!options.output.empty() && !options.directory.empty()) return "-o and -d exclude each other";
  if (const Format* implied = format_of_output(options.output)) {
    if (!format_given) {
      options.format = implied;
    } else if (implied->extension != options.format->extension) {  // records are .jsonl as JSON Lines are
      return "-f " + std::string(options.format->name) + " and the extension of -o " + options.output +
             " disagree";
    }
  }
  if (options.drawings.empty() && options.list.empty()) return "no drawing given";
  if (options.nul_separated && options.list.empty()) return "-0 needs --files-from";
  if (options.list == "-" && std::count(options.drawings.begin(), options.drawings.end(), "-") > 0)
    return "standard input cannot be both the list and a drawing";
  // This must come after the extension of -o has settled the format: with a shared format found
  // that way, several drawings need no -d.
  if (options.format->shared_output) {
    if (!options.directory.empty())
      return "-d does not apply to -f " + std::string(options.format->name) + ": its drawings share one output";
    return {};
  }
  // Only names on the command line are counted. A folder counts as one, and the names in a list
  // are not counted at all.
  if (options.drawings.size() > 1 && options.directory.empty())
    return std::to_string(options.drawings.size()) + " drawings need -d DIR (or -f jsonl for one output)";
  return {};
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  ExportOptions& options = parsed.options;
  // The default is set before the loop, since check dereferences the format even when neither -f
  // nor an extension chose one.
  options.format = find_format("json");
  bool options_end = false, format_given = false;
  for (int i = 1; i < argc && parsed.error.empty(); ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" is too short for an option and becomes a drawing, as does an empty argument.
    // After "--" everything is a drawing, so "-- -x.dwg" names a file that starts with a dash.
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      options.drawings.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // The value of an option: the rest of the argument, or the next one.
    const auto take_value = [&](std::string_view attached, std::string_view name, bool has_attached,
                                std::string_view& value) {
      // A flag, not an empty text, tells whether a value was attached: "--output=" has an empty
      // value, which apply refuses, while "--output" takes the next argument.
      if (has_attached) {
        value = attached;
        return true;
      }
      if (i + 1 >= argc) {
        parsed.error = std::string(name) + " needs a value";
        return false;
      }
      // Advancing the loop's own counter keeps the value from being read again as a drawing. The
      // next argument is taken whatever it looks like, which lets "-o -" name standard output.
      value = argv[++i];
      return true;
    };
    if (arg.starts_with("--")) {
      const std::string_view body = arg.substr(2);
      const std::size_t equals = body.find('=');
      // For "--jobs=4" the equals sign is at 4 and the name is "jobs". Without one, the position
      // is npos and substr gives the whole body.
      const std::string_view name = body.substr(0, equals);
      const OptionEntry* option = find_long(name);
      if (!option) {
        parsed.error = "unknown option '" + std::string(arg) + "'";
        break;
      }
      std::string_view value;
      if (option->takes_value) {
        const bool attached = equals != std::string_view::npos;
        if (!take_value(attached ? body.substr(equals + 1) : "", arg.substr(0, 2 + name.size()), attached, value))
          break;
      } else if (equals != std::string_view::npos) {
        parsed.error = "--" + std::string(name) + " takes no value";
        break;
      }
      // Remembers that -f was given, because the format pointer alone cannot tell a chosen json
      // from the default.
      format_given = format_given || option->key == 'f';
      parsed.error = apply(options, *option, value);
      continue;
    }
    // A cluster of short options: -q, -qf json, -fjson.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const OptionEntry* option = find_short(arg[k]);
      if (!option) {
        parsed.error = "unknown option '-" + std::string(1, arg[k]) + "'";
        // This leaves only the cluster; the outer loop then ends because its condition tests the
        // error.
        break;
      }
      if (!option->takes_value) {
        parsed.error = apply(options, *option, "");
        if (!parsed.error.empty()) break;
        continue;
      }
      std::string_view value;
      const bool attached = k + 1 < arg.size();
      // The array has no terminating NUL, so the view made from it must carry its length of 2.
      const char flag[2] = {'-', arg[k]};
      if (!take_value(arg.substr(k + 1), std::string_view(flag, 2), attached, value)) break;
      format_given = format_given || option->key == 'f';
      parsed.error = apply(options, *option, value);
      // The value used up the rest of the argument or the next one, so no letters are left to
      // read: in "-qj4", q is applied, then j takes "4".
      break;
    }
  }
  // Help and version skip the checks, so that --help works without a drawing. An error found in
  // the loop still stands beside them.
  if (parsed.error.empty() && !options.help && !options.version) parsed.error = check(options, format_given);
  return parsed;
}

std::string usage_text() {
  return "usage: karvel-export [-f " + format_names("|") +
         "] [-o FILE | -d DIR] [-j N] [--files-from LIST [-0]]\n"
         "                     [--summary FILE] [--codepage CP] [--dxf-codepage CP] [--strict]\n"
         "                     [picture options] [-q] DRAWING|FOLDER|-...\n"
         "       karvel-export --help | --version\n";
}

std::string help_text() {
  std::string text =
      "karvel-export: drawings of the versions AC1002 to AC1009 out as " + format_titles() + ".\n\n" +
      usage_text() +
      "\n"
      "  -f, --format FORMAT    the output format (without -f, the extension of -o; else json):\n";
  for (const Format& format : formats())
    text += "                           " + std::string(format.name) + "  " + std::string(format.description) + "\n";
  // Unlike the format list above, this part is written by hand: a change to kOptions, to the
  // accepted values or to a default has to be repeated here.
  text +=
      "  -o, --output FILE      write to FILE (one drawing, or all of them for jsonl and records); - is\n"
      "                         standard output\n"
      "  -d, --directory DIR    write each drawing to DIR, at its path below the folder it was found in\n"
      "                         (in/a/X.DWG gives DIR/a/X.json; a named file DIR/X.json)\n"
      "  -j, --jobs N           N drawings at a time (default: one per processor); the output is the same\n"
      "      --files-from LIST  also the drawings named in LIST, one a line; - is standard input\n"
      "  -0, --null             the names in LIST end with NUL (find -print0)\n"
      "      --summary FILE     write the run's summary to FILE as JSON\n"
      "      --codepage CP      the code page of the drawings' texts: 437 (the default), 850, 1252\n"
      "      --dxf-codepage CP  the code page of the DXF's texts, which it declares: 1252 (the default),\n"
      "                         850, 437; characters it lacks as \\U+XXXX (%%d %%p %%c in texts); raw:\n"
      "                         the drawing's bytes as they are, under the code page of --codepage\n"
      "      --strict           exit status 1 where anything of a drawing could not be written\n"
      "  -q, --quiet            no progress line and no summary on standard error\n"
      "Pictures (svg, html, png, pdf):\n"
      "      --max-output BYTES the most a picture may write (K, M, G: units of 1024); past it the\n"
      "                         picture is not written. Default: 64M and 32 times the drawing's size\n"
      "      --width PIXELS     the PNG's width (default 1024; the height follows the drawing's aspect)\n"
      "      --height PIXELS    the PNG's height; with --width too, the picture fits inside both\n"
      "      --background B     the PNG's background: white (the default), transparent, black, #rrggbb\n"
      "      --page SIZE        the PDF's sheet: A4 (the default), A3, letter or WxHmm, turned to the\n"
      "                         drawing's aspect, with a margin of 10 mm\n"
      "  -h, --help             this text\n"
      "      --version          the program's version\n"
      "\n"
      "A folder gives every file below it whose name ends in .dwg (any case), in order of the names;\n"
      "- is standard input. One drawing without -o or -d goes to standard output. No output replaces\n"
      "a file the run reads, and every file is written whole or not at all. A drawing that cannot be\n"
      "read is reported on standard error and the run goes on.\n"
      "Exit status: 0 every drawing written, 1 a drawing not written or cut short, 2 a usage error or\n"
      "the run failed (its output could not be written).\n"
      "The JSON is described by share/karvel/karvel-export.schema.json; see karvel-export(1) and\n"
      "karvel-check(1).\n";
  return text;
}

}  // namespace karvel::exporter

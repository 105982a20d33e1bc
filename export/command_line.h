#pragma once
// The command line of karvel-export:
//   karvel-export [-f FORMAT] [-o FILE | -d DIR] [-j N] [--files-from LIST [-0]]
//                 [--summary FILE] [--codepage CP] [-q] [DRAWING | FOLDER | -]...
// parsed by hand, without global state, so that tests can run it as often
// as they like.
#include <optional>
#include <string>
#include <vector>

#include "export/formats.h"
#include "export/text_encoding.h"
#include "export/write_context.h"

namespace karvel::exporter {

struct ExportOptions {
  const Format* format = nullptr;
  std::string output;     // -o FILE; "-" is standard output
  std::string directory;  // -d DIR
  CodePage code_page = CodePage::cp437;
  // --dxf-codepage: what DXF texts are transcoded to; none: raw bytes.
  std::optional<CodePage> dxf_code_page = CodePage::cp1252;
  bool strict = false;  // --strict: what is left out makes status 1
  PictureRequest picture;  // --width, --height, --background, --page, --max-output
  unsigned jobs = 0;      // -j N; 0: one per processor
  std::string list;       // --files-from LIST; "-" is standard input
  bool nul_separated = false;  // -0
  std::string summary;    // --summary FILE
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> drawings;  // drawings, folders, "-"
};

struct ParsedCommandLine {
  ExportOptions options;
  std::string error;  // a usage error: what is wrong; empty when none
};

ParsedCommandLine parse_command_line(int argc, const char* const* argv);

// The short usage text, after a usage error.
std::string usage_text();
// The whole --help text.
std::string help_text();

}  // namespace karvel::exporter

#pragma once
// karvel-check's verdict on one drawing: it is opened, identified, its
// directory checked, its entity section and every block definition
// walked and checked, and what the library met on the way added.
#include <cstdint>
#include <span>
#include <string>

#include <karvel/text.h>

#include "check/file_facts.h"
#include "check/finding.h"
#include "check/identification.h"

namespace karvel::check {

// What was read of a damaged drawing.
struct Salvaged {
  std::uint64_t entities = 0;       // records of the entity walk
  std::uint64_t table_records = 0;  // records of the seven tables
  std::uint64_t blocks = 0;         // block definitions walked to their block end
};

struct CheckResult {
  std::string name;  // as given
  Identification identification;
  Status status = Status::unreadable;
  std::int64_t file_size = -1;  // -1 when the file could not be looked at
  std::int64_t modified = -1;   // seconds since 1970 UTC; -1 likewise, and for bytes in memory
  bool opened = false;          // opened as a drawing of the versions read
  std::string sha256;           // with --checksum sha256; empty otherwise or when it could not be read
  Findings findings;
  Salvaged salvaged;
};

// Names and texts in the findings are decoded from `code_page`.
CheckResult check_drawing(const std::string& path, CodePage code_page = CodePage::cp437);
// The same for a drawing's bytes in memory, named `name`.
CheckResult check_drawing(std::span<const std::uint8_t> bytes, const std::string& name,
                          CodePage code_page = CodePage::cp437);
// The same for the file at `path` read whole into `bytes` (borrowed while
// the check runs), with what the file system said of it at the read: the
// result is the one check_drawing(path) gives.
CheckResult check_drawing(std::span<const std::uint8_t> bytes, const FileFacts& facts, const std::string& path,
                          CodePage code_page = CodePage::cp437);

}  // namespace karvel::check

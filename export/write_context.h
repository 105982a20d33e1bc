#pragma once
// What a format's writer is given beside the drawing and the stream, and
// what it hands back: the code page of the texts, a hook that follows the
// walk for the progress line, and the first walk that stopped early.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <karvel/diagnostics.h>
#include <karvel/entities.h>

#include "export/picture/picture_settings.h"
#include "export/text_encoding.h"

namespace karvel::exporter {

// Told where the walk is, now and then.
class WalkProgress {
 public:
  virtual void at(std::int64_t file_offset) = 0;

 protected:
  ~WalkProgress() = default;
};

// What the picture formats take from the command line.
struct PictureRequest {
  int width = 0, height = 0;  // --width, --height of a PNG; 0 unset
  picture::Background background;
  picture::PageSize page;
  // --max-output: the bytes a picture may write; -1 for the bound of
  // the drawing's size (default_output_bound).
  std::int64_t max_output = -1;
};

struct WriteContext {
  CodePage code_page = CodePage::cp437;
  // The code page DXF texts are transcoded to and the file declares; none
  // keeps the drawing's bytes (under `code_page`).
  std::optional<CodePage> dxf_code_page = CodePage::cp1252;
  WalkProgress* progress = nullptr;  // none: no progress line
  PictureRequest picture;
  // Set by a writer that gave its output up (a picture that passed its
  // bound): why. Such an output is not kept.
  std::string refused;
  // Set by the writer when a walk stopped before its end (the output
  // holds what came before); the first such stop.
  Error walk_error;
  // What the output could not hold, by kind (ExportNotes::left_out).
  std::map<std::string, std::uint64_t> left_out;

  // Called for every record the writer takes from a walk.
  void entity_done(const EntityCommon& entity) {
    if ((++records_ & 0xFFF) == 0 && progress) progress->at(entity.offset);
  }
  void add_left_out(const std::map<std::string, std::uint64_t>& counts) {
    for (const auto& [what, count] : counts) left_out[what] += count;
  }
  void walk_ended(const Error& error) {
    if (error && !walk_error) walk_error = error;
  }
  // The records taken from the walks so far, for the run's summary; a
  // writer that counts them itself adds them.
  std::uint64_t records() const { return records_; }
  void add_records(std::uint64_t count) { records_ += count; }

 private:
  std::uint64_t records_ = 0;
};

}  // namespace karvel::exporter

#pragma once
// karvel-export's JSON: the programs' one writer (batch/json_writer.h)
// with the export's notes, so that a number JSON cannot hold is noted at
// the record being written.
#include <string_view>

#include "batch/json_writer.h"
#include "export/export_notes.h"

namespace karvel::exporter {

class JsonOutput : public batch::JsonWriter {
 public:
  JsonOutput(batch::TextSink& sink, CodePage page, ExportNotes& notes, bool line_breaks)
      : JsonWriter(sink, page, line_breaks), notes_(notes) {}

  ExportNotes& notes() { return notes_; }

 protected:
  void note_non_finite(std::string_view key, double value) override { notes_.non_finite(key, value); }

 private:
  ExportNotes& notes_;
};

}  // namespace karvel::exporter

#pragma once
// The JSON output: with --json one document for the run (the drawings,
// then a summary), with --jsonl one object per drawing on a line of its
// own. Field names are those of the man page and of
// share/karvel/karvel-check.schema.json, and those karvel-export gives the
// same things (file, file_bytes, file_size). Each drawing is written as
// soon as it is checked, so a run over an archive holds a few drawings at a
// time.
#include <cstdint>
#include <string>
#include <string_view>

#include "check/check_drawing.h"

namespace karvel::check {

// One drawing as a JSON object, without a line break, by the programs' one
// JSON writer (batch/json_writer.h).
std::string json_object(const CheckResult& result);

// The --json document in its pieces, each written in one piece by the
// run: its start, each drawing (with the separator before it), its end
// with the run's summary (the members of batch::summary_json_members).
std::string json_document_start();
std::string json_document_entry(const CheckResult& result, bool first);
std::string json_document_end(const std::string& summary_members);

}  // namespace karvel::check

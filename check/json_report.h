#pragma once
// The JSON output: with --json one document for the run (the drawings,
// then a summary), with --jsonl one object per drawing on a line of its
// own. Field names are those of the man page and of
// share/karvel/karvel-check.schema.json. Each drawing is written as soon
// as it is checked, so a run over an archive holds one drawing at a time.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "check/check_drawing.h"

namespace karvel::check {

// One drawing as a JSON object, without a line break.
std::string json_object(const CheckResult& result);

// Appends `text` as a JSON string. Bytes that are not UTF-8 (names in a
// drawing's own code page) are written as the characters of the same
// number (Latin-1), so that the output is always valid JSON.
void append_json_string(std::string& out, std::string_view text);

class JsonDocument {
 public:
  explicit JsonDocument(std::FILE* out);
  void add(const CheckResult& result);
  // Counts a drawing left out of the list (-q) in the summary.
  void count(const CheckResult& result);
  void finish();

 private:
  std::FILE* out_;
  bool first_ = true;
  std::uint64_t counts_[5] = {};  // by Status
};

}  // namespace karvel::check

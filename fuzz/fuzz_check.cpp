// Drives karvel-check's checker on the input as a drawing's bytes, with
// both of its outputs. No input may crash, hang or leak; the status must
// agree with the findings, a walk that the library stops on must show
// among them, and the JSON must be well formed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <karvel/karvel.h>

#include "check/check_drawing.h"
#include "check/json_report.h"
#include "check/text_report.h"
#include "fuzz/export_checks.h"

namespace {

using karvel::check::CheckResult;
using karvel::check::Status;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_check: %s\n", what);
  std::abort();
}

bool has_finding_at(const CheckResult& r, const karvel::Error& e) {
  for (const karvel::check::Finding& f : r.findings.kept())
    if (f.section == e.section && f.offset == e.offset && f.severity == karvel::Severity::error) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const CheckResult r = karvel::check::check_drawing(bytes, "input");

  require((r.status == Status::valid) == r.findings.empty(), "valid exactly when there is no finding");
  require(r.findings.total() >= r.findings.kept().size(), "more findings kept than counted");
  for (const karvel::check::Finding& f : r.findings.kept()) require(!f.message.empty(), "a finding without a message");
  auto drawing = karvel::Drawing::open(bytes, "input");
  require(drawing.has_value() == r.opened, "opened by one and not the other");
  require(r.file_size == static_cast<std::int64_t>(size), "the size of the bytes given");
  if (!drawing) {
    require(r.status == Status::unreadable || r.status == Status::unsupported || r.status == Status::not_a_drawing,
            "a drawing not opened but read");
  } else {
    require(r.status == Status::valid || r.status == Status::damaged, "an opened drawing unread");
    karvel::Error error;
    for (const karvel::Entity& entity : drawing->entities(error)) (void)entity;
    if (error) require(has_finding_at(r, error), "the entity walk stopped without a finding");
  }

  // Both outputs: the JSON, a line of JSON Lines as karvel-check writes
  // it, must be well formed, all UTF-8 and hold no raw control byte, and
  // the text report one line per finding at most, whatever the bytes say.
  // (The JSON is read by the export target's checker, which the fuzzer
  // does not trace: tracing it would spend the search on the output.)
  const std::string json_fault = karvel::fuzzing::json_fault(karvel::check::json_object(r) + "\n");
  if (!json_fault.empty()) {
    std::fprintf(stderr, "fuzz_check: JSON: %s\n", json_fault.c_str());
    std::abort();
  }
  const std::string text = karvel::check::text_report(r);
  std::size_t lines = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) ++lines;
  require(lines <= 3 + r.findings.kept().size(), "a line of the text report forged by its bytes");
  return 0;
}

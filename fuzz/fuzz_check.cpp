// Drives karvel-check's checker on the input as a drawing's bytes, with
// both of its outputs. No input may crash, hang or leak; the status must
// agree with the findings, and a walk that the library stops on must show
// among them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <karvel/karvel.h>

#include "check/check_drawing.h"
#include "check/json_report.h"
#include "check/text_report.h"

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

  // Both outputs: JSON must hold no raw control byte, and the text report
  // one line per finding at most, whatever the bytes say.
  const std::string json = karvel::check::json_object(r);
  // (Searched for by the string's own members, which are not traced: a
  // loop here would have the fuzzer trace every byte of both outputs.)
  static const std::string controls = [] {
    std::string all;
    for (char c = 1; c < 0x20; ++c) all += c;
    return all + '\0';
  }();
  require(json.find_first_of(controls) == std::string::npos, "a raw control byte in the JSON");
  const std::string text = karvel::check::text_report(r);
  std::size_t lines = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) ++lines;
  require(lines <= 3 + r.findings.kept().size(), "a line of the text report forged by its bytes");
  return 0;
}

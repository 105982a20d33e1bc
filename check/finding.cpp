/*
 * Collects findings into a bounded list and keeps the error count beside it, because the list
 * counts entries without regard to severity. Ordinary findings pass through one add; the errors
 * that stopped a walk go in by a separate way that may exceed the limit.
 */
#include "check/finding.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <utility>

namespace karvel::check {

const char* status_name(Status status) {
  switch (status) {
    case Status::valid: return "valid";
    case Status::damaged: return "damaged";
    case Status::unreadable: return "unreadable";
    case Status::unsupported: return "unsupported";
    case Status::not_a_drawing: return "not-a-drawing";
  }
  return "unreadable";
}

const char* severity_name(Severity severity) { return severity == Severity::error ? "error" : "warning"; }

void Findings::add(Finding finding) {
  if (finding.severity == Severity::error) ++errors_;
  findings_.add(std::move(finding));
}

void Findings::add(Code code, Severity severity, Section section, std::int64_t offset, std::string message,
                   std::string expected, std::string found) {
  add(Finding{code, severity, section, offset, std::move(message), std::move(expected), std::move(found)});
}

// The sort is stable, so findings at one offset stay in the order they were added.
void Findings::sort_by_offset() {
  findings_.stable_sort([](const Finding& a, const Finding& b) { return a.offset < b.offset; });
}

void Findings::add_stop(const Error& error) {
  ++errors_;
  findings_.add_beyond_limit(
      Finding{walk_error_code(error.kind), Severity::error, error.section, error.offset, error.message, {}, {}},
      kMaxStops);
}

void Findings::add_entity_walk_stop(const Error& error) {
  ++errors_;
  // One place more than add_stop asks for, 101 against 100.
  findings_.add_beyond_limit(
      Finding{walk_error_code(error.kind), Severity::error, error.section, error.offset, error.message, {}, {}},
      kMaxStops + 1);
}

std::string hex(std::int64_t value) {
  char text[24];
  // Adding one before negating avoids overflow at the smallest value: -1 becomes 0, then 1,
  // printed as "-0x1".
  if (value < 0)
    std::snprintf(text, sizeof text, "-0x%" PRIX64, static_cast<std::uint64_t>(-(value + 1)) + 1);
  else
    std::snprintf(text, sizeof text, "0x%" PRIX64, static_cast<std::uint64_t>(value));
  return text;
}

}  // namespace karvel::check

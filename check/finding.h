#pragma once
// What karvel-check says about one drawing: its status and its findings,
// each with where it was met and, for the checks of this program, what
// the format expected there and what the drawing holds instead.
#include <cstdint>
#include <string>
#include <vector>

#include <karvel/diagnostics.h>
#include <karvel/kept_list.h>

#include "check/finding_codes.h"

namespace karvel::check {

enum class Status : std::uint8_t {
  valid,        // everything the format defines was read and is consistent
  damaged,      // readable, with findings
  unreadable,   // could not be read, or nothing past the identification can be read
  unsupported,  // a drawing of an older or newer version
  not_a_drawing,  // a file that is no drawing of any version
};

// "valid", "damaged", "unreadable", "unsupported", "not-a-drawing".
const char* status_name(Status status);

struct Finding {
  Code code = Code::library_warning;
  Severity severity = Severity::error;
  Section section = Section::file;
  std::int64_t offset = -1;  // in the file; -1 when no single place applies
  std::string message;       // the fault with its values, as a sentence without a full stop
  // Both empty for what the library reports on its own (its message names
  // the values); both set for the consistency checks.
  std::string expected, found;
};

// "error", "warning".
const char* severity_name(Severity severity);

// The findings of one drawing. A badly damaged drawing can hold a fault in
// every record, so only the first 1000 are kept; total() counts all.
class Findings {
 public:
  static constexpr std::size_t kMaxStops = 100;

  void add(Finding finding);
  void add(Code code, Severity severity, Section section, std::int64_t offset, std::string message,
           std::string expected = {}, std::string found = {});
  // The error that stopped an open or a walk: kept beyond the limit (by
  // kMaxStops more), being what most needs saying.
  void add_stop(const Error& error);
  // The error that stopped the entity walk, which comes after every block
  // walk's: one place beyond the room of theirs, so that it is always kept.
  void add_entity_walk_stop(const Error& error);
  // Whether add() keeps the next finding, so that a check run on every
  // record makes its text only then; one not made is counted with count().
  bool has_room() const { return findings_.has_room(); }
  void count(Severity severity) {
    if (severity == Severity::error) ++errors_;
    findings_.count();
  }

  const std::vector<Finding>& kept() const { return findings_.kept(); }
  std::uint64_t total() const { return findings_.total(); }
  std::uint64_t errors() const { return errors_; }
  bool empty() const { return total() == 0; }
  // Findings counted elsewhere and not kept (the library's beyond its own limit).
  void count_more(std::uint64_t n) { findings_.count(n); }
  // In file order, those of no single place first.
  void sort_by_offset();

 private:
  KeptList<Finding> findings_;
  std::uint64_t errors_ = 0;
};

// "0x1F3C0": offsets and sizes in the messages, as a hex dump shows them.
std::string hex(std::int64_t value);

}  // namespace karvel::check

#pragma once
// What every record of every real drawing keeps, beyond its framing: a
// type that its writer makes (no one-byte records, no type the version
// does not define), fields that fill its body exactly (or leave the 2
// bytes of its CRC in a drawing with check values), and finite numbers.
#include <cstdint>

#include <karvel/drawing.h>

#include "check/finding.h"

namespace karvel::check {

class RecordRules {
 public:
  RecordRules(bool check_values, Findings& findings) : over_(check_values ? 2 : 0), findings_(findings) {}
  void record(const RecordFrame& c) {
    if (c.size > 1 && c.bytes_over == over_ && c.has_fields) [[likely]] {
      if (!c.numbers_finite) not_finite(c);
      return;
    }
    other(c);
  }

 private:
  [[gnu::cold]] void other(const RecordFrame& c);
  [[gnu::cold]] void not_finite(const RecordFrame& c);

  std::int32_t over_;
  Findings& findings_;
};

// Every real and coordinate of the header and the tables is finite.
void check_finite_values(const Drawing& drawing, Findings& findings);

}  // namespace karvel::check

#pragma once
// The check values a drawing carries (<karvel/check_values.h>) as
// findings: the header's CRC, the sentinels, the trailer and the table
// records' CRCs at once, and the CRC of each entity record as a walk
// yields it.
#include <karvel/drawing.h>

#include "check/finding.h"

namespace karvel::check {

// Whether the drawing carries check values.
bool check_check_values(const Drawing& drawing, Findings& findings);

class EntityRecordChecks {
 public:
  EntityRecordChecks(const Drawing& drawing, Findings& findings)
      : records_(drawing.record_check_values()), findings_(findings) {}
  void record(const RecordFrame& c) {
    if (!records_.carried() || c.size <= 2) return;
    const RecordCheck r = records_.check(c.offset, c.size);
    // A record that runs past the file is the walk's finding.
    if (!r.matched && r.inside_file) mismatch(c, r);
  }

 private:
  [[gnu::cold]] void mismatch(const RecordFrame& c, const RecordCheck& r);
  RecordCheckValues records_;
  Findings& findings_;
};

}  // namespace karvel::check

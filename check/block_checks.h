#pragma once
// Each block definition the block table names: inside the block section,
// opened by its block begin, closed by its block end, and its records
// checked as those of the entity section are.
#include <cstdint>
#include <utility>
#include <vector>

#include <karvel/drawing.h>

#include "check/check_value_checks.h"
#include "check/entity_checks.h"
#include "check/record_rules.h"
#include "check/finding.h"

namespace karvel::check {

// The checks of every record of the block walks, and what the walks
// find of the blocks each block inserts.
struct BlockWalkChecks {
  IndexChecks& indices;
  EntityRecordChecks& records;
  RecordRules& rules;
  // By the inserting block's index: the index each of its inserts names,
  // and where that insert lies.
  std::vector<std::vector<std::pair<std::size_t, std::int64_t>>> inserts;
  // The bytes of the block section that the walks framed (records and the
  // jumps before them), with the index of the block walked.
  struct Framed {
    std::int64_t offset, size;
    std::size_t block;
  };
  std::vector<Framed> framed;
  // What they framed of the extra section (offset, size).
  std::vector<std::pair<std::int64_t, std::int64_t>> extra;
};

// Walks the definition of `block`; true when it was walked to its block end.
bool check_block_definition(const Drawing& drawing, const Block& block, BlockWalkChecks& checks, Findings& findings);

// Blocks that insert themselves, or one another in a cycle: each cycle is
// reported once, at the insert that closes it.
void check_block_cycles(const Drawing& drawing, const BlockWalkChecks& checks, Findings& findings);

// The definitions walked against one another: no two entries name the
// same definition.
void check_block_coverage(const Drawing& drawing, BlockWalkChecks& checks, Findings& findings);

}  // namespace karvel::check

#pragma once
// What the DXF writer must know of the block definitions before it
// writes the first: which hold attribute definitions (the BLOCK entity's
// flag 2 says so up front), and which inserts close a cycle of blocks
// that insert each other (a reader that expands them would never end).
// Found by one walk of every definition.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include <karvel/drawing.h>

namespace karvel::exporter {

struct DxfBlockPlan {
  std::vector<bool> has_attribute_definitions;  // by block table index
  // Where the inserts and dimensions lie that name a block whose
  // definition is being expanded: each closes a cycle, and is left out.
  std::unordered_set<std::int64_t> cycle_closing;
};

DxfBlockPlan plan_dxf_blocks(const Drawing& drawing);

}  // namespace karvel::exporter

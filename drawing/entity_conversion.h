#pragma once
// The reader's current entity as a typed Entity.
#include <vector>

#include "drawing/drawing_impl.h"

namespace karvel {

struct Reader;

// Makes `out` the entity that the reader decoded last (after next_entity,
// the extended-data reads and decode_entity), with the extended data
// items in `xdata` (moved from). `in_block` is set during a block walk.
void convert_entity(const Reader& reader, const Drawing::Impl& drawing, EntityPlace place,
                    std::vector<XDataItem>& xdata, Entity& out);

// The item the reader read last (after read_xdata_item returned 1).
XDataItem convert_xdata_item(const Reader& reader, const Drawing::Impl& drawing);

}  // namespace karvel

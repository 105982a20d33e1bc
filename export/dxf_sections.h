#pragma once
// The HEADER and TABLES sections of the DXF file, and the entities of the
// ENTITIES and BLOCKS sections.
#include <cstdint>
#include <optional>
#include <string_view>

#include <karvel/drawing.h>

#include "export/dxf_names.h"
#include "export/dxf_writer.h"
#include "export/text_encoding.h"

namespace karvel::exporter {

// The header settings that DXF Release 12 carries and the drawing's
// version stores, and those strict readers want in any case ($CLAYER,
// $CELTYPE, $TEXTSTYLE, $DIMSTYLE).
// `handles`: the entities carry the drawing's handles ($HANDLING 1).
void write_dxf_header(DxfWriter& w, const Drawing& drawing, const DxfNames& names, CodePage page, bool handles);

// VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID and DIMSTYLE, each with the
// entries DXF readers expect added where the drawing lacks them.
void write_dxf_tables(DxfWriter& w, const Drawing& drawing, const DxfNames& names);

// The name of the one dimension style the file holds.
inline constexpr std::string_view kDimensionStyle = "STANDARD";

}  // namespace karvel::exporter

namespace karvel::exporter {

// The BLOCK entity's flags for a block table entry: anonymous, has
// attribute definitions, external reference.
int dxf_block_flags(const Block& block, bool has_attribute_definitions);

// What the writer of a walk decides for an entity beyond its own fields.
struct DxfEntityOptions {
  std::optional<std::uint64_t> handle;  // group 5: the drawing's handle, made unique
  std::int64_t viewport_status = 1;     // group 68 of a VIEWPORT: its place in the stack of those on
  bool attributes_follow = true;        // an INSERT's 66 1 where it announces attributes
  int vertex_flags = -1;                // a VERTEX's group 70 instead of its own (masked to its polyline)
  std::string_view empty_block;         // the block a DIMENSION naming none takes
};

// Writes one entity: its kind ("LINE"...), common groups, own groups and
// extended data. False (nothing written, with a note) for an entity the
// file cannot hold: an insert naming no block.
bool write_dxf_entity(DxfWriter& w, EntityRef entity, const DxfNames& names,
                      const DxfEntityOptions& options = {});
// The SEQEND that closes a sequence, on `layer`.
void write_dxf_sequence_end(DxfWriter& w, std::string_view layer);

}  // namespace karvel::exporter

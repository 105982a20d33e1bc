#pragma once
// The HEADER and TABLES sections of the DXF file, and the entities of the
// ENTITIES and BLOCKS sections.
#include <karvel/drawing.h>

#include "export/dxf_names.h"
#include "export/dxf_writer.h"
#include "export/text_encoding.h"

namespace karvel::exporter {

// The header settings that DXF Release 12 carries and the drawing's
// version stores, and those strict readers want in any case ($CLAYER,
// $CELTYPE, $TEXTSTYLE, $DIMSTYLE).
void write_dxf_header(DxfWriter& w, const Drawing& drawing, const DxfNames& names, CodePage page);

// VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID and DIMSTYLE, each with the
// entries DXF readers expect added where the drawing lacks them.
void write_dxf_tables(DxfWriter& w, const Drawing& drawing, const DxfNames& names);

// The name of the one dimension style the file holds.
inline constexpr std::string_view kDimensionStyle = "STANDARD";

}  // namespace karvel::exporter

namespace karvel::exporter {

// The BLOCK entity's flags for a block table entry: anonymous, external
// reference.
int dxf_block_flags(const Block& block);

// Writes one entity: its kind ("LINE"...), common groups, own groups and
// extended data. False (nothing written, with a note) for an entity the
// file cannot hold: an insert or a dimension naming no block.
bool write_dxf_entity(DxfWriter& w, EntityRef entity, const DxfNames& names);
// The SEQEND that closes a sequence, on `layer`.
void write_dxf_sequence_end(DxfWriter& w, std::string_view layer);

}  // namespace karvel::exporter

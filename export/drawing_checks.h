#pragma once
// What the exporter notes about a drawing beside the library's warnings,
// for both writers alike.
#include <karvel/drawing.h>

#include "export/export_notes.h"
#include "export/write_context.h"

namespace karvel::exporter {

// Sections that the header's directory places past the end of the file:
// the block and the extra entity section, whose last bytes no walk may
// reach (a cut file can lose the last bytes of its last block end unseen).
void note_section_extents(const Drawing& drawing, ExportNotes& notes);

// A walk that stopped before its end: the context keeps the first, and the
// stop is listed once, where the library's warnings do not already hold
// it.
void note_walk_stop(const Drawing& drawing, ExportNotes& notes, WriteContext& context, const Error& error);

}  // namespace karvel::exporter

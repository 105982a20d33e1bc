/*
 * Opens a drawing's three streams as a unit, closes them again, and identifies the version from
 * the first six bytes before reading the header. Identification reads the main stream, so it must
 * follow a successful open.
 */
#include <cstring>

#include "access/reader.h"
#include "header/read_header.h"

namespace karvel {

int drawing_open(Reader& reader, const char* name, std::size_t main_size, std::size_t block_size,
                 std::size_t extra_size) {
  DrawingSlot& slot = reader.slot();
  // Cleared before any open, so a failed open drops the flag too.
  slot.sequence_open = false;
  if (!slot.main_stream.open(name, main_size)) return 0;
  // Each failure closes the streams opened before it, so a return of 0 leaves none open.
  if (!slot.extra_stream.open(name, extra_size)) {
    slot.main_stream.close();
    return 0;
  }
  if (!slot.block_stream.open(name, block_size)) {
    slot.main_stream.close();
    slot.extra_stream.close();
    return 0;
  }
  return 1;
}

void drawing_close(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  slot.main_stream.close();
  slot.extra_stream.close();
  slot.block_stream.close();
}

int identify_drawing(Reader& reader) {
  static const char* const kVersions[] = {"AC1002", "AC1003", "AC1004", "AC1006", "AC1009"};
  DrawingSlot& slot = reader.slot();
  slot.current_stream = &slot.main_stream;
  slot.main_stream.rewind();
  std::memset(reader.version_text, 0, sizeof reader.version_text);
  std::size_t got = read_bytes(reader, reader.version_text, 6);
  reader.version_text[6] = '\0';
  slot.version_index = VER_UNKNOWN;
  if (got == 6) {
    for (int i = 0; i < 5; ++i) {
      if (std::strcmp(reader.version_text, kVersions[i]) == 0) {
        // The index is the place in kVersions: "AC1009" gives 4.
        slot.version_index = static_cast<std::int16_t>(i);
        break;
      }
    }
  }
  if (slot.version_index == VER_UNKNOWN) return 0;
  // A read error in here still returns 1; drawing_read_error tells of it.
  read_header(reader);
  return 1;
}

}  // namespace karvel

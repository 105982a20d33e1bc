#include <cstring>

#include "reader/reader.h"
#include "reader/read_header.h"

namespace karvel::detail {

int drawing_open(Reader& reader, const char* name, std::size_t main_size, std::size_t block_size,
                 std::size_t extra_size) {
  reader.open_error = 0;
  OpenedSource opened = open_file_source(name);
  if (!opened.source) {
    reader.open_error = opened.error;
    return 0;
  }
  return drawing_open(reader, std::move(opened.source), main_size, block_size, extra_size);
}

int drawing_open(Reader& reader, std::shared_ptr<const ByteSource> source, std::size_t main_size,
                 std::size_t block_size, std::size_t extra_size) {
  DrawingSlot& slot = reader.slot();
  slot.sequence_open = false;
  reader.open_error = 0;
  // The three streams read one source, each through its own buffer and
  // position.
  if (slot.main_stream.open(source, main_size) && slot.extra_stream.open(source, extra_size) &&
      slot.block_stream.open(source, block_size))
    return 1;
  reader.open_error = slot.main_stream.open_error() != 0    ? slot.main_stream.open_error()
                      : slot.extra_stream.open_error() != 0 ? slot.extra_stream.open_error()
                                                            : slot.block_stream.open_error();
  drawing_close(reader);
  return 0;
}

int drawing_read_error(const Reader& reader) {
  const DrawingSlot& slot = reader.slot();
  if (slot.main_stream.read_error() != 0) return slot.main_stream.read_error();
  if (slot.extra_stream.read_error() != 0) return slot.extra_stream.read_error();
  return slot.block_stream.read_error();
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
        slot.version_index = static_cast<std::int16_t>(i);
        break;
      }
    }
  }
  if (slot.version_index == VER_UNKNOWN) return 0;
  read_header(reader);
  return 1;
}

}  // namespace karvel::detail

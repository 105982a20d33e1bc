#pragma once
// Extended data: the typed items between an entity's record header and its
// body. They are read straight from the current stream, and each item's
// bytes are taken off the record's length, so that decode_entity then reads
// exactly the body.
#include <cstddef>
#include <cstdint>

namespace karvel::detail {
struct Reader;

// Reads the 16-bit byte count of the items into xdata_remaining.
void read_xdata_length(Reader& reader);

// Reads the next item and keeps its value in the current entity. Returns 1
// for an item read, 0 when there is none left. An item that would run past
// the byte count or past the record's end is not read, and one cut off by
// the end of the file ends the extended data too: xdata_remaining is then
// 0, and the body read still ends at the record's end.
int read_xdata_item(Reader& reader);

// Passes over the extended data of the current entity: its byte count and
// its items are taken off the record's length exactly as read_xdata_length
// and read_xdata_item until it returns 0 take them, and the stream is left
// where they leave it, but where the stream's buffer holds all the bytes
// they could take, none of their values is kept in the current entity.
// For a walk that needs no extended-data value.
void pass_xdata(Reader& reader);

// Reads the extended data of the current entity as read_xdata_length and
// read_xdata_item until it returns 0 read it (the stream and the entity
// are left as they leave them), copying the bytes of every item they
// take, code byte and value, to `items` (room for 65535 bytes). Returns
// how many bytes that is.
std::size_t read_xdata_bytes(Reader& reader, std::uint8_t* items);

}  // namespace karvel::detail

#pragma once
// The batch walk that the counting walk and the library's typed walk
// share: the records that lie whole in a stream's buffer, one after the
// other, framed by their stored length in one loop, jumps whose target
// lies ahead in the buffer of the stream they lead to followed in the
// same stride. Only jumps elsewhere, one-byte records (where the walk does
// not take them in the loop), records across the buffer's edge and the end
// of the walk leave the loop, for next_entity.
// Inline, for the walks' straight paths; not part of the installed
// headers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "entities/record_framing.h"
#include "entities/xdata_items.h"
#include "reader/reader.h"

namespace karvel::detail::framing {

// How far into a window of `size` bytes at file offset `position` records
// may start: short of the nine bytes of the longest header, and, in the
// main walk, short of the first offset where the position test of
// next_entity ends the walk. Offsets of the window are compared as the
// test compares them, as signed 32-bit values; a window that those do
// not cover in order is left to next_entity.
inline std::size_t record_start_limit(std::int64_t position, std::size_t size, bool main_walk,
                               const SectionDirectory& dir) {
  if (size < 9) return 0;
  std::size_t limit = size - 8;
  if (!main_walk) return limit;
  constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
  if (position < 0 || position + static_cast<std::int64_t>(size) > kMax32) return 0;
  const std::int64_t entity_end = dir.entity_end;
  const std::int64_t extra_start = dir.extra_start;
  if (entity_end >= extra_start) return limit;  // the test never holds
  if (position >= extra_start) return limit;    // past the range where it holds
  if (position >= entity_end) return 0;         // it holds here
  return std::min<std::int64_t>(static_cast<std::int64_t>(limit), entity_end - position);
}

// A window of 16384 bytes holds at most 2048 records (8 bytes at least
// each), so a window's records are passed in one go.
constexpr std::size_t kMaxRecords = 2048;

// The room a record of each type byte may have for the straight path to
// take it, plus one: none for the types without a body (jumps, one-byte
// records, the end marker). One load tests both.
struct RoomLimits {
  std::uint16_t of[256] = {};
  constexpr RoomLimits() {
    for (unsigned byte = 0; byte < 256; ++byte) of[byte] = has_body(byte & 0x7Fu) ? RecordBuffer::kSize + 1 : 0;
  }
};
constexpr RoomLimits kRoomLimits;

// Marks a room that holds extended data as well as the body.
constexpr unsigned kWithXdata = 0x8000;

// The type bytes of records that are their type byte alone (not the end
// marker), which a walk whose sink asks for them takes in its loop.
struct OneByteTypeBytes {
  bool of[256] = {};
  constexpr OneByteTypeBytes() {
    for (unsigned byte = 0; byte < 256; ++byte) of[byte] = byte != kEndMarker && is_one_byte_type(byte & 0x7Fu);
  }
};
constexpr OneByteTypeBytes kOneByteTypeBytes;

// Whether the walk of `Sink` takes one-byte records in its loop, as the
// walks that only count records do; a walk that decodes its records
// leaves them to next_entity.
template <typename Sink>
constexpr bool takes_one_byte_records() {
  if constexpr (requires { Sink::kTakesOneByteRecords; }) return Sink::kTakesOneByteRecords;
  return false;
}

// The records framed in place in one go: where each starts and the
// length of its body, which ends where the record ends; and the runs they
// lie in, one per stream buffer the walk stood in, with the jump that led
// there.
struct FramedRecords {
  const std::uint8_t* starts[kMaxRecords];
  std::uint16_t bodies[kMaxRecords];
  std::size_t count = 0;
  // The records with extended data among them, whose items are measured
  // after the framing loop (see take_records).
  std::uint16_t with_xdata[kMaxRecords];
  std::size_t xdata_count = 0;

  struct Run {
    std::size_t first;            // the run's first record
    const std::uint8_t* window;   // where the stream's buffer stood from the run's start
    std::int64_t position;        // the file offset of `window`
    std::int64_t jump_offset;     // the jump record that led here, -1 for none
    std::uint32_t jump_bytes;     // the bytes that jump frames
    const Stream* stream;         // the stream the run lies in
  };
  static constexpr std::size_t kMaxRuns = 64;
  Run runs[kMaxRuns];
  std::size_t run_count = 0;

  std::size_t stored_length(std::size_t i) const { return static_cast<std::size_t>(starts[i][2] | (starts[i][3] << 8)); }
  // The run that record i lies in, searched from run r on.
  std::size_t run_of(std::size_t i, std::size_t r) const {
    while (r + 1 < run_count && runs[r + 1].first <= i) ++r;
    return r;
  }
  std::int64_t offset(std::size_t i, const Run& run) const { return run.position + (starts[i] - run.window); }
};

// What the straight path takes: a record with a body (not a jump, a
// one-byte record or the end marker) whose header is 8 bytes, 9 with the
// extra flags byte and 2 more with the byte count of extended data, whose
// stored length holds that header and whose body and extended data fit
// the record buffer. p has at least nine bytes of the window behind it.
// Sets the record's stored length and its room: what follows the header,
// with kWithXdata where that is extended data and then the body.
[[gnu::always_inline]] inline bool frame_in_place(const std::uint8_t* p, unsigned& stored_length, unsigned& room) {
  std::uint16_t head, length;  // the length on its own load: the walk's chain is this load and one addition
  std::memcpy(&head, p, 2);
  std::memcpy(&length, p + 2, 2);
  const unsigned extra = (head >> 14) & 1u;           // flags 0x40: the extra flags byte follows
  const unsigned count_bytes = p[8] & (extra << 1);   // extra flags 0x02: 2 bytes of count, then extended data
  const unsigned bare = length - 8u - extra - count_bytes;  // huge for a length short of the header
  stored_length = length;
  room = bare | (count_bytes << 14);
  return bare < kRoomLimits.of[head & 0xFFu];
}

// Whether a record framed in place lies whole in the window, and with
// extended data one byte more, since the item walk may look at the byte
// behind it.
inline bool whole_in_window(const std::uint8_t* p, unsigned stored_length, unsigned room,
                            const std::uint8_t* window_end) {
  const unsigned behind = (room & kWithXdata) != 0 ? 1 : 0;
  return stored_length + behind <= static_cast<std::size_t>(window_end - p);
}

// Takes records from p on, in a window whose records may start before
// last_start, while frame_in_place takes each, and gives each record's
// type byte to `sink`. With kCapacityBinds the records stop at
// `capacity`; without, the window cannot hold that many. A record with
// extended data keeps its room, with kWithXdata, and its place in
// `with_xdata`, without a branch: where its items end is found after
// the loop (measure_items), so that the loop runs on the chain of
// lengths alone, and a record with extended data among records without
// costs it no mispredicted branch. Returns where it stopped. Whether the
// last record lies whole in the window is left to the caller.
// Where the sink takes one-byte records, each is taken as a record of
// no body; without kCapacityBinds each moves `last_start` 7 bytes back,
// so that the records before it still cannot reach `capacity`.
template <bool kCapacityBinds, typename Sink>
[[gnu::always_inline]] inline const std::uint8_t* take_records(const std::uint8_t* p, const std::uint8_t*& last_start,
                                                              FramedRecords& out, Sink& sink, std::size_t capacity) {
  std::size_t n = out.count;
  std::size_t x = out.xdata_count;
  while (p < last_start && (!kCapacityBinds || n < capacity)) {
    unsigned length, room;
    if (!frame_in_place(p, length, room)) [[unlikely]] {
      if constexpr (takes_one_byte_records<Sink>()) {
        if (kOneByteTypeBytes.of[p[0]]) {
          out.starts[n] = p;
          out.bodies[n] = 0;
          sink.put(p[0]);
          ++p;
          ++n;
          if constexpr (!kCapacityBinds) last_start = last_start - p > 7 ? last_start - 7 : p;
          continue;
        }
      }
      break;
    }
    out.starts[n] = p;
    out.bodies[n] = static_cast<std::uint16_t>(room);
    out.with_xdata[x] = static_cast<std::uint16_t>(n);
    x += room >> 15;
    sink.put(p[0]);
    p += length;
    ++n;
  }
  out.count = n;
  out.xdata_count = x;
  return p;
}

// Where the items of each record with extended data from `first` on
// end, and so its body starts: from the layout of an earlier record's
// items, or by walking them. Every such record lies whole in its window
// with the byte behind it (the last of a window that did not was given
// back), which the item walk may look at.
template <typename Layouts>
void measure_items(FramedRecords& records, std::size_t first, Layouts& layouts) {
  for (std::size_t k = first; k < records.xdata_count; ++k) {
    const std::size_t i = records.with_xdata[k];
    const std::uint8_t* const p = records.starts[i];
    const unsigned items_and_body = records.bodies[i] & ~kWithXdata;
    const unsigned count = p[9] | (p[10] << 8);
    records.bodies[i] = static_cast<std::uint16_t>(items_and_body - layouts.items_length(p + 11, count, items_and_body));
  }
}

// Frames the records from the current position on while
// take_records takes each, short of entity_end in the main walk, and
// follows the jump records between them whose target lies ahead in the
// buffer of the stream they lead to and holds such a record. Stops at
// `capacity` records and at the first record that needs next_entity (a
// jump that leads elsewhere or to a jump, a one-byte record unless the
// sink takes them, the end marker, a record across the buffer's end).
// Returns how many were
// framed, into `records`; the streams stand past them and the walk has
// counted them. The streams' buffers are not refilled meanwhile, so every
// record framed stays where it was met until the streams are read again.
template <typename Sink, typename Layouts>
std::size_t frame_windows(Reader& reader, Sink& sink, std::size_t capacity, Layouts& layouts,
                          FramedRecords& records) {
  DrawingSlot& slot = reader.slot();
  const SectionDirectory& dir = slot.directory;
  const bool main_walk = !slot.block_walk;
  capacity = std::min(capacity, kMaxRecords);

  records.count = 0;
  records.xdata_count = 0;
  records.run_count = 0;
  std::int64_t walked = slot.walk_bytes;
  Stream* stream = slot.current_stream;
  std::int64_t jump_offset = -1;
  std::uint32_t jump_bytes = 0;
  for (;;) {
    const std::uint8_t* const window = stream->buffered_bytes();
    const std::size_t window_size = stream->buffered_size();
    if (records.run_count == FramedRecords::kMaxRuns) break;
    records.runs[records.run_count++] = {records.count, window, stream->position(), jump_offset, jump_bytes, stream};
    // The bytes a walk frames never outrun the bytes it moves over, so a
    // window that cannot take the walk past the file's size needs no test
    // per record; near that bound the records go to next_entity.
    if (walked + static_cast<std::int64_t>(window_size) > stream->file_size()) break;
    const std::uint8_t* const window_end = window + window_size;
    const std::uint8_t* const last_start =
        window + record_start_limit(stream->position(), window_size, main_walk, dir);
    const std::size_t before = records.count;
    // Records that start before `unchecked` cannot reach `capacity` (each
    // is 8 bytes at least); from there on the count is checked.
    const std::size_t left = capacity - before;
    const std::uint8_t* unchecked =
        left * 8 >= static_cast<std::size_t>(last_start - window) + 7 ? last_start : window + (left * 8 - 7);
    const std::size_t xdata_before = records.xdata_count;
    const std::uint8_t* p = take_records<false>(window, unchecked, records, sink, capacity);
    // Past `unchecked`, unless a record stopped the loop before it.
    const std::uint8_t* limit = last_start;
    if (p >= unchecked && p < last_start) p = take_records<true>(p, limit, records, sink, capacity);
    // Only the last record can reach past the window (each before it ends
    // where the next starts, short of the window's last nine bytes; a
    // one-byte record is whole); it is left to next_entity then.
    if (records.count > before) {
      const std::uint8_t* const last = records.starts[records.count - 1];
      unsigned length, room;
      if (frame_in_place(last, length, room) && !whole_in_window(last, length, room, window_end)) {
        p = last;
        --records.count;
        if ((room & kWithXdata) != 0) --records.xdata_count;
        sink.take_back(last[0]);
      }
    }
    measure_items(records, xdata_before, layouts);
    // A record taken here has a header of at least 8 bytes and a stored
    // length of at least that, so the bytes it moves the stream over are
    // its stored length, and so are the bytes the walk counts as framed.
    stream->consume(static_cast<std::size_t>(p - window));
    walked += p - window;
    if (records.count == capacity || p >= last_start || (p[0] & 0x7Fu) != kJumpRecord) break;
    jump_offset = stream->position();

    // A jump record (its header whole in the window), followed as
    // next_entity follows it when its target lies ahead in the target
    // stream's buffer and holds a record taken here.
    std::uint16_t jump_length;
    std::uint32_t raw_target;
    std::memcpy(&jump_length, p + 2, 2);
    std::memcpy(&raw_target, p + 4, 4);
    const std::size_t framed = std::max<std::uint16_t>(jump_length, 8);
    if (framed > static_cast<std::size_t>(window_end - p)) break;
    const bool to_extra = (raw_target & 0x80000000u) != 0;
    const auto masked_target = static_cast<std::int32_t>(raw_target & 0x03FFFFFFu);
    Stream* const target_stream = to_extra ? &slot.extra_stream : main_walk ? &slot.main_stream : &slot.block_stream;
    const std::int64_t target = masked_target + (to_extra ? std::int64_t{dir.extra_start} : 0);
    // What the target stream holds from where it will stand on.
    std::int64_t from = target_stream->position();
    const std::uint8_t* ahead = target_stream->buffered_bytes();
    std::size_t ahead_size = target_stream->buffered_size();
    if (target_stream == stream) {
      from += static_cast<std::int64_t>(framed);
      ahead += framed;
      ahead_size -= framed;
    }
    if (target < from || target - from >= static_cast<std::int64_t>(ahead_size)) break;
    const auto skipped = static_cast<std::size_t>(target - from);
    const std::uint8_t* const at_target = ahead + skipped;
    const std::size_t target_size = ahead_size - skipped;
    if (walked + static_cast<std::int64_t>(framed + target_size) > target_stream->file_size() ||
        record_start_limit(target, target_size, main_walk, dir) == 0)
      break;
    unsigned first_length, first_room;  // the record at the target must be one taken here
    if (!frame_in_place(at_target, first_length, first_room) ||
        !whole_in_window(at_target, first_length, first_room, at_target + target_size))
      break;
    stream->consume(framed);  // the jump's header and the bytes its stored length gives beyond it
    walked += static_cast<std::int64_t>(framed);
    jump_bytes = static_cast<std::uint32_t>(framed);
    target_stream->seek(target);
    slot.current_stream = target_stream;
    slot.jump_target = masked_target;
    stream = target_stream;
  }
  if (records.count != 0) slot.walk_bytes = walked;
  return records.count;
}

}  // namespace karvel::detail::framing

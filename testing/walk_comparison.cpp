/*
 * Checks that passing over entities leaves a reader in the same state as decoding them, by running
 * both on separate readers of one drawing and comparing snapshots. In the first check one side
 * passes a batch, the decoding side then steps through as many records, and the states are
 * compared before the next batch. The second check walks the whole section once each way and then
 * runs reports on both readers, so that state left by one report reaches the next. An empty string
 * stands for agreement; otherwise the first difference found comes back as text.
 */
#include "testing/walk_comparison.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "reader/reader.h"
#include "reports/report.h"
#include "reports/timer_report.h"
#include "reports/version_report.h"
#include "entities/entity_pass.h"
#include "entities/entity_scan.h"
#include "reports/entity_summary.h"
#include "entities/extended_data.h"
#include "reports/header_summary.h"
#include "reports/block_list.h"
#include "reports/table_listings.h"

namespace karvel::testing {
namespace {

// What a walk leaves in the reader that anything after it can observe
// (see walk_comparison.h).
struct WalkState {
  int current_stream = 0;  // 0 main, 1 extra, 2 block
  std::array<std::int64_t, 3> positions{};
  std::int64_t walk_bytes = 0;
  std::int32_t jump_target = 0;
  bool block_walk = false;
  bool sequence_open = false;
  std::array<std::uint8_t, RecordBuffer::kSize> buffer{};
  int type = 0;
  bool deleted = false, has_xdata = false;
  unsigned flags = 0, remaining = 0, layer_index = 0, options = 0, extra_flags = 0, xdata_remaining = 0;
};

// Copies the values, record buffer included, so the snapshot stays fixed while the reader moves
// on.
WalkState state_of(Reader& reader) {
  const DrawingSlot& slot = reader.slot();
  const EntityRecord& e = reader.entity;
  WalkState s;
  // The pointer itself would differ between two readers, so the stream is stored as a number that
  // can be compared; whatever is neither main nor extra counts as the block stream.
  s.current_stream = slot.current_stream == &slot.main_stream ? 0 : slot.current_stream == &slot.extra_stream ? 1 : 2;
  s.positions = {slot.main_stream.position(), slot.extra_stream.position(), slot.block_stream.position()};
  s.walk_bytes = slot.walk_bytes;
  s.jump_target = slot.jump_target;
  s.block_walk = slot.block_walk;
  s.sequence_open = slot.sequence_open;
  std::memcpy(s.buffer.data(), reader.record_buffer.bytes, RecordBuffer::kSize);
  s.type = e.type;
  s.deleted = e.deleted;
  s.has_xdata = e.has_xdata;
  s.flags = e.flags;
  s.remaining = e.remaining;
  s.layer_index = e.layer_index;
  s.options = e.options;
  s.extra_flags = e.extra_flags;
  s.xdata_remaining = e.xdata_remaining;
  return s;
}

// "" when the states agree, else the first field that differs.
std::string difference(const WalkState& passing, const WalkState& decoding) {
  std::ostringstream d;
  // Only the first difference is written, since after it the text is no longer empty. The unary
  // plus turns bytes and flags into ints: a buffer byte 0x41 against 0 prints as "65 where
  // decoding gives 0", not as a character.
  auto check = [&](const char* name, auto x, auto y) {
    if (d.tellp() == 0 && x != y) d << name << ": " << +x << " where decoding gives " << +y;
  };
  check("current stream", passing.current_stream, decoding.current_stream);
  for (std::size_t i = 0; i < 3; ++i) check("stream position", passing.positions[i], decoding.positions[i]);
  check("walk bytes", passing.walk_bytes, decoding.walk_bytes);
  check("jump target", passing.jump_target, decoding.jump_target);
  check("block walk", passing.block_walk, decoding.block_walk);
  check("sequence open", passing.sequence_open, decoding.sequence_open);
  if (passing.buffer != decoding.buffer) {  // one comparison of the whole buffer, then the first byte that differs
    const auto first = std::mismatch(passing.buffer.begin(), passing.buffer.end(), decoding.buffer.begin());
    const std::string name = "record buffer byte " + std::to_string(first.first - passing.buffer.begin());
    check(name.c_str(), *first.first, *first.second);
  }
  check("type", passing.type, decoding.type);
  check("deleted", passing.deleted, decoding.deleted);
  check("has xdata", passing.has_xdata, decoding.has_xdata);
  check("flags", passing.flags, decoding.flags);
  check("remaining", passing.remaining, decoding.remaining);
  check("layer", passing.layer_index, decoding.layer_index);
  check("options", passing.options, decoding.options);
  check("extra flags", passing.extra_flags, decoding.extra_flags);
  check("xdata remaining", passing.xdata_remaining, decoding.xdata_remaining);
  return d.str();
}

// A reader of the drawing at a path (a name) or of a source.
struct Opened {
  std::unique_ptr<Reader> reader = std::make_unique<Reader>();
  int identified = 0;
  template <typename From>
  explicit Opened(const From& from) {
    // identified stays 0 when the open fails, so callers need to test only that field.
    if (drawing_open(*reader, from, 16384, 8192, 4096)) identified = identify_drawing(*reader);
  }
  ~Opened() { drawing_close(*reader); }
};

// A report's text and its error stream, caught in memory.
class CapturedOutput {
 public:
  // The streams keep the addresses of the text and size members and update them on flush and
  // close, which is why the object must not be copied.
  CapturedOutput() : out_(open_memstream(&out_text_, &out_size_)), err_(open_memstream(&err_text_, &err_size_)) {}
  ~CapturedOutput() {
    std::fclose(out_);
    std::fclose(err_);
    // The caller of open_memstream owns the buffers, and they may be freed only once the streams
    // are closed, because closing still flushes into them.
    std::free(out_text_);
    std::free(err_text_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  ReportOutput output() const { return {out_, err_}; }
  // The text so far; the stream hands over its bytes when flushed.
  std::string out() {
    std::fflush(out_);
    return std::string(out_text_, out_size_);
  }
  std::string err() {
    std::fflush(err_);
    return std::string(err_text_, err_size_);
  }

 private:
  char* out_text_ = nullptr;
  std::size_t out_size_ = 0;
  char* err_text_ = nullptr;
  std::size_t err_size_ = 0;
  // Declared after the text and size members so that those are initialised first; in the other
  // order their initialisers would run after open_memstream and could overwrite what it had stored
  // there.
  std::FILE* out_;
  std::FILE* err_;
};

// A letter without a report here gives nullptr, which the caller skips.
ReportFunction report_of(char letter) {
  switch (letter) {
    case 'b': return print_block_list;
    case 'e': return print_entity_summary;
    case 'h': return print_header_summary;
    case 'l': return print_layer_list;
    case 'p': return print_vport_list;
    case 'r': return print_version_report;
    case 's': return print_shape_list;
    case 't': return print_timer_report;
    case 'u': return print_ucs_list;
    case 'v': return print_view_list;
    case 'y': return print_linetype_list;
    default: return nullptr;
  }
}

}  // namespace

// Extended data is read item by item to its end before the body is decoded. When next_entity
// returns 0 nothing is read or decoded, and the entity keeps what next_entity left in it.
int next_decoded(Reader& reader) {
  const int r = next_entity(reader);
  if (r == 0) return 0;
  if (reader.entity.has_xdata) {
    read_xdata_length(reader);
    while (read_xdata_item(reader)) {
    }
  }
  decode_entity(reader);
  return r;
}

namespace {

// From is a C string or a shared source and goes to drawing_open unchanged. capacity must be at
// least 1, because the loop advances by the records passed and ends early only on a batch smaller
// than capacity.
template <typename From>
std::string passing_walk_difference_from(const From& from, std::size_t capacity, std::size_t record_limit) {
  Opened decoding(from);
  Opened passing(from);
  Opened counting(from);
  if (decoding.identified != passing.identified) return "the drawing is identified once only";
  if (!decoding.identified) return "";
  start_entity_scan(*decoding.reader);
  start_entity_scan(*passing.reader);
  start_entity_scan(*counting.reader);

  std::vector<std::uint8_t> type_bytes(capacity);
  std::array<long, 256> decoded_counts{};
  long counts[256] = {};
  // The counting walk keeps its layouts of extended data from call to
  // call, as the entity summary does; the storing walk starts each call
  // with none.
  xdata::WalkLayouts layouts;
  // The limit is tested between batches only: with a limit of 10 and a capacity of 4, a long
  // drawing is compared in three batches, 12 records in all.
  for (std::size_t n = 0; n < record_limit;) {
    const std::size_t passed = pass_entities(*passing.reader, type_bytes.data(), capacity);
    if (passed > capacity) return "a call passed more records than it was given room for";
    if (count_entities(*counting.reader, counts, capacity, layouts) != passed)
      return "counting passes other records than storing";
    for (std::size_t i = 0; i < passed; ++i, ++n) {
      if (next_decoded(*decoding.reader) != 1) return "the passing walk meets more records than " + std::to_string(n);
      const EntityRecord& e = decoding.reader->entity;
      // A deleted record carries the high bit beside its type, so type 5 gives 0x85 when deleted
      // and is counted at index 133, apart from the live ones at 5.
      const int type_byte = e.type | (e.deleted ? 0x80 : 0);
      if (type_bytes[i] != type_byte) return "record " + std::to_string(n + 1) + " differs";
      ++decoded_counts[static_cast<std::size_t>(type_byte)];
    }
    // A short batch means the passing walk met the end. The decoding reader must take this step
    // too, both to show that it ends there and to reach the same state before the comparison. With
    // 6 records and a capacity of 3, this happens on the third call, which passes 0.
    if (passed < capacity && next_decoded(*decoding.reader) != 0) {
      return "the passing walk ends after " + std::to_string(n) + " records, the decoding walk goes on";
    }
    std::string d = difference(state_of(*passing.reader), state_of(*decoding.reader));
    if (!d.empty()) return "after record " + std::to_string(n) + ", " + d;
    d = difference(state_of(*counting.reader), state_of(*decoding.reader));
    if (!d.empty()) return "after record " + std::to_string(n) + ", counting, " + d;
    // Both arrays hold totals since the start of the section and are not cleared between batches.
    if (!std::equal(decoded_counts.begin(), decoded_counts.end(), counts))
      return "after record " + std::to_string(n) + ", the counts differ";
    if (passed < capacity) break;
  }
  return "";
}

template <typename From>
std::string report_outputs_difference_from(const From& from, const std::string& letters) {
  Opened passing(from);
  Opened decoding(from);
  if (passing.identified != decoding.identified) return "the drawing is identified once only";
  if (!passing.identified) return "";
  {
    // The summary's text is dropped; only the state its walk leaves in the reader matters here.
    CapturedOutput summary;
    print_entity_summary(*passing.reader, "D.DWG", summary.output());
  }
  start_entity_scan(*decoding.reader);
  while (next_decoded(*decoding.reader)) {
  }
  std::string d = difference(state_of(*passing.reader), state_of(*decoding.reader));
  if (!d.empty()) return "after the walk, " + d;

  // The readers are not reopened between letters, so each report finds what the earlier ones left,
  // and a letter given twice is compared twice.
  for (const char letter : letters) {
    const ReportFunction report = report_of(letter);
    if (report == nullptr) continue;
    CapturedOutput after_passing, after_decoding;
    report(*passing.reader, "D.DWG", after_passing.output());
    report(*decoding.reader, "D.DWG", after_decoding.output());
    const std::string which = std::string("letter ") + letter;
    if (after_passing.out() != after_decoding.out()) return which + " prints another text";
    if (after_passing.err() != after_decoding.err()) return which + " prints another error stream";
    // Compared after each report as well, so a difference is put down to the report that caused it
    // even if the printed text was equal.
    d = difference(state_of(*passing.reader), state_of(*decoding.reader));
    if (!d.empty()) return "after " + which + ", " + d;
  }
  return "";
}

}  // namespace

// c_str() makes From a const char*, so the drawing is opened by name; the overload below opens it
// from a source.
std::string passing_walk_difference(const std::string& path, std::size_t capacity, std::size_t record_limit) {
  return passing_walk_difference_from(path.c_str(), capacity, record_limit);
}

std::string passing_walk_difference(const std::shared_ptr<const ByteSource>& source, std::size_t capacity,
                                    std::size_t record_limit) {
  return passing_walk_difference_from(source, capacity, record_limit);
}

std::string report_outputs_difference(const std::string& path, const std::string& letters) {
  return report_outputs_difference_from(path.c_str(), letters);
}

std::string report_outputs_difference(const std::shared_ptr<const ByteSource>& source, const std::string& letters) {
  return report_outputs_difference_from(source, letters);
}

}  // namespace karvel::testing

// The check values of AC1009 drawings (format/check_values.h) compared
// with what they check, read straight from the drawing's bytes.
#include "karvel/check_values.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "drawing/drawing_impl.h"
#include "format/check_values.h"

namespace karvel {
using namespace detail;
namespace cv = detail::check_values;
namespace {

// Table records are compared this many bytes at a time.
constexpr std::size_t kTableChunk = 1 << 18;

std::string hex(std::int64_t v) { return format_text("0x%llX", static_cast<unsigned long long>(v)); }

// Low byte first: 34 12 gives 0x1234, whatever the machine's own byte order or the alignment of b.
std::uint16_t word_at(const std::uint8_t* b) { return static_cast<std::uint16_t>(b[0] | (b[1] << 8)); }
std::int32_t long_at(const std::uint8_t* b) {
  // Widened before the shift, since a byte of 0x80 or more shifted by 24 does not fit an int. FF
  // FF FF FF comes out as -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                   (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

// Up to `n` bytes from `offset`; fewer at the end of the file or where a read fails.
std::size_t read_bytes(const ByteSource& source, std::int64_t file_size, std::uint8_t* dst, std::size_t n,
                       std::int64_t offset) {
  if (offset < 0 || offset >= file_size) return 0;
  n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), file_size - offset));
  std::size_t got = 0;
  while (got < n) {
    const std::int64_t r = source.read_at(dst + got, n - got, offset + static_cast<std::int64_t>(got));
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

// Reads the source directly, as it is used before a Checker and its buffer exist. An offset below
// 0, in a file shorter than a sentinel, reads nothing and gives false.
bool sentinel_at(const Drawing::Impl& d, std::int64_t offset, const cv::Sentinel& expected) {
  std::uint8_t b[cv::kSentinelSize];
  return read_bytes(*d.source, d.file_size, b, sizeof b, offset) == sizeof b &&
         std::memcmp(b, expected.data(), sizeof b) == 0;
}

// A run that sentinels frame.
struct Run {
  cv::Run run;
  const char* name;
  Section section;
  // The first byte and the one just past the last: the sentinels lie at start - kSentinelSize and
  // at end.
  std::int64_t start, end;
};

struct Table {
  const char* name;
  Section section;
  TableDirectoryEntry entry;
};

// The order is part of the meaning: sentinels() adds the index to cv::Run::block_table, whose
// values must follow in this order, and trailer() uses it to pick the trailer's entry and its id.
// A table moved here would be held against another's values.
std::vector<Table> tables_of(const Drawing::Impl& d) {
  const Header& h = d.header;
  return {
      {"block table", Section::block_table, h.block_table},
      {"layer table", Section::layer_table, h.layer_table},
      {"style table", Section::style_table, h.style_table},
      {"linetype table", Section::linetype_table, h.linetype_table},
      {"view table", Section::view_table, h.view_table},
      {"UCS table", Section::ucs_table, h.ucs_table},
      {"viewport table", Section::vport_table, h.vport_table},
      {"application table", Section::appid_table, d.layout.appid_table},
      {"table 9", Section::header, d.layout.table_9},
      {"table 10", Section::header, d.layout.table_10},
  };
}

std::int64_t table_end(const TableDirectoryEntry& e) {
  // Widened first so that the product is formed in 64 bits. 3 records of 37 bytes from 1000 end at
  // 1111.
  return e.start + static_cast<std::int64_t>(e.record_count) * e.record_size;
}

bool carries_check_values(const Drawing::Impl& d) {
  if (d.header.version != Version::ac1009) return false;
  // Any one of three signs will do, so that damage to one of them still
  // leaves the drawing checked: the sentinel behind the header, the one
  // that ends the file, and the entity section starting behind the first.
  return sentinel_at(d, d.header_end, cv::sentinel_before(cv::Run::entities)) ||
         sentinel_at(d, d.file_size - cv::kSentinelSize, cv::sentinel_after(cv::Run::trailer)) ||
         d.header.sections.entity_start == d.header_end + cv::kSentinelSize;
}

// Whole files up to this size are read once for all the comparisons; of
// larger ones each piece is read where it lies.
constexpr std::int64_t kReadWhole = 1 << 22;

// Compares one drawing's check values and fills the report: a comparison ends in ok(), which
// counts it, or in mismatch(), which describes it. It holds references to the drawing and the
// report, so it must not outlive either.
class Checker {
 public:
  Checker(const Drawing::Impl& d, CheckValueReport& report) : d_(d), report_(report) {
    if (d.file_size <= kReadWhole) {
      whole_.reset(new std::uint8_t[static_cast<std::size_t>(d.file_size) + 1]);
      whole_size_ = read_bytes(*d.source, d.file_size, whole_.get(), static_cast<std::size_t>(d.file_size), 0);
    }
  }

  void run() {
    // The order of these calls is the order in which mismatches are added, so a caller that takes
    // the first one sees the header's CRC before a sentinel, a record or the trailer.
    header_crc();
    const std::vector<Table> tables = tables_of(d_);
    sentinels(tables);
    for (const Table& t : tables) table_records(t);
    trailer(tables);
    report_.mismatch_count = mismatches_.total();
    report_.mismatches = mismatches_.kept();
  }

 private:
  void ok() { ++report_.matched; }
  void mismatch(CheckValueKind kind, Section section, std::int64_t offset, std::string message,
                std::string expected, std::string found) {
    mismatches_.add(CheckValue{kind, section, offset, std::move(message), std::move(expected), std::move(found)});
  }
  std::size_t read(std::uint8_t* dst, std::size_t n, std::int64_t offset) const {
    if (!whole_) return read_bytes(*d_.source, d_.file_size, dst, n, offset);
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= whole_size_) return 0;
    n = std::min<std::size_t>(n, whole_size_ - static_cast<std::size_t>(offset));
    std::memcpy(dst, whole_.get() + offset, n);
    return n;
  }

  void header_crc() {
    // The CRC is the last two bytes of the header and covers those before it: with header_end
    // 0x6BF it lies at 0x6BD. header_end has to be 2 or more.
    const std::int64_t at = d_.header_end - 2;
    std::vector<std::uint8_t> header(static_cast<std::size_t>(d_.header_end));
    if (read(header.data(), header.size(), 0) != header.size()) return;  // the open has said so
    const std::uint16_t stored = word_at(header.data() + at);
    const std::uint16_t computed = cv::crc16(header.data(), static_cast<std::size_t>(at));
    if (stored == computed) return ok();
    mismatch(CheckValueKind::header_crc, Section::header, at,
             "the header's CRC at " + hex(at) + " is not that of the bytes before it", hex(computed), hex(stored));
  }

  void sentinel(const Run& r, std::int64_t at, bool before) {
    const cv::Sentinel expected = before ? cv::sentinel_before(r.run) : cv::sentinel_after(r.run);
    std::uint8_t b[cv::kSentinelSize] = {};
    const std::size_t got = read(b, sizeof b, at);
    if (got == sizeof b && std::memcmp(b, expected.data(), sizeof b) == 0) return ok();
    const char* where = before ? "before" : "behind";
    mismatch(CheckValueKind::sentinel, r.section, at,
             format_text("the sentinel %s %s at 0x%llX is not there", where, r.name, static_cast<unsigned long long>(at)),
             "its 16 bytes", got < sizeof b ? "the end of the file" : "other bytes");
  }

  void sentinels(const std::vector<Table>& tables) {
    const Sections& s = d_.header.sections;
    std::vector<Run> runs = {{cv::Run::entities, "the entity section", Section::entities, s.entity_start, s.entity_end}};
    for (std::size_t i = 0; i < tables.size(); ++i)
      runs.push_back({static_cast<cv::Run>(static_cast<std::size_t>(cv::Run::block_table) + i), tables[i].name,
                      tables[i].section, tables[i].entry.start, table_end(tables[i].entry)});
    runs.push_back({cv::Run::blocks, "the block section", Section::blocks, s.block_start, s.block_start + s.block_size});
    runs.push_back({cv::Run::extra_entities, "the extra entity section", Section::extra_entities, s.extra_start,
                    s.extra_start + s.extra_size});
    // The trailer's place is worked out from the end of the file, not from the header: a sentinel,
    // kTrailerLength bytes, then the closing sentinel.
    const std::int64_t trailer_at = d_.file_size - cv::kTrailerBlock;
    runs.push_back({cv::Run::trailer, "the trailer", Section::trailer, trailer_at + cv::kSentinelSize,
                    trailer_at + cv::kSentinelSize + cv::kTrailerLength});
    // The sentinel behind the header is the one before the entity section
    // where that starts behind it.
    if (s.entity_start != d_.header_end + cv::kSentinelSize)
      sentinel(Run{cv::Run::entities, "the header", Section::header, d_.header_end, d_.header_end}, d_.header_end,
               true);
    // 14 runs give 28 sentinels, or 29 with the one above. Where the entity section starts right
    // behind that one it must be skipped, or the same 16 bytes would be counted twice.
    for (const Run& r : runs) {
      sentinel(r, r.start - cv::kSentinelSize, true);
      sentinel(r, r.end, false);
    }
  }

  void table_records(const Table& t) {
    const TableDirectoryEntry& e = t.entry;
    // A record below 2 bytes has no room for a CRC, and a size of 0 would divide by zero below.
    if (e.record_count == 0 || e.record_size < 2 || e.start < 0 || e.start >= d_.file_size) return;
    // Whole records that the file can hold: 100 bytes left and records of 37 give 2, so a cut
    // table is checked as far as it goes.
    const std::int64_t fit = (d_.file_size - e.start) / e.record_size;
    const std::int64_t count = std::min<std::int64_t>(e.record_count, fit);
    // Records of 37 bytes go 7084 at a time. The 1 guards against a record larger than a chunk,
    // where the quotient is 0 and the loop would not advance.
    const std::size_t per_chunk = std::max<std::size_t>(1, kTableChunk / e.record_size);
    std::vector<std::uint8_t> buffer(per_chunk * e.record_size);
    for (std::int64_t first = 0; first < count; first += static_cast<std::int64_t>(per_chunk)) {
      const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(per_chunk), count - first);
      const std::int64_t at = e.start + first * e.record_size;
      const std::size_t want = static_cast<std::size_t>(n) * e.record_size;
      // A short read ends the table quietly; records from here on count neither as matched nor as
      // mismatches.
      if (read(buffer.data(), want, at) != want) return;
      for (std::int64_t i = 0; i < n; ++i) {
        const std::uint8_t* r = buffer.data() + static_cast<std::size_t>(i) * e.record_size;
        const std::uint16_t stored = word_at(r + e.record_size - 2);
        const std::uint16_t computed = cv::crc16(r, e.record_size - 2u);
        if (stored == computed) {
          ok();
          continue;
        }
        const std::int64_t offset = at + i * e.record_size;
        mismatch(CheckValueKind::record_crc, t.section, offset,
                 format_text("%s record %lld at 0x%llX: its CRC does not match", t.name,
                             static_cast<long long>(first + i + 1), static_cast<unsigned long long>(offset)),
                 hex(computed), hex(stored));
      }
    }
  }

  // `what` as the trailer at `field` holds it against the header's value
  // at `header_field`. Where the trailer's own CRC holds, the header is
  // what changed.
  void repeat(const char* what, std::int64_t field, std::int64_t header_field, std::int64_t trailer_value,
              std::int64_t header_value, bool trailer_sound) {
    if (trailer_value == header_value) return ok();
    // Both sides of the finding turn on this flag. With 0x900 in the header and 0x800 in the
    // trailer, a sound trailer puts the mismatch at the header's field, expected 0x800 and found
    // 0x900; otherwise it lies in the trailer with the two swapped.
    const std::int64_t at = trailer_sound ? header_field : field;
    mismatch(CheckValueKind::trailer, trailer_sound ? Section::header : Section::trailer, at,
             format_text("%s: the header holds %s at 0x%llX, the trailer %s at 0x%llX", what, hex(header_value).c_str(),
                         static_cast<unsigned long long>(header_field), hex(trailer_value).c_str(),
                         static_cast<unsigned long long>(field)),
             hex(trailer_sound ? trailer_value : header_value), hex(trailer_sound ? header_value : trailer_value));
  }

  // Checks the trailer by itself, then against the header: first its CRC, whose result decides in
  // repeat() which side is blamed, then its fixed fields, then the section and table values it
  // holds a second time. A bad CRC does not end the checks.
  void trailer(const std::vector<Table>& tables) {
    const std::int64_t sentinel_at = d_.file_size - cv::kTrailerBlock;
    const std::int64_t at = sentinel_at + cv::kSentinelSize;
    std::uint8_t t[cv::kTrailerLength];
    // A start below header_end would overlap the header, and in a very short file it is negative.
    // Nothing of the trailer can be compared then, so one mismatch stands for it, placed no
    // earlier than header_end.
    if (sentinel_at < d_.header_end || read(t, sizeof t, at) != sizeof t) {
      mismatch(CheckValueKind::trailer, Section::trailer, std::max<std::int64_t>(sentinel_at, d_.header_end),
               "the file is too short to end with a trailer", hex(cv::kTrailerBlock) + " bytes behind the sections",
               hex(d_.file_size - d_.header_end));
      return;
    }
    const std::uint16_t stored = word_at(t + cv::kTrailerCrcAt);
    const std::uint16_t computed = cv::crc16(t, cv::kTrailerCrcAt);
    const bool sound = stored == computed;
    if (sound)
      ok();
    else
      mismatch(CheckValueKind::trailer, Section::trailer, at + cv::kTrailerCrcAt,
               "the trailer's CRC at " + hex(at + cv::kTrailerCrcAt) + " does not match", hex(computed), hex(stored));
    const auto field = [&](std::int64_t offset, std::int64_t expected, const char* what) {
      // Of the fields read here the own offset alone is four bytes wide, the others two.
      const std::int64_t value = offset == cv::kTrailerOffsetAt ? long_at(t + offset) : word_at(t + offset);
      if (value == expected) return ok();
      mismatch(CheckValueKind::trailer, Section::trailer, at + offset,
               format_text("the trailer's %s at 0x%llX is %s", what, static_cast<unsigned long long>(at + offset),
                           hex(value).c_str()),
               hex(expected), hex(value));
    };
    field(0, cv::kTrailerFirstWord, "first word");
    field(2, cv::kTrailerLength, "length");
    field(cv::kTrailerCountAt, cv::kTrailerTables, "count of tables");
    // The trailer names the position of the sentinel before it, not of its own first word.
    field(cv::kTrailerOffsetAt, sentinel_at, "own offset");

    const Sections& s = d_.header.sections;
    const std::int64_t section_values[] = {s.entity_start, s.entity_end, s.block_start, s.extra_start};
    // Positions of the same four values in the header. They are not evenly spaced there, while the
    // trailer packs them four bytes apart; the three arrays go by the same index.
    const std::int64_t section_fields[] = {0x14, 0x18, 0x1C, 0x24};
    const char* section_names[] = {"the entity section's start", "the entity section's end",
                                   "the block section's start", "the extra section's start"};
    for (int i = 0; i < 4; ++i) {
      const std::int64_t f = cv::kTrailerSectionsAt + 4 * i;
      repeat(section_names[i], at + f, section_fields[i], long_at(t + f), section_values[i], sound);
    }
    for (std::size_t i = 0; i < cv::kTrailerTables && i < tables.size(); ++i) {
      const Table& table = tables[i];
      const std::uint8_t* entry = t + cv::kTrailerEntriesAt + cv::kTrailerEntrySize * static_cast<std::int64_t>(i);
      const std::int64_t entry_at = at + (entry - t);
      const std::string name(table.name);
      // An entry with the wrong id is still compared below, as the entry's place decides which
      // table it is held against.
      if (word_at(entry) != cv::kTrailerTableId[i])
        mismatch(CheckValueKind::trailer, Section::trailer, entry_at,
                 "the trailer's entry " + std::to_string(i + 1) + " is not that of the " + name,
                 std::to_string(cv::kTrailerTableId[i]), std::to_string(word_at(entry)));
      else
        ok();
      repeat((name + ": its record size").c_str(), entry_at + 2, table.entry.descriptor, word_at(entry + 2),
             table.entry.record_size, sound);
      // The trailer's count is 16 bits wide, so the header's is cut to match: 70000 records
      // (0x11170) would be compared as 0x1170.
      repeat((name + ": its record count").c_str(), entry_at + 4, table.entry.descriptor + 2, word_at(entry + 4),
             table.entry.record_count & 0xFFFF, sound);
      repeat((name + ": its start").c_str(), entry_at + 6, table.entry.descriptor + 6, long_at(entry + 6), table.entry.start,
             sound);
    }
  }

  const Drawing::Impl& d_;
  CheckValueReport& report_;
  KeptList<CheckValue> mismatches_;
  std::unique_ptr<std::uint8_t[]> whole_;  // the file, when it is small
  std::size_t whole_size_ = 0;
};

}  // namespace

const char* check_value_kind_name(CheckValueKind kind) {
  switch (kind) {
    case CheckValueKind::header_crc: return "header CRC";
    case CheckValueKind::record_crc: return "record CRC";
    case CheckValueKind::sentinel: return "sentinel";
    case CheckValueKind::trailer: return "trailer";
  }
  return "header CRC";
}

// Without a sign of check values nothing is compared and the counts stay as the report starts
// them, so look at carried before taking zero mismatches for a match.
CheckValueReport Drawing::check_values() const {
  CheckValueReport report;
  report.carried = carries_check_values(*impl_);
  if (report.carried) Checker(*impl_, report).run();
  return report;
}

// Record CRCs: the bytes come through a window of the file, moved along
// as the walk goes, so that a walk in file order reads each byte once.
struct RecordCheckValues::Window {
  static constexpr std::size_t kSize = 1 << 20;
  std::shared_ptr<const ByteSource> source;
  std::int64_t file_size = 0;
  std::unique_ptr<std::uint8_t[]> bytes;  // capacity bytes, filled as needed
  std::size_t capacity = 0;
  // bytes holds the file's [start, start + length); a length of 0 makes the next check read anew.
  std::int64_t start = 0;
  std::size_t length = 0;
};

RecordCheckValues::RecordCheckValues(bool carried, std::unique_ptr<Window> window)
    : carried_(carried), window_(std::move(window)) {}
// Defaulted here, where Window is complete: unique_ptr needs the full type to delete it.
RecordCheckValues::RecordCheckValues(RecordCheckValues&&) noexcept = default;
RecordCheckValues& RecordCheckValues::operator=(RecordCheckValues&&) noexcept = default;
RecordCheckValues::~RecordCheckValues() = default;

RecordCheck RecordCheckValues::check(std::int64_t offset, std::uint32_t size) {
  // Also keeps clear of window_, which is null for a drawing without check values. A record of 2
  // bytes or fewer has nothing in front of a CRC to check.
  if (!carried_ || size <= 2) return RecordCheck{};
  Window& w = *window_;
  if (offset < 0 || offset + size > w.file_size) return RecordCheck{false, 0, 0, false};
  if (offset < w.start || offset + size > w.start + static_cast<std::int64_t>(w.length)) {
    if (!w.bytes) {
      // A small file needs no more than itself.
      w.capacity = static_cast<std::size_t>(std::min<std::int64_t>(Window::kSize, w.file_size + 4096));
      w.bytes.reset(new std::uint8_t[w.capacity]);
    }
    // Rounded down to a multiple of 4096, so a record at 0x12345 starts the window at 0x12000.
    w.start = offset & ~std::int64_t{4095};
    w.length = read_bytes(*w.source, w.file_size, w.bytes.get(), w.capacity, w.start);
    // Still not whole after the refill: the read came up short, or the record is longer than what
    // the window holds from its rounded start. Length 0 drops the partial bytes.
    if (offset + size > w.start + static_cast<std::int64_t>(w.length)) {
      w.length = 0;
      return RecordCheck{false, 0, 0, false};
    }
  }
  const std::uint8_t* r = w.bytes.get() + (offset - w.start);
  const std::uint16_t stored = word_at(r + size - 2);
  const std::uint16_t computed = cv::crc16(r, size - 2);
  return RecordCheck{stored == computed, stored, computed, true};
}

RecordCheckValues Drawing::record_check_values() const {
  if (!carries_check_values(*impl_)) return RecordCheckValues(false, nullptr);
  auto window = std::make_unique<RecordCheckValues::Window>();
  // Shares the source, so the records can be checked after the Drawing is gone.
  window->source = impl_->source;
  window->file_size = impl_->file_size;
  return RecordCheckValues(true, std::move(window));
}

}  // namespace karvel

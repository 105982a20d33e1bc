#pragma once
// What a Drawing holds: its source, the header and tables read when it was
// opened, and the warnings met so far. Shared by the library's units; not
// installed.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "access/byte_source.h"
#include "reader/reader.h"
#include "drawing/entity_names.h"
#include "karvel/drawing.h"
#include "karvel/kept_list.h"

namespace karvel::detail {

// Buffer sizes of main_stream, block_stream and extra_stream.
inline constexpr std::size_t kMainBuffer = 16384;
inline constexpr std::size_t kBlockBuffer = 8192;
inline constexpr std::size_t kExtraBuffer = 4096;

// What a walk writes before it reads (entity_walk.h), kept by the drawing
// between walks; deleted where its type is whole.
struct WalkScratch;
struct WalkScratchDelete {
  void operator()(WalkScratch* scratch) const;
};
using WalkScratchPtr = std::unique_ptr<WalkScratch, WalkScratchDelete>;

// Warnings kept per drawing; any more are only counted, so a drawing whose
// every record is damaged cannot fill memory.

}  // namespace karvel::detail

namespace karvel {

struct Drawing::Impl {
  std::string path;
  std::shared_ptr<const detail::ByteSource> source;
  std::int64_t file_size = 0;
  std::int16_t version_index = 0;
  std::int64_t header_end = 0;
  Header header;
  FileLayout layout;
  // What identifying the drawing and reading its header left in the
  // reader of the open: every walk's reader starts from it instead of
  // reading them again.
  detail::Identification identification;
  bool identified = false;
  CodePage code_page = CodePage::cp437;

  std::vector<Layer> layers;
  std::vector<Linetype> linetypes;
  std::vector<TextStyle> styles;
  std::vector<View> views;
  std::vector<Ucs> ucs;
  std::vector<Vport> vports;
  std::vector<Block> blocks;
  std::vector<std::uint32_t> block_definitions;  // as stored, relative to the block section
  std::vector<std::string> application_names;
  // What the names of entities and their extended data come from.
  detail::EntityNames names{application_names, layers};

  // A reader that a finished walk gave back, for the next walk: making a
  // reader clears some 25 KB, which over many small drawings is most of
  // the cost of a walk. What a reader holds from an earlier walk does not
  // show in a new one: each record is decoded from its own bytes.
  mutable std::unique_ptr<detail::Reader> spare_reader;
  // The same for what a walk writes before it reads (its objects of each
  // kind, its framing batch and extended-data layouts, some 36 KB): a
  // mutated or damaged drawing walks as many blocks as it names, most of
  // them ended at once, and each would make and clear its own.
  mutable detail::WalkScratchPtr spare_walk_scratch;

  // What walks change in a const Drawing (the spare reader and scratch, the warnings
  // and which walks recorded theirs) is changed under this lock, so that
  // threads may walk one Drawing at once.
  mutable std::mutex lock;
  mutable KeptList<Warning> warnings;
  // Walks whose warnings are recorded already: the entity walk, the
  // counting walk, and each block's.
  mutable bool entity_walk_warned = false;
  mutable bool counting_walk_warned = false;
  mutable std::vector<std::uint8_t> block_walk_warned;  // by block index, 0 or 1

  // Opens the drawing whose bytes `source` gives: what both public opens
  // do, and the tests' way to give a source that fails.
  static Expected<Drawing> open(std::shared_ptr<const detail::ByteSource> source, std::string name,
                                const OpenOptions& options = {});

  void warn(Section section, std::int64_t offset, std::string message, Severity severity = Severity::warning) const;
  // Counts a warning and tells whether it is kept, so that a caller makes
  // its text only then (a drawing may hold a fault in every record).
  bool keeps_next_warning() const {
    const std::lock_guard<std::mutex> guard(lock);
    if (warnings.has_room()) return true;
    warnings.count();
    return false;
  }
  // Whether this walk records its warnings: only the first walk of the
  // entity section (`block_index` npos) or of a block does.
  static constexpr std::size_t kEntitySection = static_cast<std::size_t>(-1);
  bool claim_walk_warnings(std::size_t block_index) const {
    const std::lock_guard<std::mutex> guard(lock);
    if (block_index == kEntitySection) {
      const bool first = !entity_walk_warned;
      entity_walk_warned = true;
      return first;
    }
    const bool first = block_walk_warned[block_index] == 0;
    block_walk_warned[block_index] = 1;
    return first;
  }
  Error error(ErrorKind kind, Section section, std::int64_t offset, std::string message) const;
};

}  // namespace karvel

namespace karvel::detail {

// A reader of the drawing's source with its header read (from the
// drawing's identification once it is kept): 0 streams left open on
// failure (then `error` says why).
std::unique_ptr<Reader> open_reader(const Drawing::Impl& drawing, Error& error);
// Closes the reader's streams and keeps it for the next walk.
void return_reader(const Drawing::Impl& drawing, std::unique_ptr<Reader> reader);

// Reads the header of the open reader into `header` and `layout` (all but
// its header_end).
void convert_header(const Reader& reader, Header& header, FileLayout& layout);
// Reads the seven tables and the block definitions' first records.
void load_tables(Reader& reader, Drawing::Impl& drawing);

// printf into a std::string.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace karvel::detail

// Opening a drawing: the source, the version, the header and the tables.
#include "karvel/drawing.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "reader/reader.h"
#include "drawing/drawing_impl.h"

namespace karvel {
using namespace detail;

// The text is cut to 511 characters plus the terminating NUL, so a longer message loses its end
// and never overruns the buffer.
std::string detail::format_text(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Takes `lock`, which is not recursive, so a caller must not hold it already. Walks over one const
// Drawing may add warnings from several threads at once.
void Drawing::Impl::warn(Section section, std::int64_t offset, std::string message, Severity severity) const {
  const std::lock_guard<std::mutex> guard(lock);
  warnings.add(Warning{severity, section, offset, std::move(message)});
}

// Only builds the value: the error is neither recorded as a warning nor kept in the drawing.
// `path` is the name given at the open, so errors from bytes in memory carry the caller's name for
// them.
Error Drawing::Impl::error(ErrorKind kind, Section section, std::int64_t offset, std::string message) const {
  Error e;
  e.kind = kind;
  e.path = path;
  e.offset = offset;
  e.section = section;
  e.message = std::move(message);
  return e;
}

namespace {

// Turns an errno value into an Error with no Impl at hand, which lets it serve failures before a
// drawing exists. The callers that catch bad_alloc pass ENOMEM for the same reason.
Error open_failure(const std::string& path, int error_number) {
  Error e;
  e.path = path;
  e.section = Section::file;
  switch (error_number) {
    case ENOENT:
    case ENOTDIR: e.kind = ErrorKind::not_found; break;
    case EACCES:
    case EPERM: e.kind = ErrorKind::permission_denied; break;
    case EISDIR: e.kind = ErrorKind::is_directory; break;
    case ENODEV:
    case ENXIO: e.kind = ErrorKind::not_a_file; break;
    case ENOMEM: e.kind = ErrorKind::out_of_memory; break;
    default: e.kind = ErrorKind::read_failed; break;
  }
  // The system's text for ENODEV speaks of a missing device, which would mislead here; the other
  // numbers keep their system text.
  e.message = error_number == ENODEV ? "not a regular file or a pipe" : std::strerror(error_number);
  return e;
}

// The length of the version text that `b` begins with: "AC" and four
// digits ("AC1012"), or the older texts of digits and a point ("MC0.0",
// "AC1.2", "AC2.10"); 0 when it begins with none.
std::size_t version_text_length(const std::uint8_t* b) {
  // `b` must hold six readable bytes, as the scan may look at all of them. "AC1012" runs to n = 6
  // with no point and gives 6; "MC0.0" and a line end stops at n = 5 and gives 5.
  const bool family = (b[0] == 'A' || b[0] == 'M') && b[1] == 'C';
  if (!family || b[2] < '0' || b[2] > '9') return 0;
  std::size_t n = 3;
  bool point = false;
  // A second point ends the scan just as a letter does, so the text is cut before it.
  while (n < 6 && ((b[n] >= '0' && b[n] <= '9') || (b[n] == '.' && !point))) {
    if (b[n] == '.') point = true;
    ++n;
  }
  // A text that ends in its point, such as "AC1." and a space, is none. Without a point only the
  // full six characters of the AC family count, so "AC10" and "MC1012" both give 0.
  if (point) return b[n - 1] == '.' ? 0 : n;
  return n == 6 && b[0] == 'A' ? 6 : 0;
}

// Tells a file of another version from one that is no drawing at all,
// from its first six bytes.
Error identification_failure(const Drawing::Impl& d) {
  std::uint8_t first[6] = {};
  // Reads from the source again instead of asking the reader, so that a failed read, a short file
  // and a foreign version can be told apart.
  const std::int64_t got = d.source->read_at(first, sizeof first, 0);
  if (got < 0) return d.error(ErrorKind::read_failed, Section::file, 0, std::strerror(errno));
  if (got < 6)
    return d.error(ErrorKind::not_a_drawing, Section::file, 0,
                   format_text("the file holds %lld bytes, too few for a version text", static_cast<long long>(got)));
  // The reader has already refused the drawing, so a well-formed version text here means a version
  // it does not read.
  if (const std::size_t n = version_text_length(first); n > 0) {
    Error e = d.error(ErrorKind::unknown_version, Section::file, 0, "");
    e.version_text.assign(reinterpret_cast<const char*>(first), n);
    e.message = "version " + e.version_text + " is not one of AC1002, AC1003, AC1004, AC1006, AC1009";
    return e;
  }
  return d.error(ErrorKind::not_a_drawing, Section::file, 0, "the file does not begin with a version text");
}

}  // namespace

// Takes the spare reader or makes one, opens its streams on the source, then gives it the version
// and header. The first open reads these from the bytes; later ones copy the kept identification.
// A caller gives the reader back through return_reader.
std::unique_ptr<Reader> detail::open_reader(const Drawing::Impl& drawing, Error& error) {
  std::unique_ptr<Reader> reader;
  {
    // The lock covers only the move. It leaves the spare null, so a second thread arriving now
    // makes its own reader, and neither waits while the other opens streams.
    const std::lock_guard<std::mutex> guard(drawing.lock);
    reader = std::move(drawing.spare_reader);
  }
  if (!reader) {
    try {
      reader = std::make_unique<Reader>();
    } catch (const std::bad_alloc&) {
      error = drawing.error(ErrorKind::out_of_memory, Section::file, -1, "no memory for a reader");
      return nullptr;
    }
  }
  if (!drawing_open(*reader, drawing.source, kMainBuffer, kBlockBuffer, kExtraBuffer)) {
    error = open_failure(drawing.path, reader->open_error);
    return nullptr;
  }
  // `identified` is read without the lock: open_source sets it before the Drawing is handed out,
  // and nothing here changes it afterwards.
  if (drawing.identified) {
    set_identification(*reader, drawing.identification);
    return reader;
  }
  if (!identify_drawing(*reader)) {
    error = identification_failure(drawing);
    drawing_close(*reader);
    return nullptr;
  }
  return reader;
}

// Closes the streams before taking the lock, to hold it briefly. One spare is kept at most; when
// two walks end together, the second reader is freed.
void detail::return_reader(const Drawing::Impl& drawing, std::unique_ptr<Reader> reader) {
  if (!reader) return;
  drawing_close(*reader);
  const std::lock_guard<std::mutex> guard(drawing.lock);
  if (!drawing.spare_reader) drawing.spare_reader = std::move(reader);
}

Drawing::Drawing(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
// A move takes over the pointer and leaves the Impl where it is, so references and record pointers
// got earlier stay valid. The accessors use `impl_` untested, so a moved-from Drawing may only be
// assigned to or destroyed.
Drawing::Drawing(Drawing&&) noexcept = default;
Drawing& Drawing::operator=(Drawing&&) noexcept = default;
Drawing::~Drawing() = default;

// Failures, lack of memory included, come back as an Error holding `path`, not as exceptions.
Expected<Drawing> Drawing::open(const std::string& path, const OpenOptions& options) {
  try {
    OpenedSource opened = open_file_source(path.c_str());
    if (!opened.source) return open_failure(path, opened.error);
    return Impl::open(std::move(opened.source), path, options);
  } catch (const std::bad_alloc&) {
    return open_failure(path, ENOMEM);
  }
}

Expected<Drawing> Drawing::Impl::open(std::shared_ptr<const ByteSource> source, std::string name,
                                      const OpenOptions& options) {
  try {
    auto d = std::make_unique<Impl>();
    d->path = std::move(name);
    // Without a code page in the options, texts are taken as code page 437.
    d->code_page = options.code_page.value_or(CodePage::cp437);
    d->source = std::move(source);
    return Drawing::open_source(std::move(d));
  } catch (const std::bad_alloc&) {
    // The path is left empty because `name` may already have been moved into the Impl that was
    // lost.
    return open_failure({}, ENOMEM);
  }
}

Expected<Drawing> Drawing::open(std::span<const std::uint8_t> bytes, std::string name, const OpenOptions& options) {
  std::shared_ptr<const ByteSource> source;
  try {
    source = memory_source(bytes);
  } catch (const std::bad_alloc&) {
    return open_failure(name, ENOMEM);
  }
  // `name` is moved only after the source is made, so the handler above can still put it in its
  // error.
  return Impl::open(std::move(source), std::move(name), options);
}

Expected<Drawing> Drawing::open(std::vector<std::uint8_t>&& bytes, std::string name, const OpenOptions& options) {
  std::shared_ptr<const ByteSource> source;
  try {
    source = memory_source(std::move(bytes));
  } catch (const std::bad_alloc&) {
    return open_failure(name, ENOMEM);
  }
  return Impl::open(std::move(source), std::move(name), options);
}

Expected<Drawing> Drawing::open_borrowed(std::span<const std::uint8_t> bytes, std::string name,
                                         const OpenOptions& options) {
  std::shared_ptr<const ByteSource> source;
  try {
    source = borrowed_source(bytes);
  } catch (const std::bad_alloc&) {
    return open_failure(name, ENOMEM);
  }
  return Impl::open(std::move(source), std::move(name), options);
}

// Order matters: size, reader, header, tables, and last the reader's return. Each early return
// gives up the whole Impl, so a caller never sees a half-read drawing.
Expected<Drawing> Drawing::open_source(std::unique_ptr<Impl> d) {
  d->file_size = d->source->size();
  Error error;
  std::unique_ptr<Reader> reader = open_reader(*d, error);
  if (!reader) return error;
  d->identification = identification_of(*reader);
  // `slot` refers into the reader, so its values are copied out before the reader is given back.
  const DrawingSlot& slot = reader->slot();
  d->version_index = slot.version_index;
  d->header_end = slot.header_read_end;
  // Checked before the size test below, so that a failed read is not reported as a truncated file.
  if (const int read_error = drawing_read_error(*reader))
    return d->error(ErrorKind::read_failed, Section::header, -1, read_error_text(read_error));
  // The header read runs to its last field whatever the file holds; a
  // file that ends before it has no header to speak of.
  if (d->header_end > d->file_size) {
    // The offset is the end of the file, where the missing bytes would begin. A file of just
    // "AC1009" is identified and then fails here with offset 6.
    Error e = d->error(ErrorKind::truncated, Section::header, d->file_size,
                       format_text("the file holds %lld bytes, the header of an %s drawing needs %lld",
                                   static_cast<long long>(d->file_size), reader->version_text,
                                   static_cast<long long>(d->header_end)));
    e.version_text = reader->version_text;
    return e;
  }
  convert_header(*reader, d->header, d->layout);
  // convert_header fills the layout except for this field.
  d->layout.header_end = d->header_end;
  try {
    load_tables(*reader, *d);
  } catch (const std::bad_alloc&) {
    return d->error(ErrorKind::out_of_memory, Section::file, -1, "no memory for the tables");
  }
  // load_tables returns nothing, so a read that failed while it ran shows only here.
  if (const int read_error = drawing_read_error(*reader))
    return d->error(ErrorKind::read_failed, Section::file, -1, read_error_text(read_error));
  return_reader(*d, std::move(reader));
  // Set last: from now on open_reader starts from the kept identification instead of the file's
  // first bytes.
  d->identified = true;
  return Drawing(std::move(d));
}

// These accessors need no lock: open_source fills what they return, and walks change only the
// mutable members. The references last as long as the Impl.
const std::string& Drawing::path() const { return impl_->path; }
std::int64_t Drawing::file_size() const { return impl_->file_size; }
const Header& Drawing::header() const { return impl_->header; }
const FileLayout& Drawing::layout() const { return impl_->layout; }
CodePage Drawing::code_page() const { return impl_->code_page; }
std::string Drawing::utf8(std::string_view bytes) const { return to_utf8(bytes, impl_->code_page); }
const std::vector<Layer>& Drawing::layers() const { return impl_->layers; }
const std::vector<Linetype>& Drawing::linetypes() const { return impl_->linetypes; }
const std::vector<TextStyle>& Drawing::styles() const { return impl_->styles; }
const std::vector<View>& Drawing::views() const { return impl_->views; }
const std::vector<Ucs>& Drawing::ucs() const { return impl_->ucs; }
const std::vector<Vport>& Drawing::vports() const { return impl_->vports; }
const std::vector<Block>& Drawing::blocks() const { return impl_->blocks; }
const std::vector<std::string>& Drawing::application_names() const { return impl_->application_names; }
// Returns a copy made under the lock, since another thread's walk may add to the list at any time.
std::vector<Warning> Drawing::warnings() const {
  const std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->warnings.kept();
}
std::optional<Warning> Drawing::last_warning() const {
  const std::lock_guard<std::mutex> guard(impl_->lock);
  const std::vector<Warning>& kept = impl_->warnings.kept();
  if (kept.empty()) return std::nullopt;
  return kept.back();
}
// May exceed the size of warnings(), because warnings beyond the room of the list are counted but
// not kept.
std::uint64_t Drawing::warning_count() const {
  const std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->warnings.total();
}

const Layer* Drawing::current_layer() const {
  // Going through 16 unsigned bits brings an index of 40000, held as -25536, back to 40000; -1
  // becomes 65535, which is past the end of any shorter table and gives null.
  const auto index = static_cast<std::size_t>(static_cast<std::uint16_t>(impl_->header.clayer_index));
  return index < impl_->layers.size() ? &impl_->layers[index] : nullptr;
}

const TextStyle* Drawing::current_text_style() const {
  const auto index = static_cast<std::size_t>(static_cast<std::uint16_t>(impl_->header.textstyle_index));
  return index < impl_->styles.size() ? &impl_->styles[index] : nullptr;
}

const Block* Drawing::block(std::size_t index) const {
  return index < impl_->blocks.size() ? &impl_->blocks[index] : nullptr;
}

namespace {

template <class Record>
const Record* find_named(const std::vector<Record>& records, std::string_view name) {
  // A linear search in table order: the first of several equal names wins, and "walls" does not
  // find "WALLS".
  for (const Record& r : records)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace

const Block* Drawing::find_block(std::string_view name) const { return find_named(impl_->blocks, name); }
const Layer* Drawing::find_layer(std::string_view name) const { return find_named(impl_->layers, name); }
const Linetype* Drawing::find_linetype(std::string_view name) const { return find_named(impl_->linetypes, name); }
const TextStyle* Drawing::find_style(std::string_view name) const { return find_named(impl_->styles, name); }

std::uint64_t EntityCounts::records() const {
  std::uint64_t n = 0;
  // One index runs over both arrays, so `deleted` must be as long as `live`.
  for (std::size_t i = 0; i < live.size(); ++i) n += live[i] + deleted[i];
  return n;
}

}  // namespace karvel

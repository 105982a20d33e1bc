// The public library against the reader it stands on, and against damage.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "reader/reader.h"
#include "entities/entity_scan.h"
#include "drawing/drawing_impl.h"
#include "testing/entity_bytes.h"
#include <cstring>
#include "testing/samples.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"
#include "testing/walk_comparison.h"

namespace karvel {
using namespace detail;
namespace {

using testing::DrawingBuilder;
using testing::EntityBytes;
using testing::TempDir;

// The point each kind keeps in point1 of the reader's entity, where it has one.
std::optional<Vec3> first_point(const Entity& e) {
  // Kinds outside the list give nullopt, and the caller then skips the comparison of points for
  // that record.
  return std::visit(
      [](const auto& k) -> std::optional<Vec3> {
        using K = std::decay_t<decltype(k)>;
        // The branches must be `if constexpr`: a plain `if` would compile every one for every
        // kind, and a Circle has no `start`.
        if constexpr (std::is_same_v<K, Line> || std::is_same_v<K, Line3D>) return k.start;
        else if constexpr (std::is_same_v<K, Point> || std::is_same_v<K, Vertex>) return k.location;
        else if constexpr (std::is_same_v<K, Circle> || std::is_same_v<K, Arc>) return k.center;
        else if constexpr (std::is_same_v<K, Text> || std::is_same_v<K, Attribute> ||
                           std::is_same_v<K, AttributeDefinition> || std::is_same_v<K, Shape> ||
                           std::is_same_v<K, Insert>) return k.insert;
        else if constexpr (std::is_same_v<K, Trace> || std::is_same_v<K, Solid> || std::is_same_v<K, Face3D>) return k.vtx0;
        else return std::nullopt;
      },
      e);
}

// Walks `path` with the reader's decoding walk and the library's typed walk
// in step; returns "" when they meet the same records with the same fields.
std::string typed_walk_difference(const std::string& path) {
  // The library's walk drives the loop and the reader takes one step for each entity, so both
  // stand on the same record whenever fields are compared. The first difference ends the
  // comparison, with the record's number in the text.
  testing::OpenDrawing open = testing::open_drawing(path);
  // A file the reader does not identify counts as no difference, as there is nothing to compare.
  if (!open.identified) return "";
  Reader& reader = *open.reader;
  start_entity_scan(reader);
  auto drawing = Drawing::open(path);
  if (!drawing) return "open: " + drawing.error().message;
  Error error;
  std::size_t n = 0;
  for (const Entity& e : drawing->entities(error)) {
    if (!testing::next_decoded(reader)) return "typed walk has more records, from " + std::to_string(n);
    const EntityRecord& r = reader.entity;
    const EntityCommon& c = common(e);
    const std::string at = " at record " + std::to_string(n);
    // Type and deletion come first: the checks below pick fields by the typed kind, which mean the
    // same in the reader's entity only if the types agree.
    if (c.type_code != r.type || c.deleted != r.deleted) return "type" + at;
    // Of these records only the type and the deleted flag are compared. `n` must still advance
    // here, or later messages would name the wrong record.
    if (std::holds_alternative<OtherRecord>(e)) {
      ++n;
      continue;
    }
    if (c.layer_index != r.layer_index) return "layer" + at;
    // Exact equality is right, with no tolerance, because both walks decode the same stored bytes.
    if (const auto p = first_point(e); p && !(*p == Vec3{r.point1.x, r.point1.y, r.point1.z})) return "point" + at;
    if (const auto* l = std::get_if<Line>(&e); l && !(l->end == Vec3{r.point2.x, r.point2.y, r.point2.z}))
      return "line end" + at;
    if (const auto* a = std::get_if<Arc>(&e); a && (a->radius != r.radius || a->end_angle != r.end_angle))
      return "arc" + at;
    if (const auto* t = std::get_if<Text>(&e); t && t->text != r.text) return "text" + at;
    ++n;
  }
  // The typed walk has ended, so the reader must have nothing left either. Without this step a
  // typed walk that stopped early would pass.
  if (testing::next_decoded(reader)) return "decoding walk has more records, from " + std::to_string(n);
  // A range-for cannot report a failure, so the cause is looked up in `error` after the loop.
  if (error) return "walk error: " + error.message;
  // The counting walk meets the same records.
  EntityCounts typed;
  // A second walk from the start makes the tally that the counting walk is held to: the deleted
  // flag picks the array and the type code the slot.
  for (const Entity& e : drawing->entities(error))
    ++(common(e).deleted ? typed.deleted : typed.live)[common(e).type_code];
  const EntityCounts counted = drawing->count_entities(error);
  if (counted.live != typed.live || counted.deleted != typed.deleted) return "counting walk differs";
  return "";
}

TEST(TypedWalk, MeetsWhatTheDecodingWalkMeetsInEverySampleAndRealDrawing) {
  std::vector<std::string> paths;
  for (const auto& sample : testing::samples()) paths.push_back(std::string(KARVEL_SOURCE_DIR) + "/samples/" + sample.file_name);
  // The samples are always compared; the real drawings join them only where their folder is found,
  // and the run does not fail without it.
  if (!testing::corpus_dir().empty())
    for (const std::string& f : testing::corpus_files()) paths.push_back(testing::corpus_dir() + "/" + f);
  else
    std::fprintf(stderr, "no real drawings at %s: samples only\n", KARVEL_CORPUS_DIR);
  // EXPECT rather than ASSERT, so one differing drawing does not hide the others.
  for (const std::string& path : paths) EXPECT_EQ(typed_walk_difference(path), "") << path;
}

TEST(TypedWalk, RealDrawingsHaveNoWarnings) {
  KARVEL_REQUIRE_CORPUS();
  for (const std::string& f : testing::corpus_files()) {
    auto drawing = Drawing::open(testing::corpus_dir() + "/" + f);
    ASSERT_TRUE(drawing) << f << ": " << drawing.error().message;
    Error error;
    // Every block that is not purged is walked before the entity section, with one `error` for all
    // these walks. Any fault on the way must show in it or in the warnings.
    for (const Block& b : drawing->blocks())
      if (!b.purged)
        for (const Entity& e : drawing->block_entities(b, error)) (void)e;
    for (const Entity& e : drawing->entities(error)) (void)e;
    EXPECT_FALSE(error) << f << ": " << error.message;
    // The text after `<<` is evaluated only when the expectation fails, so front() is not called
    // on the empty list of a good drawing.
    EXPECT_EQ(drawing->warning_count(), 0u) << f << ": " << drawing->warnings().front().message;
  }
}

TEST(Header, HoldsTheCurrentLayerAndDatesOnTheCalendar) {
  auto sample = Drawing::open(std::string(KARVEL_SOURCE_DIR) + "/samples/R11.DWG");
  ASSERT_TRUE(sample) << sample.error().message;
  const auto created = sample->header().tdcreate.calendar();
  ASSERT_TRUE(created.has_value());
  // Compared as a whole, so a time of day that is off in its last field fails as well as a wrong
  // day.
  EXPECT_EQ(*created, (CalendarTime{1994, 5, 20, 13, 45, 12, 345}));
  EXPECT_FALSE((DateStamp{0, 0}.calendar().has_value()));  // never saved
  // The skip stands after the sample's checks, so those run even where there are no real drawings.
  if (testing::corpus_dir().empty()) GTEST_SKIP() << "no real drawings at " << KARVEL_CORPUS_DIR;
  auto drawing = Drawing::open(testing::corpus_dir() + "/AC1003/header/current_layer_index/CL2.DWG");
  ASSERT_TRUE(drawing) << drawing.error().message;
  // A null pointer is possible here, when the header's index lies outside the layer table, so it
  // is ruled out before the name is read.
  ASSERT_NE(drawing->current_layer(), nullptr);
  EXPECT_EQ(drawing->current_layer()->name, "EXAMPLE");
}

// Opening: every cause of failure, named.
struct OpenCase {
  const char* name;
  std::function<std::string(const TempDir&)> make;  // returns the path to open
  ErrorKind kind;
  // Stays empty for causes that involve no recognized version; the test then expects the error to
  // name none.
  const char* version_text = "";
};

// The cases follow the order in which an open can fail: the file itself, its version text, then
// the header's length. For example, six bytes "AC1009" pass identification and fail as truncated,
// while a hundred 'x' never get past the version text.
const OpenCase kOpenCases[] = {
    {"missing file", [](const TempDir& d) { return d.path() + "/NONE.DWG"; }, ErrorKind::not_found},
    {"a folder", [](const TempDir& d) { return d.path(); }, ErrorKind::is_directory},
    {"empty file", [](const TempDir& d) { return d.write("E.DWG", testing::Bytes{}); }, ErrorKind::not_a_drawing},
    {"version text only",
     [](const TempDir& d) { return d.write("V.DWG", testing::Bytes{'A', 'C', '1', '0', '0', '9'}); }, ErrorKind::truncated,
     "AC1009"},
    {"newer version",
     [](const TempDir& d) {
       // Long enough that the version alone decides: version_text_length gives 6 for "AC1012", so
       // the error is unknown_version and not a complaint about size.
       testing::Bytes b(2000, 0);
       const char* v = "AC1012";
       std::copy(v, v + 6, b.begin());
       return d.write("N.DWG", b);
     },
     ErrorKind::unknown_version, "AC1012"},
    {"no version text", [](const TempDir& d) { return d.write("T.DWG", testing::Bytes(100, 'x')); }, ErrorKind::not_a_drawing},
    {"cut inside the header",
     [](const TempDir& d) {
       testing::Bytes b = DrawingBuilder(VER_AC1009).build();
       // Leaves 1024 bytes, with the version text intact but the end of the header gone.
       b.resize(0x400);
       return d.write("H.DWG", b);
     },
     ErrorKind::truncated, "AC1009"},
    {"FIFO without a writer",
     [](const TempDir& d) {
       // Opening a FIFO to read normally waits for a writer. Here there is none, so the case also
       // shows that the open returns, with a kind that says no drawing was found.
       const std::string p = d.path() + "/F.DWG";
       ::mkfifo(p.c_str(), 0600);
       return p;
     },
     ErrorKind::not_a_drawing},
};

TEST(Open, NamesTheCauseOfEachFailure) {
  for (const OpenCase& c : kOpenCases) {
    // A new folder for each case keeps files of one case from showing in the next, and it must
    // live until the open is done.
    TempDir dir;
    const std::string path = c.make(dir);
    auto drawing = Drawing::open(path);
    ASSERT_FALSE(drawing) << c.name;
    EXPECT_EQ(drawing.error().kind, c.kind) << c.name << ": " << drawing.error().message;
    // The path must come back exactly as it was given, also when the failure came before any
    // drawing object existed.
    EXPECT_EQ(drawing.error().path, path) << c.name;
    EXPECT_FALSE(drawing.error().message.empty()) << c.name;
    EXPECT_EQ(drawing.error().version_text, c.version_text) << c.name;
  }
}

TEST(Open, AnInputErrorIsAFailedReadNotAnEndOfFile) {
  // Reading this process's memory from offset 0 fails with EIO.
  auto drawing = Drawing::open("/proc/self/mem");
  ASSERT_FALSE(drawing);
  // A read that gave 0 bytes would instead be reported as not_a_drawing, too short for a version
  // text; the kind shows that the two are kept apart.
  EXPECT_EQ(drawing.error().kind, ErrorKind::read_failed) << drawing.error().message;
}

// Bytes of which one stretch cannot be read, as a disk with a bad block
// inside the entity section gives them; the tables behind it read well.
class BadStretch final : public ByteSource {
 public:
  BadStretch(testing::Bytes bytes, std::int64_t from, std::int64_t to) : bytes_(std::move(bytes)), from_(from), to_(to) {}
  // Answers like a file: the number of bytes copied, 0 at the end, or -1 with errno set. Reads may
  // be short, so the caller has to ask again for the rest.
  std::int64_t read_at(void* dst, std::size_t n, std::int64_t offset) const override {
    if (offset >= size()) return 0;
    if (offset >= from_ && offset < to_) {
      // errno has to be set, because the library makes its message from it.
      errno = EIO;
      return -1;
    }
    std::int64_t end = std::min<std::int64_t>(size(), offset + static_cast<std::int64_t>(n));
    // A read that starts before the stretch stops at its edge. With from_ = 100, a read of 50
    // bytes at 80 gives 20, and the next one, at 100, fails.
    if (offset < from_) end = std::min(end, from_);
    std::memcpy(dst, bytes_.data() + offset, static_cast<std::size_t>(end - offset));
    return end - offset;
  }
  // The full length, bad stretch included, so that the open does not take the drawing for a
  // truncated one.
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  testing::Bytes bytes_;
  std::int64_t from_, to_;
};

TEST(Walk, AnInputErrorStopsTheWalkWithItsCauseAndPlace) {
  DrawingBuilder b(VER_AC1009);
  b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "0", 7, 0));
  // Enough records that the walk has to go back to the source many times; a short section could be
  // in a buffer before the bad place matters.
  for (int i = 0; i < 2000; ++i) b.add_entity(testing::line_record(VER_AC1009, Point3{1.0 * i, 0, 0}, Point3{1.0 * i, 1, 0}));
  // Counted back from the end of the entities, so records lie on both sides of the stretch.
  const std::int64_t bad = b.main_position() - 20000;  // inside the entity section
  auto drawing = Drawing::Impl::open(std::make_shared<BadStretch>(b.build(), bad, bad + 4096), "failing");
  // The open must succeed, since header and tables lie outside the stretch; the failure belongs to
  // the walk.
  ASSERT_TRUE(drawing) << drawing.error().message;
  Error error;
  std::size_t walked = 0;
  for (const Entity& e : drawing->entities(error)) {
    // The bound is the same as `<= bad`: a record may end exactly where the stretch begins.
    EXPECT_LT(common(e).offset + common(e).size, bad + 1);  // nothing read past the bad place is handed on
    ++walked;
  }
  // Both bounds are needed: the walk hands on the records before the bad place, and it does not
  // skip the place and go on to the end.
  EXPECT_GT(walked, 0u);
  EXPECT_LT(walked, 2000u);
  EXPECT_EQ(error.kind, ErrorKind::read_failed) << error.message;
  EXPECT_NE(error.message.find("Input/output error"), std::string::npos) << error.message;
  // The stop is the last warning kept, as the whole list shows it.
  const std::optional<Warning> last = drawing->last_warning();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->severity, Severity::error);
  EXPECT_EQ(last->offset, error.offset);
  EXPECT_EQ(last->message, error.message);
  EXPECT_EQ(last->message, drawing->warnings().back().message);
}

// Bytes whose start cannot be read once the drawing is open: a walk that
// read the version and header again would fail.
class StartGoneAfterOpen final : public ByteSource {
 public:
  explicit StartGoneAfterOpen(testing::Bytes bytes) : bytes_(std::move(bytes)) {}
  std::int64_t read_at(void* dst, std::size_t n, std::int64_t offset) const override {
    if (offset >= size()) return 0;
    // Fails any read that begins in the six bytes of the version text; reads further on still
    // work, so the walks can fetch their records.
    if (gone && offset < 6) {
      errno = EIO;
      return -1;
    }
    const std::int64_t end = std::min<std::int64_t>(size(), offset + static_cast<std::int64_t>(n));
    std::memcpy(dst, bytes_.data() + offset, static_cast<std::size_t>(end - offset));
    return end - offset;
  }
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  // Off while the drawing opens, then switched on by the test through its own pointer to the
  // source.
  mutable bool gone = false;

 private:
  testing::Bytes bytes_;
};

TEST(Walk, StartsFromTheHeaderReadWhenTheDrawingWasOpened) {
  for (const auto& sample : testing::samples()) {
    // The pointer is kept here beside the one the drawing gets, so that `gone` can be changed
    // after the open.
    auto source = std::make_shared<StartGoneAfterOpen>(sample.drawing.build());
    auto drawing = Drawing::Impl::open(source, sample.file_name);
    ASSERT_TRUE(drawing) << sample.file_name << ": " << drawing.error().message;
    source->gone = true;
    Error error;
    std::size_t walked = 0;
    // Blocks, record frames, entities and counts are walked in turn, because each kind of walk
    // must start without the first bytes. `error` is checked after each kind, so a failure can be
    // traced to it.
    for (const Block& b : drawing->blocks())
      for (const Entity& e : drawing->block_entities(b, error)) (void)e, ++walked;
    EXPECT_FALSE(error) << sample.file_name << ": " << error.message;
    for (const RecordFrame& r : drawing->record_frames(error)) (void)r, ++walked;
    EXPECT_FALSE(error) << sample.file_name << ": " << error.message;
    for (const Entity& e : drawing->entities(error)) (void)e, ++walked;
    EXPECT_FALSE(error) << sample.file_name << ": " << error.message;
    // Guards against a pass in which no walk met any record, and so nothing was shown.
    EXPECT_GT(walked, 0u) << sample.file_name;
    (void)drawing->count_entities(error);
    EXPECT_FALSE(error) << sample.file_name << ": " << error.message;
  }
}

TEST(Walk, AFileThatShrinksWhileItIsReadIsAFailedReadNotItsEnd) {
  // A copy still arriving or a writer truncating the file: the walk must
  // not take the new end for the drawing's.
  DrawingBuilder b(VER_AC1009);
  b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "0", 7, 0));
  // Far more than stays in a buffer, so the walk is still reading the file when it comes to the
  // cut.
  for (int i = 0; i < 4000; ++i) b.add_entity(testing::line_record(VER_AC1009, Point3{1.0 * i, 0, 0}, Point3{1.0 * i, 1, 0}));
  const testing::Bytes bytes = b.build();
  // The leading `::` picks GoogleTest's own namespace; plain `testing` here means the library's
  // helpers. The stream on the next line is a temporary, gone at the end of its statement, so the
  // bytes are in the file before it is opened.
  const std::string path = ::testing::TempDir() + "shrinking.dwg";
  { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())); }
  auto drawing = Drawing::open(path);
  ASSERT_TRUE(drawing) << drawing.error().message;
  // Cuts the file in half after the open, which has already noted the full size; the difference
  // between the two is what the walk can notice.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(bytes.size() / 2)), 0);
  Error error;
  std::size_t walked = 0;
  for (const Entity& e : drawing->entities(error)) {
    (void)e;
    ++walked;
  }
  EXPECT_LT(walked, 4000u);
  EXPECT_EQ(error.kind, ErrorKind::read_failed) << error.message;
  // The whole text is compared: no system error stands behind this failure, so the library's own
  // words are the only explanation a user gets.
  EXPECT_EQ(error.message, "the file shrank while it was read");
  std::remove(path.c_str());
}

TEST(Walk, AJumpBackToRecordsWalkedBeforeEndsTheWalkThere) {
  // Each record is handed on once, however large the file: a cycle in a
  // large sparse file would otherwise repeat its records until the walk
  // had framed more bytes than the file holds.
  struct Case {
    const char* name;
    int back_to;                // which of the lines the jump leads back to
    std::int64_t padded_size;   // the file made this large behind the drawing (0: as built)
  };
  const Case cases[] = {
      {"to the first record", 0, 0},
      {"into the middle of the run", 2, 0},
      {"in a file of 64 MB", 1, std::int64_t{64} << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingBuilder b(VER_AC1009);
    b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "0", 7, 0));
    std::vector<std::int32_t> starts;
    for (int i = 0; i < 4; ++i) {
      // The position is taken before the record is added, so starts[i] is the offset at which line
      // i begins.
      starts.push_back(b.main_position());
      b.add_entity(testing::line_record(VER_AC1009, Point3{1.0 * i, 0, 0}, Point3{1.0 * i, 1, 0}));
    }
    const std::int32_t jump = b.main_position();
    b.add_entity(testing::jump_to(starts[static_cast<std::size_t>(c.back_to)]));
    testing::Bytes bytes = b.build();
    // Adds zeros behind the finished drawing, so its sections stay as built while the file grows.
    // A limit based on file size alone would let the cycle turn many times here.
    if (c.padded_size > 0) bytes.resize(static_cast<std::size_t>(c.padded_size), 0);
    auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()), c.name);
    ASSERT_TRUE(drawing) << drawing.error().message;
    Error error;
    std::vector<std::int64_t> offsets;
    for (const Entity& e : drawing->entities(error)) offsets.push_back(common(e).offset);
    // Shows three things at once: no line is repeated, none is missing, and the jump record itself
    // is not handed on.
    EXPECT_EQ(offsets, std::vector<std::int64_t>(starts.begin(), starts.end()));
    EXPECT_EQ(error.kind, ErrorKind::damaged);
    // The place named is that of the jump, not of the record it leads to, as the jump is where the
    // fault lies.
    EXPECT_EQ(error.offset, jump);
    EXPECT_NE(error.message.find("walked before"), std::string::npos) << error.message;
  }
}

TEST(Open, BytesInMemoryReadAsTheFile) {
  DrawingBuilder b(VER_AC1009);
  b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "WALLS", 3, 0));
  b.add_entity(EntityBytes(VER_AC1009, 1).layer(0).xyz(1, 2, 3).xyz(4, 5, 6));
  const testing::Bytes bytes = b.build();
  // The span points into `bytes`, which is declared first and so outlives the drawing.
  auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()), "memory");
  ASSERT_TRUE(drawing) << drawing.error().message;
  ASSERT_EQ(drawing->layers().size(), 1u);
  EXPECT_EQ(drawing->layers()[0].name, "WALLS");
  Error error;
  std::vector<Entity> seen;
  // Each entity is copied out, so it can be looked at after the walk has moved on.
  for (const Entity& e : drawing->entities(error)) seen.push_back(e);
  ASSERT_EQ(seen.size(), 1u);
  // std::get throws if the record came as another kind, which fails the test.
  const Line& line = std::get<Line>(seen[0]);
  EXPECT_EQ(line.start, (Vec3{1, 2, 3}));
  EXPECT_EQ(line.end, (Vec3{4, 5, 6}));
  // The record stores only index 0; the walk looks up the name in the layer table.
  EXPECT_EQ(line.layer, "WALLS");
  EXPECT_FALSE(error);
}

// Damage: each drawing holds one fault; the walk says what and where.
struct DamageCase {
  // The drawing must open in every case. The fault shows either as a warning with the walk going
  // on (`error` is none) or as a warning and an error that ends the walk.
  const char* name;
  // Stores the offset the warning should name, or -1 where the test does not check the place.
  std::function<testing::Bytes(std::int64_t& expected_offset)> make;
  ErrorKind error;       // of the entity walk
  Section section;       // of the first warning (or of the error)
  const char* message;   // a part of that warning's text
};

// A line of length 1 upward from (x, 0), used as a sound record beside the damaged one.
testing::Bytes line(double x) { return testing::line_record(VER_AC1009, Point3{x, 0, 0}, Point3{x, 1, 0}); }

// In most cases a sound record stands before the fault, and `at` is taken just before the bad
// record is added. Faults that leave the next record's place unknown, such as a length of 65535 or
// a jump to 0x3FFFFF0, end the walk; a wrong layer index does not.
const DamageCase kDamageCases[] = {
    {"record length past the end of the file",
     [](std::int64_t& at) {
       DrawingBuilder b(VER_AC1009);
       b.add_entity(line(1));
       at = b.main_position();
       b.add_entity(EntityBytes(VER_AC1009, 1).stored_length(65535).xyz(0, 0, 0).xyz(1, 1, 1));
       return b.build();
     },
     ErrorKind::damaged, Section::entities, "claims 65535 bytes"},
    {"length shorter than the header",
     [](std::int64_t& at) {
       DrawingBuilder b(VER_AC1009);
       b.add_entity(line(1));
       at = b.main_position();
       b.add_entity(EntityBytes(VER_AC1009, 1).stored_length(2));
       b.add_entity(line(2));
       return b.build();
     },
     ErrorKind::none, Section::entities, "length 2 shorter than its header"},
    {"layer index out of range",
     [](std::int64_t& at) {
       DrawingBuilder b(VER_AC1009);
       b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "0", 7, 0));
       at = b.main_position();
       b.add_entity(EntityBytes(VER_AC1009, 1).layer(812).xyz(0, 0, 0).xyz(1, 1, 1));
       return b.build();
     },
     ErrorKind::none, Section::entities, "layer index 812 of 1 layers"},
    {"jump outside the file",
     [](std::int64_t& at) {
       DrawingBuilder b(VER_AC1009);
       b.add_entity(line(1));
       at = b.main_position();
       b.add_entity(testing::jump_to(0x3FFFFF0));
       return b.build();
     },
     ErrorKind::damaged, Section::entities, "leads to 0x3FFFFF0, outside the file"},
    {"a cycle of jumps",
     [](std::int64_t& at) {
       DrawingBuilder b(VER_AC1009);
       at = -1;
       // The jump leads to its own position, the shortest possible cycle.
       b.add_entity(testing::jump_to(b.main_position()));
       return b.build();
     },
     ErrorKind::damaged, Section::entities, "jumps"},
    {"table count too large",
     [](std::int64_t& at) {
       DrawingBuilder b(VER_AC1009);
       b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "0", 7, 0));
       // Claims 100000 records where one is stored. The fault is in a table, so the warning
       // belongs to the layer table and the entity walk itself ends without an error.
       b.set_record_count(testing::kLayerTable, 100000);
       at = -1;
       return b.build();
     },
     ErrorKind::none, Section::layer_table, "runs past the end of the file"},
};

TEST(Damage, EachFaultIsNamedWithItsPlace) {
  for (const DamageCase& c : kDamageCases) {
    std::int64_t at = -1;
    const testing::Bytes bytes = c.make(at);
    auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()), c.name);
    ASSERT_TRUE(drawing) << c.name << ": " << drawing.error().message;
    Error error;
    std::size_t n = 0;
    for (const Entity& e : drawing->entities(error)) {
      (void)e;
      // A limit far above the few records of these drawings, so a walk that never ends fails the
      // test instead of hanging it.
      ASSERT_LT(++n, 100000u) << c.name;
    }
    EXPECT_EQ(error.kind, c.error) << c.name << ": " << error.message;
    ASSERT_FALSE(drawing->warnings().empty()) << c.name;
    // A copy, and it must be one: warnings() returns its list by value, so a reference to the
    // front would dangle after this statement.
    const Warning w = drawing->warnings().front();
    EXPECT_EQ(w.section, c.section) << c.name << ": " << w.message;
    EXPECT_NE(w.message.find(c.message), std::string::npos) << c.name << ": " << w.message;
    if (at >= 0) {
      EXPECT_EQ(w.offset, at) << c.name << ": " << w.message;
    }
  }
}

TEST(Damage, EveryTruncationOfASampleOpensOrFailsCleanly) {
  for (const auto& sample : testing::samples()) {
    const testing::Bytes whole = sample.drawing.build();
    // Steps of 7 bytes cut at places that shift against the 2, 4 and 8 byte fields, so cuts fall
    // inside fields as well as between them.
    for (std::size_t size = 0; size <= whole.size(); size += 7) {
      auto drawing = Drawing::open(std::span<const std::uint8_t>(whole.data(), size), sample.file_name);
      // Refusing to open is a valid outcome for a cut drawing; only those that open are walked.
      if (!drawing) continue;
      Error error;
      // Nothing is compared after the walks. The test passes if every walk over every cut comes to
      // an end without a crash.
      for (const Entity& e : drawing->entities(error)) (void)e;
      for (const Block& b : drawing->blocks())
        for (const Entity& e : drawing->block_entities(b, error)) (void)e;
      (void)drawing->count_entities(error);
    }
  }
}

// Nothing of one record shows in another.
TEST(TypedWalk, NoFieldCarriesOverFromTheRecordBefore) {
  DrawingBuilder b(VER_AC1009);
  b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "0", 7, 0));
  b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "WALLS", 1, 0));
  // Every field the next records lack is given a value other than zero here: layer 1, color 5, end
  // (8, 8, 8). Any of them showing up later would have been carried over.
  b.add_entity(EntityBytes(VER_AC1009, 1).layer(1).color(5).xyz(9, 9, 9).xyz(8, 8, 8));
  // A line whose body holds only its first point: the second reads zeros.
  b.add_entity(EntityBytes(VER_AC1009, 1).xyz(1, 2, 3));
  // A one-byte record has no layer of its own.
  b.add_entity(testing::one_byte_record(0));
  const testing::Bytes bytes = b.build();
  auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  ASSERT_TRUE(drawing);
  Error error;
  std::vector<Entity> seen;
  for (const Entity& e : drawing->entities(error)) seen.push_back(e);
  ASSERT_EQ(seen.size(), 3u);
  const Line& second = std::get<Line>(seen[1]);
  EXPECT_EQ(second.end, (Vec3{0, 0, 0}));
  // Index 0 is the record's own value and names the first layer; a leftover index of 1 would give
  // "WALLS".
  EXPECT_EQ(second.layer, "0");
  EXPECT_EQ(second.color, kColorByLayer);
  const OtherRecord& third = std::get<OtherRecord>(seen[2]);
  // Empty rather than "0", since "0" would claim a layer that the record does not store.
  EXPECT_EQ(third.layer, "");
  EXPECT_EQ(third.size, 1u);
}

// A record whose body ends before its fields reads zeros past its end;
// missing_fields says which of them it did not hold whole, counted texts
// and handles whose count lies past the end among them.
TEST(TypedWalk, ARecordShorterThanItsFieldsSaysWhichItLacks) {
  using Names = std::vector<std::string_view>;
  // `missing` must be in the order of field_names(), as the lists are compared item by item.
  struct Case {
    const char* what;
    testing::Bytes record;
    Names missing;  // every other field of field_names() is held
  };
  const std::int16_t v = VER_AC1009;
  // Each record stops at a chosen byte. A text of 2 doubles, a height and a count of 10 with only
  // "abc" behind it lacks `text`; the same count with a NUL as second byte does not, because the
  // text ends there. Option and flag bits announce fields, so an announced field without its bytes
  // is missing, while one never announced is not.
  const Case cases[] = {
      {"a whole line", EntityBytes(v, 1).xyz(1, 2, 3).xyz(4, 5, 6), {}},
      {"a line without its end", EntityBytes(v, 1).xyz(1, 2, 3), {"end"}},
      {"a line that ends inside the z of its end", EntityBytes(v, 1).xyz(1, 2, 3).xy(4, 5).raw({1, 2, 3}), {"end"}},
      {"an arc without its angles", EntityBytes(v, 8).xy(1, 1).f64(2), {"start_angle", "end_angle"}},
      {"a text without its text, nor the rotation its options announce", EntityBytes(v, 7).options(1).xy(1, 1).f64(0.2),
       {"text", "rotation"}},
      {"a text that ends inside its text", EntityBytes(v, 7).xy(1, 1).f64(0.2).u16(10).raw({'a', 'b', 'c'}), {"text"}},
      {"a text whose text stops at a NUL it holds", EntityBytes(v, 7).xy(1, 1).f64(0.2).u16(10).raw({'a', 0, 'c'}), {}},
      {"a record with no body but the handle its flags announce",
       EntityBytes(v, 1).flags(0x20), {"handle", "start", "end"}},
      {"a record with no body but its elevation", EntityBytes(v, 3).flags(0x04), {"elevation", "center", "radius"}},
      {"an insert without the rotation its options announce", EntityBytes(v, 14).options(4).u16(0).xy(1, 1),
       {"rotation"}},
      {"a vertex that ends inside its flags' tangent", EntityBytes(v, 20).options(8 | 16).xy(1, 1).u8(2).raw({0, 0}),
       {"tangent"}},
      {"a text that ends inside the count of its text", EntityBytes(v, 7).xy(1, 1).f64(0.2).raw({3}), {"text"}},
      // Only the extra word's low byte says paper space.
      {"a record that ends inside its extra word's high byte", EntityBytes(v, 1).extra_flags(0x04).raw({1}),
       {"start", "end"}},
      {"a record that ends before its extra word", EntityBytes(v, 1).extra_flags(0x04), {"paperspace", "start", "end"}},
      {"a face record whose elevation runs past the body, its place at that elevation",
       EntityBytes(v, 20).flags(0x04).options(0x4000 | 32).raw({1, 2, 3}), {"elevation", "location", "face"}},
      {"a shape with its x scale, without its obliquing", EntityBytes(v, 4).options(4 | 8).xy(1, 1).f64(2).u8(3).u8(0).f64(1.5).raw({1}),
       {"oblique"}},
      {"a vertex with its start width, without its end width", EntityBytes(v, 20).options(1 | 2).xy(1, 1).f64(0.5),
       {"end_width"}},
      {"a block begin with its external reference, without its name", EntityBytes(v, 12).options(2 | 4).xy(0, 0).string("x"),
       {"name"}},
      {"a dimension with its leader length, without its angle",
       EntityBytes(v, 23).options(128 | 256).u16(0).xyz(1, 2, 3).xy(4, 5).f64(6), {"angle"}},
      {"a dimension with its direction, that ends inside its extrusion",
       EntityBytes(v, 23).options(128 | 8192 | 16384).u16(0).xyz(1, 2, 3).xy(4, 5).f64(6).f64(7).raw({1}),
       {"extrusion"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingBuilder b(v);
    b.add_record(testing::kLayerTable, testing::layer_record(v, "0", 7, 0));
    b.add_entity(c.record);
    b.add_entity(EntityBytes(v, 1).xyz(7, 7, 7).xyz(8, 8, 8));  // nothing of the short one carries over
    const testing::Bytes bytes = b.build();
    auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    ASSERT_TRUE(drawing);
    Error error;
    std::vector<Entity> seen;
    for (EntityRef e : drawing->entities(error)) seen.push_back(e);
    // The short record must not end the walk or take bytes from the line behind it, so both have
    // to arrive.
    ASSERT_EQ(seen.size(), 2u);
    Names lacking;
    // Asks about every field by name, so a field wrongly reported as missing fails the case as
    // surely as one overlooked.
    for (std::string_view name : field_names(seen[0]))
      if (!held(seen[0], name)) lacking.push_back(name);
    EXPECT_EQ(lacking, c.missing);
    // The mask has to agree with held(): zero exactly when no field is missing, so a caller may
    // test it first and skip the names.
    EXPECT_EQ(common(seen[0]).missing_fields == 0, c.missing.empty());
    EXPECT_EQ(common(seen[1]).missing_fields, 0u);
  }
  // Names the kind does not have are held; the list names the common fields first.
  const Line line;
  // An unknown name answers true, so held() cannot be used to ask whether a kind has a field.
  EXPECT_TRUE(held(Entity(line), "no such field"));
  EXPECT_EQ(field_names(Entity(line)),
            (Names{"color", "linetype_index", "elevation", "thickness", "handle", "paperspace", "extrusion", "start",
                   "end"}));
}

TEST(TypedWalk, ExtendedDataComesAsTypedItems) {
  DrawingBuilder b(VER_AC1009);
  b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "0", 7, 0));
  // The items are stored before the coordinates, so a wrong length for any of them would also
  // shift the line's start and end. The one at (5, 5, 0) is checked below for that reason.
  b.add_entity(EntityBytes(VER_AC1009, 1)
                   .xdata(testing::xdata_string("hello"))
                   .xdata(testing::xdata_control(true))
                   .xdata(testing::xdata_point(10, Point3{1, 2, 3}))
                   .xdata(testing::xdata_real(40, 2.5))
                   .xdata(testing::xdata_word(70, 7))
                   .xdata(testing::xdata_long(-9))
                   .xdata(testing::xdata_word(3, 0))
                   .xdata(testing::xdata_control(false))
                   .xyz(5, 5, 0)
                   .xyz(6, 6, 0));
  const testing::Bytes bytes = b.build();
  auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  ASSERT_TRUE(drawing);
  Error error;
  std::vector<Entity> seen;
  for (const Entity& e : drawing->entities(error)) seen.push_back(e);
  ASSERT_EQ(seen.size(), 1u);
  const Line& l = std::get<Line>(seen[0]);
  EXPECT_EQ(l.start, (Vec3{5, 5, 0}));
  // The count is an ASSERT because the lines below index all eight items.
  ASSERT_EQ(l.xdata.size(), 8u);
  EXPECT_EQ(l.xdata[0].code, 1000);
  EXPECT_EQ(l.xdata[0].text, "hello");
  // Control items come as the texts "{" and "}", from true and false in the builder.
  EXPECT_EQ(l.xdata[1].text, "{");
  EXPECT_EQ(l.xdata[2].point, (Vec3{1, 2, 3}));
  EXPECT_EQ(l.xdata[3].real, 2.5);
  EXPECT_EQ(l.xdata[4].integer, 7);
  // A negative value shows that the sign survives the widening of the stored number.
  EXPECT_EQ(l.xdata[5].integer, -9);
  EXPECT_EQ(l.xdata[6].text, "0");  // the layer that index 0 names
  EXPECT_EQ(l.xdata[7].text, "}");
}

TEST(Blocks, AreReachedFromTheTableAndFromAnInsert) {
  DrawingBuilder b(VER_AC1009);
  b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "0", 7, 0));
  // block_position() is read before any record of the block is added, so the table entry points at
  // the block begin that follows.
  b.add_record(testing::kBlockTable, testing::block_record(VER_AC1009, "DOOR", b.block_position()));
  b.add_block_entity(testing::block_begin_record(VER_AC1009, Point2{1, 2}));
  b.add_block_entity(testing::circle_record(VER_AC1009, Point3{0, 0, 0}, 4));
  b.add_block_entity(testing::block_end_record(VER_AC1009));
  b.add_entity(testing::block_reference_record(VER_AC1009, 0, Point2{10, 10}));
  const testing::Bytes bytes = b.build();
  auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  ASSERT_TRUE(drawing);
  ASSERT_EQ(drawing->blocks().size(), 1u);
  // The base point is not in the table record made above; it comes from the block begin, with z =
  // 0 as only x and y are given.
  EXPECT_EQ(drawing->blocks()[0].base_point, (Vec3{1, 2, 0}));
  Error error;
  const Block* block = nullptr;
  for (const Entity& e : drawing->entities(error)) {
    const Insert& insert = std::get<Insert>(e);
    EXPECT_EQ(insert.name, "DOOR");
    // The insert's stored index 0 leads to the table entry. The pointer is into the drawing's own
    // block list and stays valid after the walk.
    block = drawing->block(insert.block_index);
  }
  ASSERT_NE(block, nullptr);
  std::vector<std::string> kinds;
  for (const Entity& e : drawing->block_entities(*block, error)) kinds.push_back(type_name(e));
  // The walk hands on the begin and end records too, not only what lies between them.
  EXPECT_EQ(kinds, (std::vector<std::string>{"BLOCK", "CIRCLE", "ENDBLK"}));
  EXPECT_FALSE(error) << error.message;

  // A copy of the record walks the same; a block of no record of this
  // drawing (here one moved elsewhere) walks nothing, and says so.
  const Block copy = *block;
  std::vector<std::string> copied;
  for (const Entity& e : drawing->block_entities(copy, error)) copied.push_back(type_name(e));
  EXPECT_EQ(copied, kinds);
  Block stranger = *block;
  // One byte off is enough: no block of this drawing starts there.
  stranger.offset += 1;
  std::size_t walked = 0;
  for (const Entity& e : drawing->block_entities(stranger, error)) {
    (void)e;
    ++walked;
  }
  EXPECT_EQ(walked, 0u);
  // The error is needed beside the count of 0, since a caller could otherwise take the stranger
  // for an empty block.
  EXPECT_TRUE(error);
}

TEST(Blocks, AWalkStopsWhereItsDefinitionCannotGoOn) {
  DrawingBuilder b(VER_AC1009);
  b.add_record(testing::kLayerTable, testing::layer_record(VER_AC1009, "0", 7, 0));
  // OPEN lacks its block end and runs into NEXT; NEXT lacks its own and
  // runs out of the block section.
  b.add_record(testing::kBlockTable, testing::block_record(VER_AC1009, "OPEN", b.block_position()));
  b.add_block_entity(testing::block_begin_record(VER_AC1009, Point2{0, 0}));
  b.add_block_entity(testing::circle_record(VER_AC1009, Point3{0, 0, 0}, 1));
  // Where NEXT's block begin will lie, and so where the walk of OPEN has to stop.
  const std::int64_t next_at = b.block_position();
  b.add_record(testing::kBlockTable, testing::block_record(VER_AC1009, "NEXT", b.block_position()));
  b.add_block_entity(testing::block_begin_record(VER_AC1009, Point2{0, 0}));
  b.add_block_entity(testing::circle_record(VER_AC1009, Point3{0, 0, 0}, 2));
  b.add_entity(line(1));
  // Records behind the block section, which NEXT's walk must not take.
  b.add_extra_entity(testing::circle_record(VER_AC1009, Point3{0, 0, 0}, 3));
  const testing::Bytes bytes = b.build();
  auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  ASSERT_TRUE(drawing);
  ASSERT_EQ(drawing->blocks().size(), 2u);
  // The builder gives positions relative to the block section, while errors name offsets in the
  // file, so the section's start is added to each.
  const std::int64_t block_start = drawing->header().sections.block_start;
  struct Case {
    std::size_t block;
    std::size_t records;    // handed on before the walk stopped
    std::int64_t stopped;   // where
    const char* message;
  } cases[] = {
      {0, 2, block_start + next_at, "meets another block begin"},
      {1, 2, block_start + drawing->header().sections.block_size, "runs out of the block section"},
  };
  // Each walk hands on its own begin and circle, 2 records, before it stops. OPEN stops at the
  // begin of NEXT and does not hand it on; NEXT stops at the end of the section, before the circle
  // stored behind it.
  for (const Case& c : cases) {
    // A new Error for each block, so the result of the first walk cannot pass for that of the
    // second.
    Error error;
    std::size_t n = 0;
    for (const Entity& e : drawing->block_entities(drawing->blocks()[c.block], error)) {
      (void)e;
      ++n;
    }
    EXPECT_EQ(n, c.records) << c.message;
    EXPECT_EQ(error.kind, ErrorKind::damaged) << error.message;
    EXPECT_EQ(error.offset, c.stopped) << error.message;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
  }
}

TEST(Tables, ApplicationNamesOfExtendedDataAreNamed) {
  KARVEL_REQUIRE_CORPUS();
  auto drawing = Drawing::open(testing::corpus_dir() + "/AC1009/header/tree_depth/TD1.DWG");
  ASSERT_TRUE(drawing) << drawing.error().message;
  EXPECT_EQ(drawing->application_names(), (std::vector<std::string>{"ACAD"}));
  Error error;
  // Stays false when no entity holds such an item, so a drawing without extended data cannot pass.
  bool named = false;
  for (const Entity& e : drawing->entities(error))
    for (const XDataItem& item : common(e).xdata)
      if (item.code == 1001) named = item.text == "ACAD";
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace karvel

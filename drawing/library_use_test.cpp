// The library as its users hold it: the traps of ordinary C++ closed
// (threads on one Drawing, copied blocks, a range walked twice, value() on
// an error), and the ways of opening bytes.
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel {
namespace {

std::string sample(const char* name) { return std::string(KARVEL_SOURCE_DIR) + "/samples/" + name; }

std::vector<std::uint8_t> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a walk yields, as offsets and types, to compare walks by.
std::vector<std::int64_t> offsets(EntityRange range) {
  std::vector<std::int64_t> at;
  for (const Entity& e : range) at.push_back(common(e).offset * 256 + common(e).type_code);
  return at;
}

// Everything a user might do at once with one const Drawing, from eight
// threads: walks of the entities and of every block, counts, warnings.
// Under ThreadSanitizer (tools/test-sanitized.sh) a data race fails it.
TEST(LibraryUse, EightThreadsShareOneConstDrawing) {
  // A drawing whose every entity names a layer it lacks, so that the
  // threads record warnings together.
  testing::DrawingBuilder b(detail::VER_AC1009);
  b.add_record(testing::kLayerTable, testing::layer_record(detail::VER_AC1009, "0", 7, 0));
  for (int i = 0; i < 300; ++i) b.add_entity(testing::EntityBytes(detail::VER_AC1009, 1).layer(812).xyz(i, 0, 0).xyz(i, 1, 0));
  const testing::TempDir dir;
  const std::vector<std::string> paths = {sample("R11.DWG"), sample("R10.DWG"), dir.write("BAD.DWG", b)};
  for (const std::string& path : paths) {
    const auto opened = Drawing::open(path);
    ASSERT_TRUE(opened) << path;
    const Drawing& drawing = *opened;
    Error error;
    const std::vector<std::int64_t> expected = offsets(drawing.entities(error));
    std::vector<std::vector<std::int64_t>> walked(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&drawing, &walked, t] {
        Error e;
        for (int round = 0; round < 3; ++round) {
          walked[t] = offsets(drawing.entities(e));
          for (const Block& b : drawing.blocks()) (void)offsets(drawing.block_entities(b, e));
          (void)drawing.count_entities(e);
          (void)drawing.warnings().size();
          (void)drawing.warning_count();
        }
      });
    for (std::thread& t : threads) t.join();
    for (const auto& w : walked) EXPECT_EQ(w, expected) << path;
    // Each section's warnings recorded once, however many walked it: as
    // many as one walk of each records.
    const auto alone = Drawing::open(path);
    Error e;
    (void)offsets(alone->entities(e));
    for (const Block& blk : alone->blocks()) (void)offsets(alone->block_entities(blk, e));
    (void)alone->count_entities(e);
    EXPECT_EQ(drawing.warning_count(), alone->warning_count()) << path;
    if (path == paths.back()) {
      EXPECT_GT(drawing.warning_count(), 0u);
    }
  }
}

TEST(LibraryUse, BlocksAreWalkedByCopyAndByName) {
  const auto drawing = Drawing::open(sample("R11.DWG"));
  ASSERT_TRUE(drawing);
  ASSERT_FALSE(drawing->blocks().empty());
  for (auto b : drawing->blocks()) {  // a copy of each record
    Error by_copy, by_reference, by_name;
    const auto copied = offsets(drawing->block_entities(b, by_copy));
    EXPECT_FALSE(by_copy) << b.name << ": " << by_copy.message;
    EXPECT_FALSE(copied.empty()) << b.name;
    EXPECT_EQ(copied, offsets(drawing->block_entities(*drawing->find_block(b.name), by_reference)));
    EXPECT_EQ(copied, offsets(drawing->block_entities(b.name, by_name)));
  }
  Error error;
  Block stranger = drawing->blocks().front();
  stranger.offset += 1;
  EXPECT_TRUE(offsets(drawing->block_entities(stranger, error)).empty());
  EXPECT_EQ(error.kind, ErrorKind::damaged);
  EXPECT_TRUE(offsets(drawing->block_entities("NO SUCH BLOCK", error)).empty());
  EXPECT_EQ(error.kind, ErrorKind::damaged);
}

TEST(LibraryUse, ARangeWalkedTwiceWalksAgain) {
  const auto drawing = Drawing::open(sample("R11.DWG"));
  ASSERT_TRUE(drawing);
  Error error;
  EntityRange range = drawing->entities(error);
  std::vector<std::int64_t> first, second;
  for (const Entity& e : range) first.push_back(common(e).offset);
  for (const Entity& e : range) second.push_back(common(e).offset);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_FALSE(error);
}

TEST(LibraryUse, ValueOfAnErrorThrowsTheError) {
  const auto missing = Drawing::open("/no/such/drawing.dwg");
  ASSERT_FALSE(missing);
  try {
    (void)missing.value().header();
    FAIL() << "no exception";
  } catch (const BadExpectedAccess& e) {
    EXPECT_EQ(e.error().kind, ErrorKind::not_found);
    EXPECT_EQ(e.error().path, "/no/such/drawing.dwg");
  }
  EXPECT_THROW((void)missing->header(), BadExpectedAccess);
  const auto present = Drawing::open(sample("R11.DWG"));
  EXPECT_FALSE(present.error());  // kind none where there is a value
}

TEST(LibraryUse, TablesAreFoundByName) {
  const auto drawing = Drawing::open(sample("R11.DWG"));
  ASSERT_TRUE(drawing);
  ASSERT_NE(drawing->find_layer("WALLS"), nullptr);
  EXPECT_EQ(drawing->find_layer("WALLS")->name, "WALLS");
  ASSERT_NE(drawing->find_linetype("DASHED"), nullptr);
  EXPECT_EQ(drawing->find_linetype("DASHED")->name, "DASHED");
  ASSERT_FALSE(drawing->styles().empty());
  EXPECT_EQ(drawing->find_style(drawing->styles().front().name), &drawing->styles().front());
  EXPECT_EQ(drawing->find_layer("walls"), nullptr);  // names compare exactly
  EXPECT_EQ(drawing->find_style("NO SUCH STYLE"), nullptr);
}

// Bytes copied, taken over or borrowed read the same as the file.
TEST(LibraryUse, BytesOpenCopiedMovedOrBorrowed) {
  const std::string path = sample("R10.DWG");
  const std::vector<std::uint8_t> bytes = bytes_of(path);
  Error error;
  const auto from_file = Drawing::open(path);
  ASSERT_TRUE(from_file);
  const auto expected = offsets(from_file->entities(error));
  const auto copied = Drawing::open(std::span<const std::uint8_t>(bytes), "copied");
  const auto borrowed = Drawing::open_borrowed(bytes, "borrowed");
  const auto moved = Drawing::open(std::vector<std::uint8_t>(bytes), "moved");
  for (const auto* d : {&copied, &borrowed, &moved}) {
    ASSERT_TRUE(*d);
    EXPECT_EQ(offsets((*d)->entities(error)), expected) << (*d)->path();
    EXPECT_EQ((*d)->file_size(), from_file->file_size());
  }
}

TEST(LibraryUse, FlagsReadAsKinds) {
  struct Case {
    std::uint8_t flags;
    PolylineKind kind;
  } cases[] = {{0, PolylineKind::polyline2d}, {1, PolylineKind::polyline2d}, {8, PolylineKind::polyline3d},
               {9, PolylineKind::polyline3d}, {16, PolylineKind::mesh},       {48, PolylineKind::mesh},
               {64, PolylineKind::polyface_mesh}};
  for (const Case& c : cases) {
    Polyline p;
    p.flags = c.flags;
    EXPECT_EQ(p.kind(), c.kind) << int(c.flags);
  }
  Vertex v;
  v.flags = 128;
  EXPECT_EQ(v.kind(), VertexKind::polyface_face);
  v.flags = 192;
  EXPECT_EQ(v.kind(), VertexKind::polyface_point);
  Text t;
  t.halign = 9;  // past the last value
  EXPECT_EQ(t.horizontal_alignment(), HorizontalAlignment::left);
  t.halign = 4;
  t.valign = 3;
  t.text_generation_flag = 6;
  EXPECT_EQ(t.horizontal_alignment(), HorizontalAlignment::middle);
  EXPECT_EQ(t.vertical_alignment(), VerticalAlignment::top);
  EXPECT_TRUE(t.backwards() && t.upside_down());
}

}  // namespace
}  // namespace karvel

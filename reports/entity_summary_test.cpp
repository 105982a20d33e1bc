// The entity summary: its text, what it counts and what it does not, the
// spinner bytes, and the counts of the real drawings.
#include "reports/entity_summary.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>

#include "testing/entity_bytes.h"
#include "testing/test_support.h"

namespace karvel::detail {
namespace {

using testing::Bytes;
using testing::DrawingBuilder;
using testing::EntityBytes;

// 3D Faces, 3D Lines, Arcs, Blocks, Circles, Lines, Points, Plines,
// Solids, Text, Traces.
using Counts = std::array<long, 11>;

std::string summary_text(const Counts& c) {
  static const char* const kLines[11] = {"\n3D Faces : %ld", "\n3D Lines : %ld", "\nArcs     : %ld",
                                         "\nBlocks   : %ld", "\nCircles  : %ld", "\nLines    : %ld",
                                         "\nPoints   : %ld", "\nPlines   : %ld", "\nSolids   : %ld",
                                         "\nText     : %ld", "\nTraces   : %ld"};
  std::string text =
      "\n\n==========================================================================="
      "\n\nE N T I T Y  S U M M A R Y : D.DWG\n"
      "\n---------------------------------------------------------------------------";
  char line[64];
  for (int i = 0; i < 11; ++i) {
    std::snprintf(line, sizeof line, kLines[i], c[static_cast<std::size_t>(i)]);
    text += line;
  }
  return text + "\n---------------------------------------------------------------------------";
}

// The spinner for a walk of n entities: n + 1 turns, then the erasure.
std::string spinner(std::size_t n) {
  static const char* const kTurns[4] = {"\b|", "\b/", "\b-", "\b\\"};
  std::string s;
  for (std::size_t i = 0; i <= n; ++i) s += kTurns[i % 4];
  return s + "\b ";
}

TEST(EntitySummary, EmptySection) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(testing::end_marker());
  std::string err;
  EXPECT_EQ(testing::report_text(d, 'e', &err), summary_text({}));
  EXPECT_EQ(err, "\b|\b ");
}

TEST(EntitySummary, SpinnerOfFiveEntities) {
  DrawingBuilder d(VER_AC1006);
  for (int i = 0; i < 5; ++i) d.add_entity(testing::one_byte_record(0));
  std::string err;
  EXPECT_EQ(testing::report_text(d, 'e', &err), summary_text({}));
  EXPECT_EQ(err, "\b|\b/\b-\b\\\b|\b/\b ");
  EXPECT_EQ(err, spinner(5));
}

TEST(EntitySummary, CountsEveryTypeWhereItBelongs) {
  const std::int16_t v = VER_AC1009;
  DrawingBuilder d(v);
  // One record of every type with a body, each with a body of zeros.
  for (std::uint8_t type = 1; type <= 24; ++type) {
    if (type == 5 || type == 6 || type == 10 || type == 18) continue;
    d.add_entity(EntityBytes(v, type).raw(Bytes(48, 0)));
  }
  // Deleted entities and one-byte records are counted nowhere.
  d.add_entity(EntityBytes(v, 1).deleted().raw(Bytes(48, 0)));
  d.add_entity(EntityBytes(v, 14).deleted().raw(Bytes(18, 0)));
  for (std::uint8_t b : {0x00, 0x05, 0x86, 0x0A, 0x19, 0x7F, 0xD6}) d.add_entity(testing::one_byte_record(b));
  // Extended data is read before the body; the entity counts as usual.
  d.add_entity(EntityBytes(v, 3).xdata(testing::xdata_string("APP")).xdata(testing::xdata_word(70, 1)).xy(0, 0).f64(1));
  // Entities of the extra section count; those of block definitions do not.
  d.add_entity(testing::jump_to_extra(0));
  const std::int32_t back = d.main_position();
  d.add_entity(EntityBytes(v, 11).raw(Bytes(64, 0)));
  d.add_extra_entity(testing::line_record(v, {0, 0, 0}, {1, 1, 1}));
  d.add_extra_entity(testing::line_record(v, {0, 0, 0}, {2, 2, 2}));
  d.add_extra_entity(EntityBytes(v, 22).raw(Bytes(96, 0)));
  d.add_extra_entity(testing::jump_to(back));
  d.add_block_entity(testing::block_begin_record(v, {0, 0}));
  d.add_block_entity(testing::line_record(v, {0, 0, 0}, {1, 1, 1}));
  d.add_block_entity(testing::block_end_record(v));

  std::string err;
  EXPECT_EQ(testing::report_text(d, 'e', &err), summary_text({2, 1, 1, 1, 2, 3, 1, 1, 2, 1, 1}));
  // 20 types, 2 deleted, 7 one-byte records, the circle, the solid and the
  // three entities of the extra section.
  EXPECT_EQ(err, spinner(20 + 2 + 7 + 1 + 1 + 3));
}

TEST(EntitySummary, CountsAbove65535PrintInFull) {
  DrawingBuilder d(VER_AC1004);
  // Lines with no body: the shortest records that count.
  const Bytes line = EntityBytes(2, 1).stored_length(8);
  for (int i = 0; i < 70000; ++i) d.add_entity(line);
  d.add_entity(EntityBytes(2, 7).xy(0, 0).f64(1).string("T"));
  std::string err;
  EXPECT_EQ(testing::report_text(d, 'e', &err), summary_text({0, 0, 0, 0, 0, 70000, 0, 0, 0, 1, 0}));
  // Far more spinner bytes than one buffer holds, all of them in order.
  EXPECT_EQ(err, spinner(70001));
}

TEST(EntitySummary, JumpCycleEndsTheReport) {
  DrawingBuilder d(VER_AC1006);
  d.add_entity(testing::line_record(3, {0, 0, 0}, {1, 1, 1}));
  d.add_entity(testing::jump_to_extra(0));
  d.add_extra_entity(testing::circle_record(3, {0, 0, 0}, 1));
  d.add_extra_entity(testing::jump_to_extra(0));
  const std::string out = testing::report_text(d, 'e');
  EXPECT_NE(out.find("\nLines    : 1"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 76), "\n---------------------------------------------------------------------------");
}

// --------------------------------------------------------- real drawings

// The count line of each entity/TYPE folder's entity, or "" for the types
// the summary counts nowhere.
const std::map<std::string, std::string> kFolderLines = {
    {"3dface", "3D Faces"}, {"3dline", "3D Lines"}, {"arc", "Arcs"},     {"insert", "Blocks"},
    {"circle", "Circles"},  {"line", "Lines"},      {"point", "Points"}, {"polyline", "Plines"},
    {"vertex", "Plines"},   {"seqend", "Plines"},   {"jump", "Plines"},  {"solid", "Solids"},
    {"text", "Text"},       {"shape", ""},          {"attdef", ""},      {"dim", ""},
};

// The counts the summary printed, by label.
std::map<std::string, long> parse_counts(const std::string& out) {
  std::map<std::string, long> counts;
  std::size_t at = 0;
  while ((at = out.find('\n', at)) != std::string::npos) {
    const std::size_t colon = out.find(" : ", at);
    const std::size_t end = out.find('\n', at + 1);
    if (colon != std::string::npos && colon < end && colon - at - 1 <= 9) {
      std::string label = out.substr(at + 1, colon - at - 1);
      label.erase(label.find_last_not_of(' ') + 1);
      counts[label] = std::stol(out.substr(colon + 3));
    }
    ++at;
  }
  return counts;
}

TEST(EntitySummaryCorpus, EachEntityFolderCountsItsEntity) {
  KARVEL_REQUIRE_CORPUS();
  namespace fs = std::filesystem;
  int checked = 0;
  for (const std::string& file : testing::corpus_files()) {
    const fs::path path(file);
    auto part = path.begin();
    ++part;
    if (part == path.end() || *part != "entity") continue;
    const std::string folder = (++part)->string();
    SCOPED_TRACE(file);
    ASSERT_TRUE(kFolderLines.count(folder)) << "no expectation for entity folder " << folder;
    const testing::RunResult r = testing::run_karvel_captured({"-e", testing::corpus_dir() + "/" + file});
    ASSERT_EQ(r.status, 0);
    const std::map<std::string, long> counts = parse_counts(r.out);
    ASSERT_EQ(counts.size(), 11u);
    const std::string& label = kFolderLines.at(folder);
    if (label.empty()) {
      for (const auto& [name, n] : counts) EXPECT_EQ(n, 0) << name;
    } else {
      EXPECT_EQ(counts.at(label), 1) << label;
    }
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

TEST(EntitySummaryCorpus, EveryDrawingIsWalkedToItsEnd) {
  KARVEL_REQUIRE_CORPUS();
  for (const std::string& file : testing::corpus_files()) {
    const testing::RunResult r = testing::run_karvel_captured({"-e", testing::corpus_dir() + "/" + file});
    EXPECT_EQ(parse_counts(r.out).size(), 11u) << file;
    EXPECT_EQ(r.err.substr(r.err.size() - 2), "\b ") << file;
  }
}

}  // namespace
}  // namespace karvel::detail

#include "export/entity_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace karvel::exporter {
namespace {

// A record of a walk by letter: L line, P polyline, V vertex, S sequence
// end, I insert with attributes, i insert alone, A attribute, B block
// begin, E block end, O a one-byte record; a '-' before a letter marks it
// deleted.
Entity record(char letter, bool deleted, std::int64_t offset) {
  Entity entity;
  std::uint8_t type = 0;
  switch (letter) {
    case 'L': entity.emplace<Line>(), type = 1; break;
    case 'P': entity.emplace<Polyline>(), type = 19; break;
    case 'V': entity.emplace<Vertex>(), type = 20; break;
    case 'S': entity.emplace<SequenceEnd>(), type = 17; break;
    case 'I': entity.emplace<Insert>().attributes_follow = true, type = 14; break;
    case 'i': entity.emplace<Insert>(), type = 14; break;
    case 'A': entity.emplace<Attribute>(), type = 16; break;
    case 'B': entity.emplace<BlockBegin>(), type = 12; break;
    case 'E': entity.emplace<BlockEnd>(), type = 13; break;
    default: entity.emplace<OtherRecord>(); break;
  }
  EntityCommon& c = common(entity);
  c.deleted = deleted;
  c.offset = offset;
  c.type_code = type;
  return entity;
}

// The steps, one letter each: w write, o open, c child, x close, f frame,
// s skip, d drop; '!' before one when the open sequence ended first; and
// a final '!' when the walk's end had to close a sequence.
std::string steps(const std::string& walk, bool block_walk, ExportNotes& notes) {
  static const char kLetters[] = "wocxfsd";
  EntitySequence sequence(notes, block_walk);
  std::string out;
  std::int64_t offset = 0x100;
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const bool deleted = walk[i] == '-';
    if (deleted) ++i;
    const Placement placement = sequence.place(record(walk[i], deleted, offset += 0x10));
    if (placement.close_first) out += '!';
    out += kLetters[static_cast<int>(placement.step)];
  }
  if (sequence.finish()) out += '!';
  return out;
}

TEST(EntitySequence, NestsChildrenAndLeavesOutWhatHasNoPlace) {
  struct Case {
    const char* name;
    const char* walk;
    bool block_walk;
    const char* steps;
    std::size_t notes;
  } cases[] = {
      {"records on their own", "LiL", false, "www", 0},
      {"a polyline with its vertices", "PVVSL", false, "occxw", 0},
      {"an insert with its attributes", "IAASL", false, "occxw", 0},
      {"a polyline with no vertices", "PSL", false, "oxw", 0},
      {"a vertex with no polyline", "VL", false, "dw", 1},
      {"an attribute with no insert", "AL", false, "dw", 1},
      {"a sequence end with nothing open", "SL", false, "dw", 1},
      {"a polyline ended by the next line", "PVLL", false, "oc!ww", 1},
      {"a polyline ended by the next polyline", "PVPVS", false, "oc!ocx", 1},
      {"an attribute in a polyline ends it", "PVAS", false, "oc!dd", 3},
      {"a polyline open at the walk's end", "PVV", false, "occ!", 1},
      {"a deleted vertex of a polyline", "PV-VVS", false, "ocscx", 0},
      {"a deleted polyline takes its sequence", "-PVVSL", false, "ssssw", 0},
      {"a deleted insert takes its attributes", "-IASL", false, "sssw", 0},
      {"a deleted sequence end with nothing open", "-SL", false, "sw", 0},
      {"one-byte records", "OLO", false, "sws", 0},
      {"block begin and end frame a block walk", "BLE", true, "fwf", 0},
      {"block begin and end in the entity section", "BLE", false, "dwd", 2},
      {"an insert without attributes opens nothing", "iVS", false, "wdd", 2},
  };
  for (const Case& c : cases) {
    ExportNotes notes;
    EXPECT_EQ(steps(c.walk, c.block_walk, notes), c.steps) << c.name;
    EXPECT_EQ(notes.count(), c.notes) << c.name;
  }
}

TEST(EntitySequence, CountsWhatItLeavesOut) {
  ExportNotes notes;
  EntitySequence sequence(notes, false);
  std::int64_t offset = 0;
  for (const auto& [letter, deleted] : {std::pair{'L', true}, {'O', false}, {'V', false}, {'L', false}})
    sequence.place(record(letter, deleted, offset += 8));
  EXPECT_EQ(sequence.deleted(), 1u);
  EXPECT_EQ(sequence.without_fields(), 1u);
  EXPECT_EQ(sequence.dropped(), 1u);
  ASSERT_EQ(notes.kept().size(), 1u);
  EXPECT_EQ(notes.kept()[0].offset, 24);
  EXPECT_EQ(notes.kept()[0].message, "VERTEX at 0x18 stands outside a polyline: left out");
}

}  // namespace
}  // namespace karvel::exporter

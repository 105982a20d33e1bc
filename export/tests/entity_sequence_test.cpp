#include "export/entity_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace karvel::exporter {
namespace {

// A record of a walk by letter: L line, P polyline, V vertex, S sequence
// end, I insert with attributes, i insert alone, A attribute, D attribute
// definition, B block begin, E block end, O a one-byte record; a '-'
// before a letter marks it deleted.
Entity record(char letter, bool deleted, std::int64_t offset) {
  Entity entity;
  std::uint8_t type = 0;
  switch (letter) {
    case 'L': entity.emplace<Line>(), type = 1; break;
    case 'P': entity.emplace<Polyline>(), type = 19; break;
    case 'V': entity.emplace<Vertex>(), type = 20; break;
    case 'S': entity.emplace<SequenceEnd>(), type = 17; break;
    case 'I': entity.emplace<Insert>().attribs_follow = true, type = 14; break;
    case 'i': entity.emplace<Insert>(), type = 14; break;
    case 'A': entity.emplace<Attribute>(), type = 16; break;
    case 'D': entity.emplace<AttributeDefinition>(), type = 15; break;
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
// s skip, h held, r orphan, d drop; '!' before one when the open sequence
// ended first; and a final '!' when the walk's end had to close a
// sequence. `held` counts the records handed back at closes.
std::string steps(const std::string& walk, bool block_walk, ExportNotes& notes, std::size_t* held = nullptr) {
  static const char kLetters[] = "wocxfshrd";
  EntitySequence sequence(notes, block_walk);
  std::string out;
  std::int64_t offset = 0x100;
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const bool deleted = walk[i] == '-';
    if (deleted) ++i;
    const Placement placement = sequence.place(record(walk[i], deleted, offset += 0x10));
    if (placement.close_first) out += '!';
    out += kLetters[static_cast<int>(placement.step)];
    if (held && (placement.close_first || placement.step == Step::close)) {
      *held += sequence.deferred().size();
      sequence.deferred().clear();
    }
  }
  if (sequence.finish()) out += '!';
  if (held) *held += sequence.deferred().size();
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
      {"a vertex with no polyline", "VL", false, "rw", 1},
      {"an attribute with no insert", "AL", false, "rw", 1},
      {"a sequence end with nothing open", "SL", false, "dw", 1},
      {"a polyline ended by the next line", "PVLL", false, "oc!ww", 1},
      {"a polyline ended by the next polyline", "PVPVS", false, "oc!ocx", 1},
      {"an attribute in a polyline ends it", "PVAS", false, "oc!rd", 3},
      {"a polyline open at the walk's end", "PVV", false, "occ!", 1},
      {"a deleted vertex of a polyline", "PV-VVS", false, "ocscx", 0},
      {"a deleted polyline takes its sequence", "-PVVSL", false, "ssssw", 0},
      {"a deleted insert takes its attributes", "-IASL", false, "sssw", 0},
      {"a deleted sequence end with nothing open", "-SL", false, "sw", 0},
      {"one-byte records", "OLO", false, "sws", 0},
      {"block begin and end frame a block walk", "BLE", true, "fwf", 0},
      {"block begin and end in the entity section", "BLE", false, "rwr", 2},
      {"an insert without attributes opens nothing", "iVS", false, "wrd", 2},
      // Erased records change no structure.
      {"an erased line among the vertices", "PV-LVS", false, "ocscx", 0},
      {"an erased sequence end among the attributes", "IA-SAS", false, "ocscx", 0},
      {"an erased insert among the vertices", "PV-IVS", false, "ocscx", 0},
      {"an erased polyline's vertices end at a live line", "-PV-SL", false, "sssw", 0},
      // Attribute definitions inside a sequence wait for its end.
      {"an attribute definition among the attributes", "IADAS", false, "ochcx", 0},
      {"an attribute definition among the vertices", "PVDVS", false, "ochcx", 0},
      {"an attribute definition in an unended insert", "IADL", false, "och!w", 1},
      {"an attribute definition on its own", "DL", false, "ww", 0},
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
  EXPECT_EQ(sequence.out_of_place(), 1u);
  EXPECT_EQ(sequence.out_of_place_kind(), "VERTEX that stands outside a polyline");
  ASSERT_EQ(notes.kept().size(), 1u);
  EXPECT_EQ(notes.kept()[0].offset, 24);
  EXPECT_EQ(notes.kept()[0].message,
            "VERTEX at 0x18 stands outside a polyline: written as a record of its own (JSON), left out of DXF");
}

// What a sequence held comes back when it closes, however it closes.
TEST(EntitySequence, HandsBackWhatItHeldWhenItCloses) {
  struct Case {
    const char* walk;
    std::size_t held;
  } cases[] = {{"IADDAS", 2}, {"IADL", 1}, {"IAD", 1}, {"PDVSDL", 1}};
  for (const Case& c : cases) {
    ExportNotes notes;
    std::size_t held = 0;
    steps(c.walk, false, notes, &held);
    EXPECT_EQ(held, c.held) << c.walk;
  }
}

}  // namespace
}  // namespace karvel::exporter

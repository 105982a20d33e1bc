// The check values of AC1009 drawings: every real one carries them and
// they all match; the builder writes them on request; each kind of damage
// is met where it lies.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "format/check_values.h"
#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel {
using namespace detail;
namespace {

using testing::Bytes;
using testing::DrawingBuilder;

// Every entity record of the entity walk and of every block's walk whose
// CRC does not match, by offset.
std::vector<std::int64_t> record_mismatches(const Drawing& d) {
  std::vector<std::int64_t> bad;
  RecordCheckValues records = d.record_check_values();
  Error error;
  // Looks at the entity walk first and then at the blocks, so the offsets need not be in file
  // order. One RecordCheckValues serves both walks.
  for (const Entity& e : d.entities(error))
    if (!records.check(common(e)).matched) bad.push_back(common(e).offset);
  for (const Block& b : d.blocks())
    for (const Entity& e : d.block_entities(b, error))
      if (!records.check(common(e)).matched) bad.push_back(common(e).offset);
  return bad;
}

TEST(CheckValues, TheCrcIsThatOfTheBuilderByteByByte) {
  Bytes bytes;
  // 37 is odd, so i * 37 + 11 modulo 256 takes 256 different values before it repeats: 11, 48, 85
  // and on.
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 37 + 11));
  // Lengths on both sides of 8 and 16, with an empty and a one-byte run.
  for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 16u, 17u, 299u})
    EXPECT_EQ(check_values::crc16(bytes.data(), n), testing::header_checksum(bytes, n)) << n;
}

TEST(CheckValues, EveryRealAc1009DrawingCarriesThemAndAllMatch) {
  KARVEL_REQUIRE_CORPUS();
  for (const std::string& file : testing::corpus_files()) {
    auto d = Drawing::open(testing::corpus_dir() + "/" + file);
    ASSERT_TRUE(d) << file;
    const CheckValueReport report = d->check_values();
    const bool ac1009 = d->header().version == Version::ac1009;
    EXPECT_EQ(report.carried, ac1009) << file;
    EXPECT_EQ(report.mismatch_count, 0u) << file << ": " << (report.mismatches.empty() ? "" : report.mismatches[0].message);
    // The header, 28 sentinels and the trailer's 48 fields at least.
    if (ac1009) {
      // No mismatches would also hold if nothing had been compared; the count shows that
      // comparisons were made. 1 + 28 + 48 makes 77, above the bound before a single table record.
      EXPECT_GT(report.matched, 70u) << file;
    }
    EXPECT_EQ(d->record_check_values().carried(), ac1009) << file;
    EXPECT_TRUE(record_mismatches(*d).empty()) << file;
  }
}

// A drawing of every part: entities, a table of each kind, a block, and a
// detour through the extra section.
DrawingBuilder full_drawing(bool with_check_values) {
  DrawingBuilder b(4);
  b.write_check_values(with_check_values);
  b.add_record(testing::kLayerTable, testing::layer_record(4, "0", 7, 0));
  b.add_record(testing::kLinetypeTable, testing::linetype_record(4, "CONTINUOUS", "Solid line"));
  b.add_record(testing::kStyleTable, testing::style_record(4, "STANDARD", "txt"));
  b.add_record(testing::kBlockTable, testing::block_record(4, "B", 0));
  b.add_block_entity(testing::block_begin_record(4, {0, 0}));
  b.add_block_entity(testing::line_record(4, {0, 0, 0}, {1, 1, 0}));
  b.add_block_entity(testing::block_end_record(4));
  b.add_entity(testing::line_record(4, {0, 0, 0}, {1, 2, 3}));
  b.add_entity(testing::block_reference_record(4, 0, {5, 5}));
  b.add_entity(testing::jump_to_extra(0));
  b.add_extra_entity(testing::circle_record(4, {1, 1, 0}, 2));
  // Taken after the jump out of the main section is in place, so it is where the next main record
  // will lie. The jump back leads there, to the text added last; moving this line up would send it
  // elsewhere.
  const std::int32_t back = b.main_position();
  b.add_extra_entity(testing::jump_to(back));
  b.add_entity(testing::text_record(4, {0, 0}, 1, "T"));
  return b;
}

TEST(CheckValues, TheBuilderWritesThemOnRequest) {
  for (bool with : {false, true}) {
    const Bytes file = full_drawing(with).build();
    auto d = Drawing::open(file);
    ASSERT_TRUE(d);
    const CheckValueReport report = d->check_values();
    EXPECT_EQ(report.carried, with);
    EXPECT_EQ(report.mismatch_count, 0u) << (report.mismatches.empty() ? "" : report.mismatches[0].message);
    // Without check values check() gives its default RecordCheck, which has to count as matched,
    // or the records would be listed here.
    EXPECT_TRUE(record_mismatches(*d).empty());
    Error error;
    std::size_t n = 0;
    // The line, block reference, circle and text: the two jumps and the block's own records must
    // not be counted, and one-byte records are left out.
    for (const Entity& e : d->entities(error)) n += common(e).size > 1;
    EXPECT_FALSE(error) << error.message;
    EXPECT_EQ(n, 4u);
  }
}

TEST(CheckValues, EachChangeIsMetWhereItLies) {
  const DrawingBuilder builder = full_drawing(true);
  const Bytes sound = builder.build();
  const std::int64_t size = static_cast<std::int64_t>(sound.size());
  const std::int64_t layer = builder.table_position(testing::kLayerTable);
  // Where the sentinel before the trailer starts; the trailer's own bytes begin 16 further on.
  const std::int64_t trailer = size - check_values::kTrailerBlock;
  struct Case {
    const char* what;
    std::int64_t at;  // the byte changed
    CheckValueKind kind;
    Section section;
    std::int64_t offset;  // of the first mismatch
  };
  // Offsets are those of the first mismatch, not of the changed byte. A change at layer + 3 is met
  // at the record's start, layer; one in the trailer's section values breaks the trailer's CRC,
  // which is compared before those values, so the CRC's place at 136 comes first.
  const Case cases[] = {
      {"a header variable", 0x100, CheckValueKind::header_crc, Section::header, 0x6BD},
      {"the header's CRC", 0x6BE, CheckValueKind::header_crc, Section::header, 0x6BD},
      {"the sentinel behind the header", 0x6C0, CheckValueKind::sentinel, Section::entities, 0x6BF},
      {"a layer record", layer + 3, CheckValueKind::record_crc, Section::layer_table, layer},
      {"the sentinel before the layer table", layer - 1, CheckValueKind::sentinel, Section::layer_table, layer - 16},
      {"the trailer's sections", trailer + 16 + 8, CheckValueKind::trailer, Section::trailer, trailer + 16 + 136},
      {"the trailer's last sentinel", size - 1, CheckValueKind::sentinel, Section::trailer, size - 16},
  };
  for (const Case& c : cases) {
    Bytes file = sound;
    // Flips one bit, so the byte differs whatever it held.
    file[static_cast<std::size_t>(c.at)] ^= 0x10;
    auto d = Drawing::open(file);
    ASSERT_TRUE(d) << c.what;
    const CheckValueReport report = d->check_values();
    // Holds even for the two cases that damage a sentinel carries_check_values looks at, since one
    // sign is enough.
    ASSERT_TRUE(report.carried) << c.what;
    ASSERT_FALSE(report.mismatches.empty()) << c.what;
    const CheckValue& v = report.mismatches[0];
    EXPECT_EQ(v.kind, c.kind) << c.what << ": " << v.message;
    EXPECT_EQ(v.section, c.section) << c.what << ": " << v.message;
    EXPECT_EQ(v.offset, c.offset) << c.what << ": " << v.message;
  }
}

TEST(CheckValues, ADirectoryFieldThatTheTrailerContradictsIsMetAtTheField) {
  Bytes file = full_drawing(true).build();
  // The header's CRC fails as well, so the loop looks through the list. The trailer is untouched
  // and its CRC holds, which is why the mismatch lies at the header's field 0x18.
  file[0x18] ^= 0x01;  // the entity section's end
  auto d = Drawing::open(file);
  ASSERT_TRUE(d);
  bool at_field = false;
  for (const CheckValue& v : d->check_values().mismatches)
    at_field = at_field || (v.kind == CheckValueKind::trailer && v.offset == 0x18 && v.section == Section::header);
  EXPECT_TRUE(at_field);
}

TEST(CheckValues, AChangedEntityRecordIsMetAtTheRecord) {
  DrawingBuilder b(4);
  b.write_check_values();
  b.add_entity(testing::line_record(4, {0, 0, 0}, {1, 2, 3}));
  // Asked for before the circle is added, so it is the circle's own offset.
  const std::int64_t second = b.main_position();
  b.add_entity(testing::circle_record(4, {0, 0, 0}, 2));
  Bytes file = b.build();
  file[static_cast<std::size_t>(second + 12)] ^= 0x40;
  auto d = Drawing::open(file);
  ASSERT_TRUE(d);
  EXPECT_EQ(record_mismatches(*d), std::vector<std::int64_t>{second});
}

TEST(CheckValues, TruncationsAreMet) {
  const Bytes sound = full_drawing(true).build();
  // The first cut leaves the header whole and one byte of the sentinel behind it. Both sentinels
  // that mark check values are then broken, and the header's entity start alone keeps carried
  // true.
  for (std::size_t cut = 0x6C0; cut < sound.size(); cut += 7) {
    Bytes file(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(cut));
    auto d = Drawing::open(file);
    ASSERT_TRUE(d) << cut;
    const CheckValueReport report = d->check_values();
    EXPECT_TRUE(report.carried) << cut;
    EXPECT_GT(report.mismatch_count, 0u) << cut;
  }
}

}  // namespace
}  // namespace karvel

// Damaged drawings made with the builder, with and without check values:
// the status, code, section and offset of the finding each change makes,
// and the changes that only check values can see.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include <karvel/drawing.h>

#include "check/check_drawing.h"
#include "format/check_values.h"
#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"

namespace karvel::check {
namespace {

using testing::Bytes;
using testing::DrawingBuilder;
using testing::EntityBytes;

// The builder and the record helpers take the version as this number, and one drawing passes the
// same number to all of them. The one exception below is built wholly with 3, an earlier version.
constexpr std::int16_t kAC1009 = 4;

// The base drawing that the cases alter, not yet built, so that a case can still add records or
// bend the directory before build() and change bytes after it.
struct Built {
  DrawingBuilder builder{kAC1009};
  // An offset in the finished file, not in the section: cases use it directly as an index into the
  // built bytes.
  std::int32_t second_line = 0;  // where the second line of the entity section starts
};

// Layers "0" and "WALLS" both name linetype 0, the CONTINUOUS record, so the base has no dangling
// index. The switch for check values is set before second_line is read, because with check values
// a 16-byte sentinel lies between the header and the entity section and moves the records back.
Built drawing(bool check_values) {
  Built b;
  DrawingBuilder& d = b.builder;
  d.write_check_values(check_values);
  d.add_record(testing::kLayerTable, testing::layer_record(kAC1009, "0", 7, 0));
  d.add_record(testing::kLayerTable, testing::layer_record(kAC1009, "WALLS", 3, 0));
  d.add_record(testing::kLinetypeTable, testing::linetype_record(kAC1009, "CONTINUOUS", "Solid line"));
  d.add_entity(testing::line_record(kAC1009, {0, 0, 0}, {1, 1, 0}));
  b.second_line = d.main_position();
  d.add_entity(testing::line_record(kAC1009, {2, 2, 0}, {3, 3, 0}));
  return b;
}

// What a case hands to the test: the damaged file and the place where the checker must report it,
// which need not be the place of the changed byte.
struct Change {
  Bytes bytes;
  std::int64_t offset;  // of the finding that names the change
};

// make gets a fresh base drawing. A change made through the builder comes out in a file built
// around it; a change made to the bytes after build() leaves the stored check values as they were,
// which the cases with check values depend on.
struct Case {
  const char* change;
  bool check_values;
  std::function<Change(Built&)> make;
  Status status;
  Code code;
  Section section;
};

// Overwrites the four bytes of a directory field in place; the file keeps its length.
void put_long(Bytes& b, std::size_t at, std::int32_t v) { testing::poke(b, at, testing::u32_bytes(static_cast<std::uint32_t>(v))); }

const Case kCases[] = {
    {"a coordinate changed", true,
     [](Built& b) {
       // Flipping the lowest bit of this byte leaves the coordinate a finite number, so no rule
       // about values objects, and the record's check value alone gives it away. The finding lies
       // at the start of the record, not at the byte 12 further on.
       Bytes f = b.builder.build();
       f[static_cast<std::size_t>(b.second_line) + 12] ^= 0x01;
       return Change{f, b.second_line};
     },
     Status::damaged, Code::entity_record_crc, Section::entities},
    {"a header variable set to NaN", true,
     [](Built& b) {
       // The eight bytes are a quiet NaN as a little-endian double. The header's check value
       // speaks for the header as a whole, so the finding is expected at 0x6BD and not at the
       // variable at 0x5E.
       Bytes f = b.builder.build();
       testing::poke(f, 0x5E, Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x7F});
       return Change{f, 0x6BD};
     },
     Status::damaged, Code::header_crc, Section::header},
    {"a layer's colour changed", true,
     [](Built& b) {
       Bytes f = b.builder.build();
       // A layer record takes 41 bytes here and holds its colour at byte 35. layers + 41 is
       // therefore the second record, WALLS, whose colour goes from 3 to 5, itself a sound colour.
       const std::int32_t layers = b.builder.table_position(testing::kLayerTable);
       f[static_cast<std::size_t>(layers + 41 + 35)] = 5;
       return Change{f, layers + 41};
     },
     Status::damaged, Code::table_record_crc, Section::layer_table},
    {"a sentinel changed", true,
     [](Built& b) {
       Bytes f = b.builder.build();
       // table_position gives the first record, and the 16-byte sentinel ends right before it. The
       // changed byte at layers - 3 is the sentinel's fourteenth, while the finding names the
       // sentinel's start at layers - 16.
       const std::int32_t layers = b.builder.table_position(testing::kLayerTable);
       f[static_cast<std::size_t>(layers - 3)] ^= 0xFF;
       return Change{f, layers - 16};
     },
     Status::damaged, Code::sentinel, Section::layer_table},
    {"the entity section's end in the directory changed", true,
     [](Built& b) {
       Bytes f = b.builder.build();
       // 0x18 holds the end of the entity section. The new end falls exactly between the two
       // lines, so no record is cut in half; the finding must come from the trailer check and
       // point at the directory field.
       put_long(f, 0x18, b.second_line);
       return Change{f, 0x18};
     },
     Status::damaged, Code::trailer, Section::header},
    {"the file cut inside the trailer", true,
     [](Built& b) {
       Bytes f = b.builder.build();
       // The file ends with the 138-byte trailer and its closing sentinel of 16 bytes, so 20 bytes
       // take that sentinel and the last 4 of the trailer. The finding lies at the new end of the
       // file.
       f.resize(f.size() - 20);
       return Change{f, static_cast<std::int64_t>(f.size())};
     },
     Status::damaged, Code::file_ends_early, Section::file},
    {"a layer count set to 1", false,
     [](Built& b) {
       // Two layers are stored but one is counted, which leaves a gap of 41 bytes, exactly one
       // record. check_layout takes a gap of whole records as a wrong count and so names the
       // count, 2 bytes into the descriptor, and not the start of the next run.
       b.builder.set_record_count(testing::kLayerTable, 1);
       const Bytes f = b.builder.build();
       return Change{f, 0x36 + 2};
     },
     Status::damaged, Code::bytes_between_runs, Section::header},
    {"a table count set from 0 to 1", false,
     [](Built& b) {
       // The view table is empty, so the run behind it starts at the same offset. With a count of
       // 1 the table reaches over that start, and check_layout blames the count that grew rather
       // than the run that did not move.
       b.builder.set_record_count(testing::kViewTable, 1);
       const Bytes f = b.builder.build();
       return Change{f, 0x54 + 2};
     },
     Status::damaged, Code::start_inside_run, Section::header},
    {"an empty table's start moved into the header", false,
     [](Built& b) {
       // An empty table holds no bytes that could overlap anything, yet its start must still lie
       // behind the header. The start field is 6 bytes into the descriptor.
       b.builder.set_table_start(testing::kViewTable, 0x200);
       return Change{b.builder.build(), 0x54 + 6};
     },
     Status::damaged, Code::start_inside_header, Section::header},
    {"the entity section moved behind the header", false,
     [](Built& b) {
       // The start in the directory is compared with the end of the header itself, so a shift of 8
       // bytes is reported at 0x14 whatever the records there look like.
       b.builder.adjust_directory = [](detail::SectionDirectory& s) { s.entity_start += 8; };
       return Change{b.builder.build(), 0x14};
     },
     Status::damaged, Code::entity_section_start, Section::header},
    {"bytes added behind the last section", false,
     [](Built& b) {
       // Without check values the last run ends the file, so the old size is where the surplus
       // begins. It is taken before the resize.
       Bytes f = b.builder.build();
       const auto end = static_cast<std::int64_t>(f.size());
       f.resize(f.size() + 40, 0);
       return Change{f, end};
     },
     Status::damaged, Code::bytes_past_last_run, Section::file},
    {"an empty extra section cut off", false,
     [](Built& b) {
       // An empty section still has a place. Moved 30 bytes on, its start and end lie 30 bytes
       // behind the end of the file. The same shift opens a gap before it, a second finding that
       // the test allows.
       b.builder.adjust_directory = [](detail::SectionDirectory& s) { s.extra_start += 30; };
       Bytes f = b.builder.build();
       return Change{f, static_cast<std::int64_t>(f.size())};
     },
     Status::damaged, Code::file_ends_early, Section::file},
    {"a one-byte record", false,
     [](Built& b) {
       // main_position is read before the record is added, when it is still the offset the record
       // will get.
       const std::int32_t at = b.builder.main_position();
       b.builder.add_entity(testing::one_byte_record(5));
       return Change{b.builder.build(), at};
     },
     Status::damaged, Code::record_type_not_written, Section::entities},
    {"a record of a type the version does not define", false,
     [](Built&) {
       // The viewport entity exists from AC1009 on.
       DrawingBuilder older(3);
       // The base drawing is of the wrong version for this case, so it is left unused and an older
       // one gets its own layer and the linetype that layer names.
       older.add_record(testing::kLayerTable, testing::layer_record(3, "0", 7, 0));
       older.add_record(testing::kLinetypeTable, testing::linetype_record(3, "CONTINUOUS", "Solid line"));
       const std::int32_t viewport = older.main_position();
       older.add_entity(EntityBytes(3, 24).xyz(0, 0, 0).f64(1).f64(1).u16(1));
       return Change{older.build(), viewport};
     },
     Status::damaged, Code::record_type_not_written, Section::entities},
    {"a record longer than its fields", false,
     [](Built& b) {
       const std::int32_t at = b.builder.main_position();
       // Type 1 is complete after its two points; the extra four bytes are inside the record's
       // length but belong to no field.
       b.builder.add_entity(EntityBytes(kAC1009, 1).xyz(0, 0, 0).xyz(1, 1, 1).u32(0));
       return Change{b.builder.build(), at};
     },
     Status::damaged, Code::fields_do_not_fill_record, Section::entities},
    {"an entity's coordinate set to an infinity", false,
     [](Built& b) {
       const std::int32_t at = b.builder.main_position();
       // 1e308 * 10 exceeds the largest double, about 1.8e308, and becomes infinity.
       b.builder.add_entity(testing::line_record(kAC1009, {0, 0, 0}, {1e308 * 10, 1, 0}));
       return Change{b.builder.build(), at};
     },
     Status::damaged, Code::number_not_finite, Section::entities},
    {"a header variable set to NaN without check values", false,
     [](Built& b) {
       // The same bytes as in the case with check values. Here the value itself is what gets
       // noticed, and the finding carries no file offset, which is written as -1.
       Bytes f = b.builder.build();
       testing::poke(f, 0x5E, Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x7F});
       return Change{f, -1};
     },
     Status::damaged, Code::number_not_finite, Section::header},
    {"a layer without a name", false,
     [](Built& b) {
       // The new layer is the third, so it starts 2 * 41 = 82 bytes into the table. Braces
       // evaluate from left to right, so build() has run before table_position is asked.
       b.builder.add_record(testing::kLayerTable, testing::layer_record(kAC1009, "", 1, 0));
       return Change{b.builder.build(), b.builder.table_position(testing::kLayerTable) + 2 * 41};
     },
     Status::damaged, Code::empty_name, Section::layer_table},
    {"a layer's linetype out of range", false,
     [](Built& b) {
       // The last argument is the linetype's index: 4, where the table holds just index 0.
       b.builder.add_record(testing::kLayerTable, testing::layer_record(kAC1009, "DOORS", 1, 4));
       return Change{b.builder.build(), b.builder.table_position(testing::kLayerTable) + 2 * 41};
     },
     Status::damaged, Code::layer_linetype_out_of_range, Section::layer_table},
    {"a block that inserts itself", true,
     [](Built& b) {
       // SELF is entry 0 of the block table and its definition inserts entry 0. block_position
       // counts from the start of the block section, so the built file is opened to learn
       // block_start and turn the insert's position into a file offset.
       DrawingBuilder& d = b.builder;
       d.add_record(testing::kBlockTable, testing::block_record(kAC1009, "SELF", d.block_position()));
       d.add_block_entity(testing::block_begin_record(kAC1009, {0, 0}));
       const std::uint32_t insert = d.block_position();
       d.add_block_entity(testing::block_reference_record(kAC1009, 0, {1, 1}));
       d.add_block_entity(testing::block_end_record(kAC1009));
       const Bytes f = d.build();
       auto opened = Drawing::open(std::span<const std::uint8_t>(f.data(), f.size()));
       return Change{f, opened->header().sections.block_start + insert};
     },
     Status::damaged, Code::blocks_insert_in_cycle, Section::blocks},
    {"two blocks that insert each other", false,
     [](Built& b) {
       // A is entry 0 and inserts entry 1, which does not exist yet when the insert is written; B
       // is entry 1 and inserts entry 0. Going from A to B, the insert inside B is the one that
       // closes the cycle, and the finding must name that one.
       DrawingBuilder& d = b.builder;
       d.add_record(testing::kBlockTable, testing::block_record(kAC1009, "A", d.block_position()));
       d.add_block_entity(testing::block_begin_record(kAC1009, {0, 0}));
       d.add_block_entity(testing::block_reference_record(kAC1009, 1, {1, 1}));
       d.add_block_entity(testing::block_end_record(kAC1009));
       d.add_record(testing::kBlockTable, testing::block_record(kAC1009, "B", d.block_position()));
       d.add_block_entity(testing::block_begin_record(kAC1009, {0, 0}));
       const std::uint32_t insert = d.block_position();
       d.add_block_entity(testing::block_reference_record(kAC1009, 0, {1, 1}));
       d.add_block_entity(testing::block_end_record(kAC1009));
       const Bytes f = d.build();
       auto opened = Drawing::open(std::span<const std::uint8_t>(f.data(), f.size()));
       return Change{f, opened->header().sections.block_start + insert};
     },
     Status::damaged, Code::blocks_insert_in_cycle, Section::blocks},
    {"two block entries that name one definition", false,
     [](Built& b) {
       // The first entry to name a definition is sound, so the second is at fault: it starts one
       // block record, 45 bytes, into the table.
       DrawingBuilder& d = b.builder;
       const std::uint32_t definition = d.block_position();
       d.add_block_entity(testing::block_begin_record(kAC1009, {0, 0}));
       d.add_block_entity(testing::block_end_record(kAC1009));
       d.add_record(testing::kBlockTable, testing::block_record(kAC1009, "A", definition));
       d.add_record(testing::kBlockTable, testing::block_record(kAC1009, "B", definition));
       return Change{d.build(), d.table_position(testing::kBlockTable) + 45};
     },
     Status::damaged, Code::definition_named_twice, Section::block_table},
    {"an empty table's start before the file", false,
     [](Built& b) {
       // A negative start falls under the same code as a start inside the header. check_layout
       // then leaves the run out of its comparison of neighbours, so it causes no false gap there.
       b.builder.set_table_start(testing::kUcsTable, -40);
       return Change{b.builder.build(), 0x3EF + 6};
     },
     Status::damaged, Code::start_inside_header, Section::header},
    {"records of 0 bytes in table 9", false,
     [](Built& b) {
       // Three records of 0 bytes make a run of length 0, which no check for gaps or overlaps can
       // see. The finding names the descriptor itself, 0x522, and not the count 2 bytes into it.
       b.builder.set_record_count(testing::kTable9, 3);
       return Change{b.builder.build(), 0x522};
     },
     Status::damaged, Code::table_records_empty, Section::header},
};

// Shown when an expectation fails, so that the log tells what was found instead.
std::string listing(const CheckResult& r) {
  std::string s = std::string(status_name(r.status)) + "\n";
  for (const Finding& f : r.findings.kept())
    s += "  " + code_text(f.code) + " " + section_name(f.section) + " at " + hex(f.offset) + ": " + f.message + "\n";
  return s;
}

CheckResult check(const Bytes& bytes) {
  return check_drawing(std::span<const std::uint8_t>(bytes.data(), bytes.size()), "D.DWG");
}

// A change may cause further findings, so the test asks for one that matches in code, section and
// offset together and does not count the rest. The drawing is built anew for each case because
// make alters it.
TEST(LayoutAndCheckValues, EachChangeIsFoundWhereItLies) {
  for (const Case& c : kCases) {
    Built b = drawing(c.check_values);
    const Change change = c.make(b);
    const CheckResult r = check(change.bytes);
    EXPECT_EQ(r.status, c.status) << c.change << "\n" << listing(r);
    bool found = false;
    for (const Finding& f : r.findings.kept())
      found = found || (f.code == c.code && f.section == c.section && f.offset == change.offset);
    EXPECT_TRUE(found) << c.change << ": no " << code_text(c.code) << " in the " << section_name(c.section) << " at "
                       << hex(change.offset) << "\n" << listing(r);
  }
}

// The ground for the cases above: were the base not valid, their findings could come from the
// builder and not from the change.
TEST(LayoutAndCheckValues, BothKindsOfDrawingAreValidAsBuilt) {
  for (bool with : {false, true}) {
    const CheckResult r = check(drawing(with).builder.build());
    EXPECT_EQ(r.status, Status::valid) << with << "\n" << listing(r);
  }
}

// What no structural rule can see: without check values a changed
// coordinate is a sound drawing still; with them it is damaged.
TEST(LayoutAndCheckValues, OnlyCheckValuesSeeAChangedCoordinate) {
  for (bool with : {false, true}) {
    Built b = drawing(with);
    Bytes f = b.builder.build();
    f[static_cast<std::size_t>(b.second_line) + 12] ^= 0x01;
    EXPECT_EQ(check(f).status, with ? Status::damaged : Status::valid) << with;
  }
}

// Each round starts from a fresh copy, so exactly one bit differs, and the cuts run from an empty
// file to one byte short. Any status but valid will do, since damage near the start may keep the
// file from being read at all. ASSERT ends the test at the first miss instead of printing
// thousands.
TEST(LayoutAndCheckValues, EveryByteChangedOrCutInADrawingWithCheckValuesIsFound) {
  const Bytes sound = drawing(true).builder.build();
  for (std::size_t at = 0; at < sound.size(); ++at) {
    Bytes f = sound;
    f[at] ^= 0x04;
    ASSERT_NE(check(f).status, Status::valid) << "byte " << at << " changed";
    const Bytes cut(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(at));
    ASSERT_NE(check(cut).status, Status::valid) << "cut at " << at;
  }
}

}  // namespace
}  // namespace karvel::check

namespace karvel::check {
namespace {

// The extra section walked from a block's definition alone is walked: no
// finding says otherwise.
TEST(LayoutAndCheckValues, ExtraRecordsReachedFromABlockAreWalked) {
  // The block section holds just the block's begin and a jump; the line and the block's end lie in
  // the extra section. Nothing in the entity section leads there, so a checker that followed jumps
  // from the entities alone would take these records for unreached.
  for (bool with : {false, true}) {
    Built b = drawing(with);
    DrawingBuilder& d = b.builder;
    const std::uint32_t definition = d.block_position();
    d.add_block_entity(testing::block_begin_record(kAC1009, {0, 0}));
    d.add_block_entity(testing::jump_to_extra(d.extra_position()));
    d.add_extra_entity(testing::line_record(kAC1009, {0, 0, 0}, {1, 1, 0}));
    d.add_extra_entity(testing::block_end_record(kAC1009));
    d.add_record(testing::kBlockTable, testing::block_record(kAC1009, "B", definition));
    const CheckResult r = check(d.build());
    EXPECT_EQ(r.status, Status::valid) << with << "\n" << listing(r);
  }
}

}  // namespace
}  // namespace karvel::check

namespace karvel::check {
namespace {

// A detour whose run in the extra section is a jump back alone, and two
// jumps in a row: sound walks, as the library walks them.
TEST(LayoutAndCheckValues, DetoursOfJumpsAloneAreSound) {
  for (bool with : {false, true}) {
    {
      // back is read after the jump is added, so it is the offset the line gets next, and the walk
      // resumes right behind the jump it left by.
      Built b = drawing(with);
      DrawingBuilder& d = b.builder;
      d.add_entity(testing::jump_to_extra(d.extra_position()));
      const std::int32_t back = d.main_position();
      d.add_extra_entity(testing::jump_to(back));
      d.add_entity(testing::line_record(kAC1009, {5, 5, 0}, {6, 6, 0}));
      const CheckResult r = check(d.build());
      EXPECT_EQ(r.status, Status::valid) << "a jump back alone, " << with << "\n" << listing(r);
    }
    {
      // A jump record takes 8 bytes. The first jump leads to first + 8, the second jump, and that
      // one to first + 16, the line, so each leads to the record right behind it.
      Built b = drawing(with);
      DrawingBuilder& d = b.builder;
      const std::int32_t first = d.main_position();
      d.add_entity(testing::jump_to(first + 8));
      d.add_entity(testing::jump_to(first + 16));
      d.add_entity(testing::line_record(kAC1009, {5, 5, 0}, {6, 6, 0}));
      const CheckResult r = check(d.build());
      EXPECT_EQ(r.status, Status::valid) << "two jumps in a row, " << with << "\n" << listing(r);
    }
  }
}

}  // namespace
}  // namespace karvel::check

namespace karvel::check {
namespace {

// Chains of jumps the library walks without an error are sound to
// karvel-check too: it and the library agree on what the drawing holds.
TEST(LayoutAndCheckValues, ChainsOfJumpsTheLibraryWalksAreSound) {
  // add must leave the walk at the builder's main_position when it returns, because the test puts
  // a closing line there.
  struct Chain {
    const char* what;
    std::function<void(DrawingBuilder&)> add;
  };
  // A position passed to a jump is read before that jump is added. extra_position() + 8 thus means
  // the record right behind the jump itself, and main_position() in a jump back means whatever the
  // entity section gets next.
  const Chain chains[] = {
      {"into the extra section, a jump on in it, a record, back",
       [](DrawingBuilder& d) {
         d.add_entity(testing::jump_to_extra(d.extra_position()));
         d.add_extra_entity(testing::jump_to_extra(d.extra_position() + 8));
         d.add_extra_entity(testing::line_record(kAC1009, {0, 0, 0}, {1, 1, 0}));
         d.add_extra_entity(testing::jump_to(d.main_position()));
       }},
      {"into the extra section and straight back twice",
       [](DrawingBuilder& d) {
         d.add_entity(testing::jump_to_extra(d.extra_position()));
         d.add_extra_entity(testing::jump_to(d.main_position()));
         d.add_entity(testing::jump_to_extra(d.extra_position()));
         d.add_extra_entity(testing::jump_to(d.main_position()));
       }},
      {"a record in the extra section, then back through a second jump",
       [](DrawingBuilder& d) {
         d.add_entity(testing::jump_to_extra(d.extra_position()));
         d.add_extra_entity(testing::line_record(kAC1009, {0, 0, 0}, {1, 1, 0}));
         d.add_extra_entity(testing::jump_to_extra(d.extra_position() + 8));
         d.add_extra_entity(testing::jump_to(d.main_position()));
       }},
  };
  // The library goes first: if it reported an error, the chain would not be sound and the
  // comparison would mean nothing. The empty loop is there to drive the walk to its end, as error
  // can be judged only after it. The checker then gets the same bytes.
  for (const Chain& chain : chains) {
    for (bool with : {false, true}) {
      Built b = drawing(with);
      chain.add(b.builder);
      b.builder.add_entity(testing::line_record(kAC1009, {5, 5, 0}, {6, 6, 0}));
      const Bytes bytes = b.builder.build();
      auto d = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
      ASSERT_TRUE(d);
      Error error;
      for (EntityRef e : d->entities(error)) (void)e;
      ASSERT_FALSE(error) << chain.what << ": " << error.message;
      const CheckResult r = check(bytes);
      EXPECT_EQ(r.status, Status::valid) << chain.what << ", " << with << "\n" << listing(r);
    }
  }
}

}  // namespace
}  // namespace karvel::check

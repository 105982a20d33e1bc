// Damaged drawings, each made from a sample or the builder with one known
// fault: the status karvel-check gives it, and the section and offset of
// the finding that names the fault.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include <karvel/drawing.h>

#include "check/check_drawing.h"
#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/samples.h"
#include "testing/table_bytes.h"

namespace karvel::check {
namespace {

using testing::Bytes;
using testing::DrawingBuilder;
using testing::EntityBytes;

// Version numbers as the record builders take them; the layout of a built record depends on which
// one is passed.
constexpr std::int16_t kAC1006 = 3, kAC1009 = 4;

// Returns the builder by value, so a case may change record counts or the directory without
// touching the sample itself. An unknown name records a test failure and yields an empty AC1009
// builder, which lets the calling case run on.
DrawingBuilder sample(const char* file_name) {
  for (testing::Sample& s : testing::samples())
    if (s.file_name == file_name) return s.drawing;
  ADD_FAILURE() << "no sample " << file_name;
  return DrawingBuilder(kAC1009);
}

// The header of built bytes, for offsets the builder decides.
Header header_of(const Bytes& bytes) {
  // The span only views `bytes`, which must outlive `drawing`; the header is returned by value and
  // so stays valid afterwards. If the open fails, the test is marked failed and a default header
  // comes back.
  auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  EXPECT_TRUE(drawing.has_value());
  return drawing ? drawing->header() : Header{};
}

// Takes its own copy, so callers can still read offsets from the full bytes. `length` must lie
// within them: a larger one would lengthen the drawing instead of cutting it.
Bytes cut(Bytes bytes, std::int64_t length) {
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

// A drawing with a few lines in the main section and two in the extra
// section, reached by a jump and left by a jump back.
struct Jumping {
  DrawingBuilder drawing{kAC1009};
  std::int32_t jump_out = 0;  // the jump into the extra section
  std::uint32_t extra_line = 0;  // offset in the extra section of its first line
};
// Builds the path main line, jump, two extra lines, jump back, main line. Each position is read
// just before the record it names is added, because adding a record moves the position on.
Jumping jumping() {
  Jumping j;
  DrawingBuilder& d = j.drawing;
  d.add_record(testing::kLayerTable, testing::layer_record(kAC1009, "0", 7, 0));
  d.add_entity(testing::line_record(kAC1009, {0, 0, 0}, {1, 0, 0}));
  j.jump_out = d.main_position();
  d.add_entity(testing::jump_to_extra(0));
  // Read after the jump out was added, so the jump back lands on the record behind it. Read any
  // earlier, it would lead to the jump out again and make a loop.
  const std::int32_t back = d.main_position();
  d.add_entity(testing::line_record(kAC1009, {0, 1, 0}, {1, 1, 0}));
  j.extra_line = d.extra_position();
  d.add_extra_entity(testing::line_record(kAC1009, {0, 2, 0}, {1, 2, 0}));
  d.add_extra_entity(testing::line_record(kAC1009, {0, 3, 0}, {1, 3, 0}));
  d.add_extra_entity(testing::jump_to(back));
  return j;
}

// A drawing of the given entities on one layer with one linetype and one
// block, FRAME.
DrawingBuilder with_entities(std::int16_t v, const std::vector<Bytes>& entities) {
  // Every table gets exactly one record, so 0 is the only valid layer, linetype, style or block
  // index. The index cases below rely on this when they use 9, 40 and 3.
  DrawingBuilder d(v);
  d.add_record(testing::kLayerTable, testing::layer_record(v, "0", 7, 0));
  d.add_record(testing::kLinetypeTable, testing::linetype_record(v, "CONTINUOUS", "Solid line"));
  d.add_record(testing::kStyleTable, testing::style_record(v, "STANDARD", "txt"));
  // The definition's place in the block section must be taken before its block begin is added,
  // since the table record for FRAME has to point at that begin.
  const std::uint32_t frame = d.block_position();
  d.add_block_entity(testing::block_begin_record(v, {0, 0}));
  d.add_block_entity(testing::block_end_record(v));
  d.add_record(testing::kBlockTable, testing::block_record(v, "FRAME", frame));
  for (const Bytes& e : entities) d.add_entity(e);
  return d;
}

Bytes line(std::int16_t v) { return testing::line_record(v, {0, 0, 0}, {1, 1, 0}); }

struct Damage {
  Bytes bytes;
  std::int64_t offset = -1;  // of the finding that names the fault
};

// `make` is a function so that a drawing is built when its case runs, inside the test, where a
// failure raised by sample() or header_of() is reported.
struct DamageCase {
  const char* fault;
  std::function<Damage()> make;
  Status status;
  Section section;
  Code code;
};

const DamageCase kCases[] = {
    {"a truncation inside the header",
     [] { return Damage{cut(sample("R11.DWG").build(), 0x300), 0x300}; }, Status::unreadable, Section::header, Code::header_truncated},
    {"a truncation inside the entity section",
     [] {
       const Bytes full = sample("R10.DWG").build();
       // The offset comes from the uncut drawing's header. After the cut it equals the file size,
       // and the walk is expected to name that very byte.
       const std::int64_t at = header_of(full).sections.entity_start + 0x30;
       return Damage{cut(full, at), at};
     },
     Status::damaged, Section::entities, Code::walk_truncated},
    {"a truncation inside the layer table",
     [] {
       const Bytes full = sample("R9.DWG").build();
       const TableDirectoryEntry layers = header_of(full).layer_table;
       // The cut leaves one whole layer record and 5 bytes of the second. check_inside_file
       // divides the bytes left by the record size, gets 1 whole record, and so names record 2 at
       // its start, not the cut.
       const std::int64_t second = layers.start + layers.record_size;
       return Damage{cut(full, second + 5), second};
     },
     Status::damaged, Section::layer_table, Code::table_past_file_end},
    {"a truncation inside a block definition",
     [] {
       const Bytes full = sample("R26.DWG").build();
       // As in the entity section, the finding lies at the cut, but a walk of a block definition
       // is expected to report walk_damaged instead of walk_truncated.
       const std::int64_t at = header_of(full).sections.block_start + 0x30;
       return Damage{cut(full, at), at};
     },
     Status::damaged, Section::blocks, Code::walk_damaged},
    {"a truncation inside the extra entity section",
     [] {
       Jumping j = jumping();
       const Bytes full = j.drawing.build();
       // `extra_line` counts from the start of the extra section, whose place in the file is known
       // only once the drawing is built, so the header is read back. The cut falls 12 bytes into
       // the first extra line.
       const std::int64_t at = header_of(full).sections.extra_start + j.extra_line + 12;
       return Damage{cut(full, at), at};
     },
     Status::damaged, Section::extra_entities, Code::walk_truncated},
    {"a record length past the end of the file",
     [] {
       DrawingBuilder d = with_entities(kAC1009, {line(kAC1009)});
       const std::int32_t at = d.main_position();
       // The stored length claims 65520 bytes whatever the record really holds. The finding is
       // expected at the start of this record, hence the position taken before it.
       d.add_entity(EntityBytes(kAC1009, 1).stored_length(0xFFF0).xyz(0, 0, 0).xyz(1, 1, 1));
       return Damage{d.build(), at};
     },
     Status::damaged, Section::entities, Code::walk_damaged},
    {"a jump that leads to itself",
     [] {
       DrawingBuilder d = with_entities(kAC1009, {line(kAC1009)});
       const std::int32_t at = d.main_position();
       d.add_entity(testing::jump_to(at));
       // The walk names the byte behind the jump it stopped on.
       return Damage{d.build(), at + 8};
     },
     Status::damaged, Section::entities, Code::walk_damaged},
    {"a loop of two jumps through the extra entity section",
     [] {
       DrawingBuilder d = with_entities(kAC1009, {line(kAC1009)});
       // The loop runs from this jump to the extra line, then to the jump at `back`, and from
       // there to this jump again. The finding is expected at the second jump, in the extra
       // section, because that is the one that closes the loop.
       const std::int32_t at = d.main_position();
       d.add_entity(testing::jump_to_extra(0));
       d.add_extra_entity(line(kAC1009));
       const std::uint32_t back = d.extra_position();
       d.add_extra_entity(testing::jump_to(at));
       const Bytes bytes = d.build();
       return Damage{bytes, header_of(bytes).sections.extra_start + back};
     },
     Status::damaged, Section::extra_entities, Code::walk_damaged},
    {"a table count too large",
     [] {
       DrawingBuilder d = sample("R11.DWG");
       // The directory now claims five records more than exist, so the layer table's extent runs
       // into whatever follows it. report_overlap blames the count of the table that starts first,
       // which lies 2 bytes into its descriptor.
       d.set_record_count(testing::kLayerTable, 9);  // 4 records are written
       const Bytes bytes = d.build();
       // The count in the layer table's descriptor is at fault.
       return Damage{bytes, 0x36 + 2};
     },
     Status::damaged, Section::header, Code::runs_overlap},
    {"a layer index out of range",
     [] {
       DrawingBuilder d = with_entities(kAC1006, {line(kAC1006)});
       const std::int32_t at = d.main_position();
       // Only layer 0 exists. IndexChecks reports a bad index at the start of the record that
       // carries it, not at the field, so `at` is the offset to expect.
       d.add_entity(EntityBytes(kAC1006, 1).layer(9).xyz(0, 0, 0).xyz(1, 1, 1));
       return Damage{d.build(), at};
     },
     Status::damaged, Section::entities, Code::index_out_of_range},
    {"a linetype index out of range",
     [] {
       DrawingBuilder d = with_entities(kAC1009, {line(kAC1009)});
       const std::int32_t at = d.main_position();
       d.add_entity(EntityBytes(kAC1009, 1).linetype(40).xyz(0, 0, 0).xyz(1, 1, 1));
       return Damage{d.build(), at};
     },
     Status::damaged, Section::entities, Code::index_out_of_range},
    {"an insert of a block that does not exist",
     [] {
       DrawingBuilder d = with_entities(kAC1009, {line(kAC1009)});
       const std::int32_t at = d.main_position();
       // FRAME is block 0 and the only one, so index 3 names nothing.
       d.add_entity(testing::block_reference_record(kAC1009, 3, {0, 0}));
       return Damage{d.build(), at};
     },
     Status::damaged, Section::entities, Code::index_out_of_range},
    {"a polyline whose vertices end without a sequence end",
     [] {
       DrawingBuilder d = with_entities(kAC1006, {line(kAC1006)});
       const std::int32_t at = d.main_position();
       // Type 19 opens the sequence and the type 20 records are its vertices. The line after them
       // ends it without a SEQEND, yet the finding names the polyline that owns the sequence, so
       // `at` is taken before the polyline and not before the line.
       d.add_entity(EntityBytes(kAC1006, 19));
       d.add_entity(EntityBytes(kAC1006, 20).xy(0, 0));
       d.add_entity(EntityBytes(kAC1006, 20).xy(1, 0));
       d.add_entity(line(kAC1006));
       return Damage{d.build(), at};
     },
     Status::damaged, Section::entities, Code::sequence_not_closed},
    {"an attributed insert at the section's end without its sequence end",
     [] {
       DrawingBuilder d = with_entities(kAC1009, {line(kAC1009)});
       const std::int32_t at = d.main_position();
       // Nothing follows the attribute here, so no later record can reveal the open sequence.
       // SequenceChecks::end finds it when the walk finishes and again names the owner, this
       // insert.
       d.add_entity(EntityBytes(kAC1009, 14).flags(0x80).u16(0).xy(0, 0));
       d.add_entity(EntityBytes(kAC1009, 16).xy(0, 0).f64(0.2).string("VALUE").string("TAG").u8(0));
       return Damage{d.build(), at};
     },
     Status::damaged, Section::entities, Code::sequence_not_closed},
    {"a vertex outside any polyline",
     [] {
       DrawingBuilder d = with_entities(kAC1006, {line(kAC1006)});
       const std::int32_t at = d.main_position();
       // The record before it is a line, so no polyline is open to take the vertex. The finding
       // names the vertex itself, as there is no owner to blame.
       d.add_entity(EntityBytes(kAC1006, 20).xy(0, 0));
       return Damage{d.build(), at};
     },
     Status::damaged, Section::entities, Code::outside_sequence},
    {"an overlapping directory: the block section inside the entity section",
     [] {
       DrawingBuilder d = sample("R11.DWG");
       // The overlap shows only if the entity section is longer than 0x40 bytes and the block
       // section is not empty, because empty runs are left out of the comparison. The entity
       // section starts first, so its end field is named and not the block section's start field.
       d.adjust_directory = [](detail::SectionDirectory& s) { s.block_start = s.entity_start + 0x40; };
       return Damage{d.build(), 0x18};  // the entity section's end runs into it
     },
     Status::damaged, Section::header, Code::runs_overlap},
    {"an entity section that ends before it starts",
     [] {
       DrawingBuilder d = sample("R25.DWG");
       // With a start of 0x200 the end would be 0x1F0. Such an extent counts as empty and takes no
       // part in the overlap check; check_inside_file reports it at the end field, 0x18.
       d.adjust_directory = [](detail::SectionDirectory& s) { s.entity_end = s.entity_start - 0x10; };
       return Damage{d.build(), 0x18};
     },
     Status::damaged, Section::header, Code::section_ends_before_start},
    {"bytes of the entity section that no record frames",
     [] {
       DrawingBuilder d = with_entities(kAC1009, {line(kAC1009)});
       const std::int32_t jump = d.main_position();
       // The target skips the 8 bytes of the jump and the 12 filler bytes. With the jump at 0x100,
       // coverage expects the next record at 0x108 but meets the line at 0x114, so it reports the
       // gap from 0x108.
       d.add_entity(testing::jump_to(jump + 8 + 12));
       d.add_entity(Bytes(12, 0x55));
       d.add_entity(line(kAC1009));
       return Damage{d.build(), jump + 8};
     },
     Status::damaged, Section::entities, Code::bytes_not_walked},
    {"a block definition that does not begin with a block begin",
     [] {
       DrawingBuilder d = with_entities(kAC1009, {line(kAC1009)});
       // Counts from the start of the block section and lies behind FRAME's definition, so the
       // section's start is added below to get a file offset.
       const std::uint32_t definition = d.block_position();
       d.add_block_entity(line(kAC1009));
       d.add_block_entity(testing::block_end_record(kAC1009));
       d.add_record(testing::kBlockTable, testing::block_record(kAC1009, "BROKEN", definition));
       const Bytes bytes = d.build();
       return Damage{bytes, header_of(bytes).sections.block_start + definition};
     },
     Status::damaged, Section::blocks, Code::definition_not_block_begin},
    {"a block definition without its block end",
     [] {
       DrawingBuilder d = with_entities(kAC1009, {line(kAC1009)});
       const std::uint32_t definition = d.block_position();
       const Bytes begin = testing::block_begin_record(kAC1009, {0, 0});
       d.add_block_entity(begin);
       d.add_block_entity(line(kAC1009));
       // The end marker stands where the block end belongs, so the walk of this definition stops
       // without having met one.
       d.add_block_entity(testing::end_marker());
       d.add_record(testing::kBlockTable, testing::block_record(kAC1009, "OPEN", definition));
       const Bytes bytes = d.build();
       // The walk names the byte behind the end marker it stopped on.
       const std::int64_t end_marker = definition + begin.size() + line(kAC1009).size();
       return Damage{bytes, header_of(bytes).sections.block_start + end_marker + 1};
     },
     Status::damaged, Section::blocks, Code::walk_damaged},
};

// Text for failure messages. It holds only the findings that were kept; those merely counted once
// there was no more room are absent.
std::string listing(const CheckResult& r) {
  std::string s = std::string(status_name(r.status)) + "\n";
  for (const Finding& f : r.findings.kept())
    s += "  " + code_text(f.code) + " " + section_name(f.section) + " at " + hex(f.offset) + ": " + f.message + "\n";
  return s;
}

TEST(DamagedDrawings, EachFaultIsFoundWhereItLies) {
  for (const DamageCase& c : kCases) {
    const Damage damage = c.make();
    const CheckResult r = check_drawing(std::span<const std::uint8_t>(damage.bytes.data(), damage.bytes.size()), "D.DWG");
    EXPECT_EQ(r.status, c.status) << c.fault << "\n" << listing(r);
    bool found = false;
    // Section, offset and code must all match in one and the same finding. Further findings are
    // allowed, since one fault can cause several.
    for (const Finding& f : r.findings.kept())
      found = found || (f.section == c.section && f.offset == damage.offset && f.code == c.code);
    EXPECT_TRUE(found) << c.fault << ": no " << code_text(c.code) << " in the " << section_name(c.section) << " at "
                       << hex(damage.offset)
                       << "\n" << listing(r);
  }
}

// An archive must never be told that a cut file is sound: each sample cut
// at every length is damaged or unreadable, and says where.
TEST(DamagedDrawings, NoTruncationOfASampleIsValid) {
  for (const testing::Sample& s : testing::samples()) {
    const Bytes full = s.drawing.build();
    // Starts with the empty file and stops one byte short of the full length, which would be the
    // undamaged sample. Each length is checked as a view of the same bytes, without a copy.
    for (std::size_t length = 0; length < full.size(); ++length) {
      const CheckResult r = check_drawing(std::span<const std::uint8_t>(full.data(), length), s.file_name);
      // ASSERT ends the test at the first length that fails, where EXPECT could print a message
      // for nearly every byte of a sample.
      ASSERT_NE(r.status, Status::valid) << s.file_name << " cut at " << length;
      ASSERT_FALSE(r.findings.kept().empty()) << s.file_name << " cut at " << length;
    }
  }
}

}  // namespace
}  // namespace karvel::check

/*
 * Checks the header read on drawings that are built field by field, written to a temporary
 * directory and opened again. Two builders fill the header with telling values; the tests then
 * expect those values where the version and level hold the field, zero where they do not, and the
 * main stream exactly at the header's end. Further tests cover the AC1006 drawings whose entities
 * start before the point where the header read stops, the clean-up of directory sizes, table
 * counts and the mirror flag, and a reader that is used twice. The last one cuts the file short
 * inside the header.
 */
#include "reader/read_header.h"

#include <gtest/gtest.h>

#include <cstring>

#include "entities/entity_scan.h"
#include "testing/entity_bytes.h"
#include "testing/entity_walk.h"
#include "testing/test_support.h"

namespace karvel::testing {
namespace {

// A header holding a distinct value in the first and last fields of every
// group, so that a field read from the wrong offset shows.
DrawingBuilder marked_drawing(std::int16_t version, std::uint16_t level) {
  DrawingBuilder d(version, level);
  HeaderVariables& h = d.vars;
  h.insbase = {1.5, 2.5, 3.5};
  h.dragmode = 2;
  // The text fills the stored field completely, so the string can end properly only if the reader
  // supplies the terminator itself.
  std::strcpy(h.menu_name, "menu-first-part");  // 15 characters, no NUL
  h.viewdir = {0.25, 0.5, 0.75};
  h.plinewid = 7.25;  // last of group A
  h.dimalt = 1;       // first of group C
  h.dimlfac = 8.5;    // last of group C
  h.splinesegs = 9;   // first of group D
  h.chamferb = 10.5;  // last of group D
  h.mirrtext = 1;     // D2
  h.ucsorg = {11.0, 12.0, 13.0};
  h.ucsicon = 2;  // last of group E
  // A negative value also shows that the sign survives the read.
  h.dimstyle = -1;
  h.pelevation = 14.5;  // last of group F
  // Each table gets a count of its own, so descriptors read in the wrong order would show.
  d.set_record_count(kUcsTable, 3);
  d.set_record_count(kVportTable, 4);
  d.set_record_count(kTable8, 5);
  d.set_record_count(kTable9, 6);
  d.set_record_count(kTable10, 7);
  // Real drawings have entities behind the header; an AC1006 header read
  // runs 12 bytes into them.
  d.add_entity(EntityBytes(version, 1).xyz(1, 2, 3).xyz(4, 5, 6));
  return d;
}

TEST(ReadHeader, VersionAndLevelDecideWhichGroupsAreReadAndWhereTheHeaderEnds) {
  // The flags tell which groups the read must deliver, named after the groups in marked_drawing:
  // d2 is the mirror flag, which needs level 81, and e2 the table 8 group, which needs level 160.
  // The level as read differs from the stored one only for AC1006 below 160.
  struct Case {
    std::int16_t version;
    std::uint16_t stored_level;
    std::uint16_t level;  // as read
    std::int64_t end;
    bool c, d, d2, e, e2, f;
  };
  // The rows sit on both sides of each threshold, and the ends show what a level adds. In version
  // 0, level 105 adds 50 bytes. In version 4, level 81 adds 2 (0x6AF to 0x6B1), level 160 adds 12
  // (to 0x6BD) and level 205 adds 2 more (to 0x6BF).
  const Case cases[] = {
      {0, 104, 104, 0x36F, false, false, false, false, false, false},
      {0, 105, 105, 0x3A1, false, false, false, false, false, false},
      {1, 0, 0, 0x3D5, true, false, false, false, false, false},
      {2, 80, 80, 0x3ED, true, true, false, false, false, false},
      {2, 81, 81, 0x3EF, true, true, true, false, false, false},
      // AC1006 is always read as 160 or above; below 160 (real drawings
      // store 158) the table 8 group is not in the file, and its 12 bytes
      // are read from the first entity.
      {3, 0, 160, 0x51E, true, true, true, true, false, false},
      {3, 158, 160, 0x51E, true, true, true, true, false, false},
      {3, 160, 160, 0x51E, true, true, true, true, true, false},
      {3, 205, 205, 0x51E, true, true, true, true, true, false},
      {4, 80, 80, 0x6AF, true, true, false, true, false, true},
      {4, 81, 81, 0x6B1, true, true, true, true, false, true},
      {4, 159, 159, 0x6B1, true, true, true, true, false, true},
      {4, 160, 160, 0x6BD, true, true, true, true, true, true},
      {4, 204, 204, 0x6BD, true, true, true, true, true, true},
      {4, 205, 205, 0x6BF, true, true, true, true, true, true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "version " << c.version << " level " << c.stored_level);
    OpenDrawing o = open_drawing(dir.write("H.DWG", marked_drawing(c.version, c.stored_level)));
    ASSERT_EQ(o.identified, 1);
    const DrawingSlot& slot = o.reader->slot();
    const HeaderVariables& h = o.reader->header;
    EXPECT_EQ(slot.header_level, c.level);
    // The primitive reads go through current_stream, so it has to point at the main stream once
    // the header is read.
    EXPECT_EQ(slot.current_stream, &slot.main_stream);
    EXPECT_EQ(slot.main_stream.position(), c.end);
    EXPECT_EQ(slot.header_read_end, c.end);

    EXPECT_EQ(h.insbase.z, 3.5);
    EXPECT_EQ(h.dragmode, 2);
    EXPECT_STREQ(h.menu_name, "menu-first-part");
    EXPECT_EQ(h.viewdir.y, 0.5);
    EXPECT_EQ(h.plinewid, 7.25);
    // The builder was given a value for every group, whatever the version. A group that the
    // version or level lacks must still come out as zero.
    EXPECT_EQ(h.dimalt, c.c ? 1 : 0);
    EXPECT_EQ(h.dimlfac, c.c ? 8.5 : 0.0);
    EXPECT_EQ(h.splinesegs, c.d ? 9 : 0);
    EXPECT_EQ(h.chamferb, c.d ? 10.5 : 0.0);
    EXPECT_EQ(h.mirrtext, c.d2 ? 1 : 0);
    EXPECT_EQ(h.ucsorg.x, c.e ? 11.0 : 0.0);
    EXPECT_EQ(h.ucsicon, c.e ? 2 : 0);
    EXPECT_EQ(slot.ucs_table.record_count, c.e ? 3u : 0u);
    EXPECT_EQ(slot.vport_table.record_count, c.e ? 4u : 0u);
    // In AC1006 below level 160 the table 8 descriptor is filled from the first entity's bytes, so
    // its count is no header value and nothing is expected of it here.
    if (c.version != 3 || c.e2) {
      EXPECT_EQ(slot.table_8.record_count, c.e2 ? 5u : 0u);
    }
    EXPECT_EQ(slot.table_9.record_count, c.f ? 6u : 0u);
    EXPECT_EQ(slot.table_10.record_count, c.f ? 7u : 0u);
    EXPECT_EQ(h.dimstyle, c.f ? -1 : 0);
    EXPECT_EQ(h.pelevation, c.f ? 14.5 : 0.0);
  }
}

// Every setting established from the real drawings, each with a value of
// its own.
DrawingBuilder settings_drawing(std::int16_t version, std::uint16_t level) {
  DrawingBuilder d(version, level);
  HeaderVariables& h = d.vars;
  h.entity_count = 21;
  h.snapmode = 1;
  h.tracewid = 0.125;
  h.clayer_index = 3;
  h.textstyle_index = 4;
  // The rows are not symmetric and -1 is put in one matrix only, so reading by columns or swapping
  // the two matrices would show.
  h.view_world_to_view.rows[0] = {0.0, 1.0, 0.0};
  h.view_world_to_view.rows[2] = {0.5, 0.25, 0.75};
  h.view_view_to_world.rows[1] = {-1.0, 0.0, 0.0};
  h.view_not_plan = 1;
  h.zoompercent = 2000;
  h.usrtimer = 1;
  h.useri1 = -7;
  h.useri5 = 32767;
  h.userr1 = 1.5;
  h.userr5 = -2.5;
  h.dimaso = 1;
  h.dimtvp = 0.375;
  // No two bytes are equal; the test looks at the first and the last, which is enough to show a
  // reversed order.
  const std::uint8_t seed[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  std::memcpy(h.handseed, seed, 8);
  h.worldview = 1;
  h.unitmode = 1;
  return d;
}

TEST(ReadHeader, SettingsAreReadInTheVersionsAndLevelsThatHoldThem) {
  struct Case {
    std::int16_t version;
    std::uint16_t stored_level;
    // The groups are b for the user integers and reals, c for the dimension settings, e for what
    // AC1006 adds and f for what AC1009 adds. The world view has its own flag because it depends
    // on level 160 as well as on the version.
    bool b, c, e, worldview, f;
  };
  const Case cases[] = {
      {0, 104, false, false, false, false, false},
      {0, 105, true, false, false, false, false},
      {1, 122, true, true, false, false, false},
      {2, 80, true, true, false, false, false},
      {2, 129, true, true, false, false, false},
      {3, 158, true, true, true, false, false},  // as real AC1006 drawings: no world view
      {3, 160, true, true, true, true, false},
      {4, 80, true, true, true, false, true},
      {4, 159, true, true, true, false, true},
      {4, 160, true, true, true, true, true},
      {4, 204, true, true, true, true, true},
      {4, 205, true, true, true, true, true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "version " << c.version << " level " << c.stored_level);
    // The bytes are kept in memory because the checksum below is computed over the same bytes that
    // were written.
    const Bytes file = settings_drawing(c.version, c.stored_level).build();
    OpenDrawing o = open_drawing(dir.write("S.DWG", file));
    ASSERT_EQ(o.identified, 1);
    const HeaderVariables& h = o.reader->header;
    EXPECT_EQ(h.entity_count, 21);
    EXPECT_EQ(h.snapmode, 1);
    EXPECT_EQ(h.tracewid, 0.125);
    EXPECT_EQ(h.clayer_index, 3);
    EXPECT_EQ(h.textstyle_index, 4);
    EXPECT_EQ(h.view_world_to_view.rows[0].y, 1.0);
    EXPECT_EQ(h.view_world_to_view.rows[2].z, 0.75);
    EXPECT_EQ(h.view_view_to_world.rows[1].x, -1.0);
    EXPECT_EQ(h.view_not_plan, 1);
    EXPECT_EQ(h.zoompercent, 2000);
    EXPECT_EQ(h.usrtimer, 1);
    EXPECT_EQ(h.useri1, c.b ? -7 : 0);
    EXPECT_EQ(h.useri5, c.b ? 32767 : 0);
    EXPECT_EQ(h.userr1, c.b ? 1.5 : 0.0);
    EXPECT_EQ(h.userr5, c.b ? -2.5 : 0.0);
    EXPECT_EQ(h.dimaso, c.c ? 1 : 0);
    EXPECT_EQ(h.dimtvp, c.e ? 0.375 : 0.0);
    EXPECT_EQ(h.handseed[0], c.e ? 0x12 : 0);
    EXPECT_EQ(h.handseed[7], c.e ? 0xF0 : 0);
    EXPECT_EQ(h.worldview, c.worldview ? 1 : 0);
    EXPECT_EQ(h.unitmode, c.f ? 1 : 0);
    const std::size_t end = static_cast<std::size_t>(o.reader->slot().main_stream.position());
    // Only AC1009 headers end with a checksum, taken over everything before its own two bytes. For
    // the older versions the member must stay 0.
    EXPECT_EQ(h.header_crc, c.f ? header_checksum(file, end - 2) : 0);
  }
}

TEST(ReadHeader, Ac1006EntitiesStartWhereTheStoredLevelEndsTheHeader) {
  // Real AC1006 drawings store level 158 and start their entities at
  // 0x512; the header read takes them as level 160 and reads the table 8
  // group out of the first entity record, and the entity walk still starts
  // at 0x512.
  struct Case {
    std::uint16_t stored_level;
    std::int32_t entity_start;
    bool table_8_in_header;
  };
  // The two starts differ by the 12 bytes of the table 8 group. Levels 0 and 159 show that the
  // earlier start holds below 160 in general and not just for 158.
  const Case cases[] = {{158, 0x512, false}, {0, 0x512, false}, {159, 0x512, false},
                        {160, 0x51E, true},  {205, 0x51E, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.stored_level);
    DrawingBuilder d(3, c.stored_level);
    d.set_record_count(kTable8, 5);
    d.vars.worldview = 1;
    const Bytes line = EntityBytes(3, 1).color(3).xyz(1, 2, 3).xyz(4, 5, 6);
    d.add_entity(line);
    // header_end follows the stored level and header_read_end the level as read, so below 160 they
    // lie 12 bytes apart: 0x512 and 0x51E.
    EXPECT_EQ(header_end(3, c.stored_level), static_cast<std::size_t>(c.entity_start));
    EXPECT_EQ(header_read_end(3, c.stored_level), 0x51Eu);
    OpenedDrawing o(d);
    const DrawingSlot& slot = o.slot();
    EXPECT_EQ(slot.directory.entity_start, c.entity_start);
    EXPECT_EQ(slot.main_stream.position(), 0x51E);
    // Below level 160 the 1 set above is not in the file. What is read instead comes from the line
    // record, which holds zero at that place.
    EXPECT_EQ(o.reader().header.worldview, c.table_8_in_header ? 1 : 0);
    if (c.table_8_in_header) {
      EXPECT_EQ(slot.table_8.record_count, 5u);
    } else {
      // The descriptor's first word is the line's first two bytes, low byte first: type 1 plus 256
      // times the flags.
      EXPECT_EQ(slot.table_8.record_size, line[0] | line[1] << 8);  // type and flags of the line
    }
    // The scan has to go back to entity_start. Carrying on from the stream's position would begin
    // 12 bytes inside the line when the level is below 160.
    ASSERT_EQ(start_entity_scan(o.reader()), 0);
    EXPECT_EQ(walk_records(o.reader()), (std::vector<Walked>{{1, false}}));
  }
}

TEST(ReadHeader, BuiltAc1006DrawingsAreOfLevel158LikeRealOnes) {
  DrawingBuilder d(3);
  EXPECT_EQ(d.header_level(), 158);
  const Bytes file = d.build();
  // The checks below index up to byte 0x17.
  ASSERT_GE(file.size(), 0x18u);
  EXPECT_EQ(file[0x11] | file[0x12] << 8, 158);
  // The 14-byte prefix starts at offset 6, so the directory follows at 0x14, with entity_start as
  // its first value, low byte first.
  EXPECT_EQ(file[0x14] | file[0x15] << 8 | file[0x16] << 16 | file[0x17] << 24, 0x512);
}

TEST(ReadHeader, SectionDirectoryMasksSizesAndDefaultsTheExtraStart) {
  struct Case {
    std::int32_t block_start;
    std::uint32_t block_size, extra_size;
    std::int32_t extra_start;
    std::uint32_t want_block_size, want_extra_size;
    std::int32_t want_extra_start;
  };
  // The top two bits of both sizes are dropped: 0xC0000010 becomes 16. An extra start of 0 is
  // replaced by the end of the block section, worked out from the masked size: 0x1000 + 16 =
  // 0x1010.
  const Case cases[] = {
      {0x1000, 0x40000000, 0x80000000, 0, 0, 0, 0x1000},  // real drawings set the top bits
      {0x1000, 3u * 0x40000000 + 16, 0xC0000020, 0, 16, 0x20, 0x1010},
      {0x1000, 16, 0, 0x800, 16, 0, 0x800},  // a stored extra start stays, even below block_start
  };
  TempDir dir;
  for (const Case& c : cases) {
    DrawingBuilder d(4);
    d.adjust_directory = [&](SectionDirectory& dir) {
      // Neither value is a sensible section bound: 0x111 lies inside the header and the end is
      // negative. Both must come back as stored, since identification does not judge them.
      dir.entity_start = 0x111;
      dir.entity_end = -5;
      dir.block_start = c.block_start;
      dir.block_size = c.block_size;
      dir.extra_start = c.extra_start;
      dir.extra_size = c.extra_size;
    };
    OpenDrawing o = open_drawing(dir.write("S.DWG", d));
    const SectionDirectory& got = o.reader->slot().directory;
    EXPECT_EQ(got.entity_start, 0x111);
    EXPECT_EQ(got.entity_end, -5);
    EXPECT_EQ(got.block_size, c.want_block_size);
    EXPECT_EQ(got.extra_size, c.want_extra_size);
    EXPECT_EQ(got.extra_start, c.want_extra_start);
  }
}

TEST(ReadHeader, OldVersionsCountTableRecordsInSixteenBits) {
  TempDir dir;
  for (std::int16_t v = 0; v <= 4; ++v) {
    DrawingBuilder d(v);
    // The count is 0x30005, whose low word is 5; versions 0 and 1 deliver just that word. Record
    // size and table start must be right in each version too, so the narrower count may not shift
    // its neighbours.
    d.set_record_count(kLayerTable, 3u * 65536 + 5);
    d.set_record_size(kLayerTable, 41);
    d.set_table_start(kLayerTable, 0x1234);
    OpenDrawing o = open_drawing(dir.write("T.DWG", d));
    const TableDescriptor& t = o.reader->slot().layer_table;
    EXPECT_EQ(t.record_count, v < 2 ? 5u : 3u * 65536 + 5) << "version " << v;
    EXPECT_EQ(t.record_size, 41);
    EXPECT_EQ(t.table_start, 0x1234);
  }
}

TEST(ReadHeader, MirrorTextIsZeroOrOne) {
  // The values 2 and -1 rule out other readings: a test for non-zero would turn both into 1, and
  // taking the lowest bit would turn -1 into 1. Only a stored 1 counts as set.
  const std::pair<std::int16_t, std::int16_t> cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}};
  TempDir dir;
  for (auto [stored, read] : cases) {
    // Level 81 is the lowest that holds the mirror flag.
    DrawingBuilder d(2, 81);
    d.vars.mirrtext = stored;
    EXPECT_EQ(open_drawing(dir.write("M.DWG", d)).reader->header.mirrtext, read) << stored;
  }
}

TEST(ReadHeader, AnOlderDrawingKeepsNothingOfTheDrawingReadBefore) {
  TempDir dir;
  const std::string newer = dir.write("NEW.DWG", marked_drawing(4, 205));
  // Version 0 at level 104 has the shortest header, so most groups filled by the newer drawing are
  // not read again. They come out empty only if identification clears them.
  DrawingBuilder old(0, 104);
  old.vars.dragmode = 1;
  const std::string older = dir.write("OLD.DWG", old);

  auto reader = std::make_unique<Reader>();
  ASSERT_EQ(drawing_open(*reader, newer.c_str(), 16384, 8192, 4096), 1);
  ASSERT_EQ(identify_drawing(*reader), 1);
  // The same Reader is used for both drawings and must be closed before it is opened again.
  drawing_close(*reader);
  ASSERT_EQ(drawing_open(*reader, older.c_str(), 16384, 8192, 4096), 1);
  ASSERT_EQ(identify_drawing(*reader), 1);
  const HeaderVariables& h = reader->header;
  const DrawingSlot& slot = reader->slot();
  EXPECT_EQ(h.dragmode, 1);
  // This field and the menu name are present in the old drawing too, but blank there, so they must
  // be overwritten rather than skipped.
  EXPECT_EQ(h.insbase.x, 0.0);
  EXPECT_EQ(h.menu_name[0], '\0');
  EXPECT_EQ(h.dimalt, 0);
  EXPECT_EQ(h.mirrtext, 0);
  EXPECT_EQ(h.ucsicon, 0);
  EXPECT_EQ(h.pelevation, 0.0);
  // These five tables do not exist in version 0; the newer drawing left them with counts 3 to 7.
  for (const TableDescriptor* t : {&slot.ucs_table, &slot.vport_table, &slot.table_8, &slot.table_9, &slot.table_10})
    EXPECT_EQ(t->record_count, 0u);
}

TEST(ReadHeader, IdentifyingTwiceGivesTheSameValues) {
  TempDir dir;
  OpenDrawing o = open_drawing(dir.write("A.DWG", marked_drawing(3, 0)));
  // Moves the stream off both the start and the header's end, so the second identification
  // succeeds only if it goes back to the start by itself.
  o.reader->slot().main_stream.seek(7);
  ASSERT_EQ(identify_drawing(*o.reader), 1);
  EXPECT_EQ(o.reader->slot().version_index, VER_AC1006);
  EXPECT_EQ(o.reader->header.ucsorg.y, 12.0);
  EXPECT_EQ(o.reader->slot().main_stream.position(), 0x51E);
}

TEST(ReadHeader, ATruncatedHeaderReadsToItsLastFieldWithoutFault) {
  Bytes full = marked_drawing(4, 205).build();
  TempDir dir;
  // The lengths stop after the version text, after the prefix, at two places further in, and one
  // byte before the end at 0x6BF.
  for (std::size_t length : {std::size_t{6}, std::size_t{20}, std::size_t{0x5E}, std::size_t{0x300}, std::size_t{0x6BE}}) {
    OpenDrawing o = open_drawing(dir.write("C.DWG", Bytes(full.begin(), full.begin() + length)));
    EXPECT_EQ(o.identified, 1) << length;
    // Where the header ends is the layout's, whatever the file holds: the
    // level's, once the file holds the level (at 0x11).
    EXPECT_EQ(o.reader->slot().header_read_end, length > 0x12 ? 0x6BF : 0x6AF) << length;
  }
}

}  // namespace
}  // namespace karvel::testing

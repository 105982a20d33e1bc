// The header settings that the real drawings made one setting at a time
// show, read from those drawings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "reader/read_header.h"
#include "testing/test_support.h"

namespace karvel::testing {
namespace {

using Getter = double (*)(const HeaderVariables&);
// Expands to two initialisers of a Case row: the expression's text, for the failure message, and a
// lambda without captures, which converts to the plain function pointer Getter. Each value comes
// back as a double, which holds the 16-bit and 32-bit integers exactly, so integers, flags and
// reals share one table.
#define MEMBER(expr) #expr, [](const HeaderVariables& h) -> double { return h.expr; }

// The path is relative to the corpus directory. A drawing that is not identified is reported here
// by name and still returned, so the caller's own checks run on it as well.
OpenDrawing open_real(const std::string& file) {
  OpenDrawing o = open_drawing(corpus_dir() + "/" + file);
  EXPECT_EQ(o.identified, 1) << file;
  return o;
}

// Many settings are paired with a drawing that holds another value, such as tracewid 0.05 and
// 1.2345, so a fixed default or a read from the wrong offset cannot satisfy both rows.
TEST(ReadHeaderCorpus, EachSettingIsWhereItsDrawingPutIt) {
  KARVEL_REQUIRE_CORPUS();
  struct Case {
    const char* file;
    const char* member;
    Getter get;
    double want;
  };
  // For (1, 2, 3) the view's x axis is Z cross the direction, (-2, 1, 0), of length sqrt(5), which
  // gives -2 / sqrt(5) in rows[0].x. The direction itself is row 2, so its z is 3 / sqrt(14). The
  // values expected of view_view_to_world are those of the transpose: its rows[0].z is the
  // direction's x, 1 / sqrt(14).
  const double r14 = 1.0 / std::sqrt(14.0);  // the view direction (1, 2, 3) made unit
  const Case cases[] = {
      // Entity records of all three sections, erased ones too, jumps not.
      {"AC1003/blank/BLANK.DWG", MEMBER(entity_count), 0},
      {"AC1003/header/num_entities/NUM2.DWG", MEMBER(entity_count), 2},
      {"AC1003/header/table_block_begin/BLOCK3.DWG", MEMBER(entity_count), 8},  // 2 erased, 6 in blocks
      {"AC1003/header/polyline_width/PW2.DWG", MEMBER(entity_count), 4},        // and 2 jump records
      {"AC1006/entity/seqend/PL1.DWG", MEMBER(entity_count), 0},                // later versions keep 0
      {"AC1003/header/snap/SNAP_OFF.DWG", MEMBER(snapmode), 0},
      {"AC1003/header/snap/SNAP_ON.DWG", MEMBER(snapmode), 1},
      {"AC1003/blank/BLANK.DWG", MEMBER(tracewid), 0.05},
      {"AC1003/header/trace_width/TRACE_WIDTH2.DWG", MEMBER(tracewid), 1.2345},
      {"AC1003/header/current_layer_index/CL1.DWG", MEMBER(clayer_index), 0},
      {"AC1003/header/current_layer_index/CL2.DWG", MEMBER(clayer_index), 1},
      {"AC1003/header/text_style_index/TS2.DWG", MEMBER(textstyle_index), 1},
      {"AC1003/header/text_style_index/TS3.DWG", MEMBER(textstyle_index), 2},
      {"AC1003/header/view_dir/VP2.DWG", MEMBER(view_world_to_view.rows[0].x), -2 / std::sqrt(5.0)},
      {"AC1003/header/view_dir/VP2.DWG", MEMBER(view_world_to_view.rows[2].z), 3 * r14},
      {"AC1003/header/view_dir/VP2.DWG", MEMBER(view_view_to_world.rows[2].x), 0},
      {"AC1003/header/view_dir/VP2.DWG", MEMBER(view_view_to_world.rows[0].z), r14},
      {"AC1003/header/view_dir/VP2.DWG", MEMBER(view_not_plan), 1},
      {"AC1003/header/view_dir/VP3.DWG", MEMBER(view_world_to_view.rows[1].y), 1},
      {"AC1003/header/view_dir/VP3.DWG", MEMBER(view_not_plan), 0},  // (0, 0, 1.2345) looks down Z
      {"AC1006/blank/BLANK.DWG", MEMBER(view_world_to_view.rows[0].x), 0},
      {"AC1003/blank/BLANK.DWG", MEMBER(zoompercent), 100},
      {"AC1003/header/circle_zoom_percent/CZP2.DWG", MEMBER(zoompercent), 20000},
      {"AC1003/header/fast_zoom/FASTZOOM2.DWG", MEMBER(zoompercent), 123},
      {"AC1003/header/fast_zoom/FASTZOOM2.DWG", MEMBER(fastzoom), 0},
      {"AC1003/blank/BLANK.DWG", MEMBER(usrtimer), 1},
      {"AC1003/header/user_timer/UT2.DWG", MEMBER(usrtimer), 0},
      {"AC1003/header/user_integer_1/U2.DWG", MEMBER(useri1), -32768},
      {"AC1003/header/user_integer_1/U2.DWG", MEMBER(useri2), 0},
      {"AC1003/header/user_integer_3/U3.DWG", MEMBER(useri3), 32767},
      {"AC1003/header/user_integer_5/U3.DWG", MEMBER(useri5), 32767},
      {"AC1003/header/user_real_1/USERR12.DWG", MEMBER(userr1), 1.2345},
      {"AC1003/header/user_real_4/USERR42.DWG", MEMBER(userr4), 1.2345},
      {"AC1003/header/user_real_5/USERR52.DWG", MEMBER(userr5), 1.2345},
      {"AC1003/header/user_real_5/USERR52.DWG", MEMBER(userr4), 0},
      {"AC1003/blank/BLANK.DWG", MEMBER(dimaso), 1},
      {"AC1003/header/dim_associative/D2.DWG", MEMBER(dimaso), 0},
      {"AC1006/header/dim_text_vertical_position_size/DTVPS1.DWG", MEMBER(dimtvp), 1.2345},
      {"AC1006/header/dim_text_vertical_position_size/DTVPS1.DWG", MEMBER(dimsoxd), 0},
      {"AC1009/blank/BLANK.DWG", MEMBER(worldview), 1},
      {"AC1009/header/world_view/WV_OFF.DWG", MEMBER(worldview), 0},
      {"AC1006/blank/BLANK.DWG", MEMBER(worldview), 0},  // its entities start where the value would be
      {"AC1009/header/unit_mode/UM0.DWG", MEMBER(unitmode), 0},
      {"AC1009/header/unit_mode/UM1.DWG", MEMBER(unitmode), 1},
      {"AC1009/header/unit_mode/UM1.DWG", MEMBER(shadedif), 70},
  };
  for (const Case& c : cases) {
    OpenDrawing o = open_real(c.file);
    const double got = c.get(o.reader->header);
    // The tolerance leaves room for rounding in the square roots of the view rows. Integer members
    // differ by at least 1, so for them it still means equality.
    EXPECT_NEAR(got, c.want, 1e-12) << c.file << ": " << c.member;
  }
}

TEST(ReadHeaderCorpus, TheHandleSeedIsStoredMostSignificantByteFirst) {
  KARVEL_REQUIRE_CORPUS();
  struct Case {
    const char* file;
    std::uint8_t want[8];
  };
  // HS1 has its 5 in the last byte, which makes that byte the least significant. HS2 differs in
  // every byte, so any swap of bytes or words would show.
  const Case cases[] = {
      {"AC1006/blank/BLANK.DWG", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"AC1006/header/handseed/HS1.DWG", {0, 0, 0, 0, 0, 0, 0, 5}},  // handles turned on
      {"AC1006/header/handseed/HS2.DWG", {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF}},
  };
  for (const Case& c : cases) {
    OpenDrawing o = open_real(c.file);
    // Raw bytes are compared, so the byte order of the host plays no part.
    EXPECT_EQ(std::memcmp(o.reader->header.handseed, c.want, 8), 0) << c.file;
  }
}

TEST(ReadHeaderCorpus, EveryRealAc1009HeaderEndsWithTheChecksumOfTheBytesBeforeIt) {
  KARVEL_REQUIRE_CORPUS();
  int seen = 0;
  for (const std::string& file : corpus_files()) {
    const std::string bytes = read_file(corpus_dir() + "/" + file);
    // The version text in the file decides, not the directory it lies in. A file shorter than six
    // bytes compares unequal and is skipped.
    if (bytes.compare(0, 6, "AC1009") != 0) continue;
    ++seen;
    OpenDrawing o = open_real(file);
    // Identification leaves the stream just after the header, so its position gives the header's
    // length, whatever level the drawing stores.
    const std::size_t end = static_cast<std::size_t>(o.reader->slot().main_stream.position());
    // Without this check, end - 2 would wrap round to a huge unsigned count.
    ASSERT_GE(end, 2u) << file;
    const Bytes header(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    // The checksum fills the last two bytes and does not cover itself: a header ending at 0x6BF
    // keeps it at 0x6BD and is summed over the 0x6BD bytes before that.
    EXPECT_EQ(o.reader->header.header_crc, header_checksum(header, end - 2)) << file;
  }
  // A corpus without AC1009 drawings would otherwise pass with nothing compared.
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace karvel::testing

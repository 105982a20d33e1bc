// The real drawings: every file is recognised with the right release, and
// the settings each folder was made to show come out of the header read.
#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace karvel::testing {
namespace {

TEST(RealDrawings, EveryFileGetsTheReleaseOfItsFolder) {
  KARVEL_REQUIRE_CORPUS();
  const std::pair<const char*, const char*> releases[] = {
      {"AC1003/", " \t- Version 2.6 \n"},
      {"AC1004/", " \t- Release 9.0 \n"},
      {"AC1006/", " \t- Release 10.0 \n"},
      {"AC1009/", " \t- Release 11.0 or 12.0 \n"},
  };
  int checked = 0;
  for (const std::string& file : corpus_files()) {
    const char* release = nullptr;
    for (auto [folder, text] : releases)
      if (file.rfind(folder, 0) == 0) release = text;
    ASSERT_NE(release, nullptr) << file;
    RunResult r = run_karvel_captured({"-r", corpus_dir() + "/" + file});
    EXPECT_EQ(r.status, 0) << file;
    const std::string tail = release;
    ASSERT_GE(r.out.size(), tail.size()) << file;
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << file;
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

TEST(RealDrawings, FolderSettingsComeOutOfTheHeader) {
  KARVEL_REQUIRE_CORPUS();
  struct Case {
    const char* file;
    std::int16_t HeaderVariables::*field;
    std::int16_t value;
  };
  const Case cases[] = {
      {"AC1003/header/drag/DRAG_OFF.DWG", &HeaderVariables::dragmode, 0},
      {"AC1003/header/drag/DRAG_ON.DWG", &HeaderVariables::dragmode, 1},
      {"AC1003/header/drag/DRAG_AUTO.DWG", &HeaderVariables::dragmode, 2},
      {"AC1003/header/coordinates/C1.DWG", &HeaderVariables::coords, 0},
      {"AC1003/header/coordinates/C2.DWG", &HeaderVariables::coords, 1},
      {"AC1003/header/coordinates/C3.DWG", &HeaderVariables::coords, 2},
      {"AC1003/header/attributes/A1.DWG", &HeaderVariables::attmode, 1},
      {"AC1003/header/attributes/A2.DWG", &HeaderVariables::attmode, 0},
      {"AC1003/header/attributes/A3.DWG", &HeaderVariables::attmode, 2},
      {"AC1003/header/ortho/ORTHO_OF.DWG", &HeaderVariables::orthomode, 0},
      {"AC1003/header/ortho/ORTHO_ON.DWG", &HeaderVariables::orthomode, 1},
      {"AC1003/header/grid/GRID_OFF.DWG", &HeaderVariables::gridmode, 0},
      {"AC1003/header/grid/GRID_ON.DWG", &HeaderVariables::gridmode, 1},
      {"AC1003/header/snap_iso_pair/SNAP_ISO_PAIR_LEFT.DWG", &HeaderVariables::snapisopair, 0},
      {"AC1003/header/snap_iso_pair/SNAP_ISO_PAIR_TOP.DWG", &HeaderVariables::snapisopair, 1},
      {"AC1003/header/snap_iso_pair/SNAP_ISO_PAIR_RIGHT.DWG", &HeaderVariables::snapisopair, 2},
  };
  for (const Case& c : cases) {
    OpenDrawing o = open_drawing(corpus_dir() + "/" + c.file);
    ASSERT_EQ(o.identified, 1) << c.file;
    EXPECT_EQ(o.reader->header.*c.field, c.value) << c.file;
  }
  OpenDrawing grid = open_drawing(corpus_dir() + "/AC1003/header/grid/GRID_ASPECT.DWG");
  EXPECT_EQ(grid.reader->header.gridunit.x, 5.0);
  EXPECT_EQ(grid.reader->header.gridunit.y, 6.0);
}

TEST(RealDrawings, HeadersEndWhereTheEntitySectionBegins) {
  // The drafting program starts the entity section right behind the
  // header (AC1009 leaves 16 bytes between them). The AC1006 blank drawing
  // is stored with level 158 but read with the layout of level 160, whose
  // 12 more bytes reach into the entity section.
  KARVEL_REQUIRE_CORPUS();
  const std::pair<const char*, std::int64_t> blanks[] = {
      {"AC1003/blank/BLANK.DWG", 0}, {"AC1004/blank/BLANK.DWG", 0},
      {"AC1006/blank/BLANK.DWG", -12}, {"AC1009/blank/BLANK.DWG", 16}};
  for (auto [file, gap] : blanks) {
    OpenDrawing o = open_drawing(corpus_dir() + "/" + file);
    ASSERT_EQ(o.identified, 1) << file;
    EXPECT_EQ(o.reader->slot().main_stream.position() + gap, o.reader->slot().directory.entity_start) << file;
  }
}

TEST(RealDrawings, BlankDrawingsPrintTheirTimerLines) {
  KARVEL_REQUIRE_CORPUS();
  for (const char* version : {"AC1003", "AC1004", "AC1006", "AC1009"}) {
    const std::string file = corpus_dir() + "/" + version + "/blank/BLANK.DWG";
    RunResult r = run_karvel_captured({"-t", file});
    OpenDrawing o = open_drawing(file);
    const HeaderVariables& h = o.reader->header;
    // Creation and update lie in the years the drafting program was in use,
    // the update not before the creation.
    EXPECT_GT(h.create_date.days, 2440000) << version;
    EXPECT_GE(h.update_date.days, h.create_date.days) << version;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), ','), 6) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
  }
}

}  // namespace
}  // namespace karvel::testing

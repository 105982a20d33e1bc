/*
 * Drives DxfWriter call by call and compares the exact bytes it puts out, each group being a code
 * line and a value line. The Dxf fixture joins the writer to a string stream and a list of notes.
 */
#include "export/dxf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace karvel::exporter {
namespace {

struct Dxf {
  // Members are built in the order they are declared, not the order written here: out and notes
  // must stay above sink and writer, which are given them.
  Dxf() : sink(out), writer(sink, notes) {}
  std::string text() {
    // The sink buffers, so without this flush the stream could lack the last groups.
    sink.flush();
    return out.str();
  }
  std::ostringstream out;
  ExportNotes notes;
  batch::TextSink sink;
  DxfWriter writer;
};

TEST(DxfWriter, GroupCodesStandRightAlignedInThreeColumns) {
  Dxf d;
  d.writer.start("SECTION");
  d.writer.integer(70, 3);
  d.writer.real(140, 2.5);
  d.writer.text(1001, "ACAD");
  EXPECT_EQ(d.text(), "  0\nSECTION\n 70\n3\n140\n2.5\n1001\nACAD\n");
}

TEST(DxfWriter, PointsTakeTheirThreeCodes) {
  Dxf d;
  d.writer.point(10, Vec3{1.5, -2, 1e20});
  d.writer.point(11, Vec2{0.1, 0});
  EXPECT_EQ(d.text(), " 10\n1.5\n 20\n-2\n 30\n1e+20\n 11\n0.1\n 21\n0\n");
}

// No byte of a text may end its line early or read as a caret escape.
TEST(DxfWriter, ControlCharactersAndCaretsTakeTheCaretForm) {
  struct Case {
    const char* name;
    // A std::string, so that the NUL case keeps its three bytes.
    std::string bytes;
    std::string line;
  } cases[] = {
      {"plain", "WALLS", "WALLS"},
      {"a line feed", "one\ntwo", "one^Jtwo"},
      {"a carriage return and a tab", "a\rb\tc", "a^Mb^Ic"},
      {"a NUL byte", std::string("a\0b", 3), "a^@b"},
      {"a caret", "x^2", "x^ 2"},
      {"bytes of the code page stay", "\x82\xF8", "\x82\xF8"},
  };
  for (const Case& c : cases) {
    Dxf d;
    d.writer.text(1, c.bytes);
    EXPECT_EQ(d.text(), "  1\n" + c.line + "\n") << c.name;
  }
}

TEST(DxfWriter, ValuesDxfCannotHoldBecomeZeroWithANote) {
  Dxf d;
  d.writer.real(40, std::nan(""));
  d.writer.angle(50, -INFINITY);
  EXPECT_EQ(d.text(), " 40\n0\n 50\n0\n");
  ASSERT_EQ(d.notes.count(), 2u);
  EXPECT_NE(d.notes.kept()[0].message.find("group 40 holds NaN"), std::string::npos);
  EXPECT_NE(d.notes.kept()[1].message.find("group 50 holds -infinity"), std::string::npos);
}

TEST(DxfWriter, AnglesAreDegreesAndHandlesHexadecimal) {
  Dxf d;
  // Half of pi radians goes in and 90 degrees comes out.
  d.writer.angle(50, std::acos(-1.0) / 2);
  d.writer.hex(5, 0x1A2F);
  EXPECT_EQ(d.text(), " 50\n90\n  5\n1A2F\n");
}

}  // namespace
}  // namespace karvel::exporter

/*
 * Writes one compact object through a JsonOutput into a string stream, then compares the text and
 * the notes gathered along the way.
 */
#include "export/json_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace karvel::exporter {
namespace {

// The export's JSON notes each number JSON cannot hold at the record being
// written, under its member's name.
TEST(JsonOutput, ValuesJsonCannotHoldBecomeNullWithANote) {
  std::ostringstream out;
  ExportNotes notes;
  {
    // The inner scope ends the sink's life before the stream is read, as nothing here flushes it
    // by hand.
    batch::TextSink sink(out);
    JsonOutput w(sink, CodePage::cp437, notes, false);
    notes.set_place(Section::entities, 0x730);
    w.begin_object(JsonOutput::Layout::compact);
    w.member("radius", std::nan(""));
    w.member_point("center", Vec3{1.0, std::numeric_limits<double>::infinity(), 3.0});
    w.member_angle("oblique", -std::numeric_limits<double>::infinity());
    w.end_object();
  }
  EXPECT_EQ(out.str(), R"({"radius":null,"center":[1,null,3],"oblique":null,"oblique_rad":null})");
  // Four nulls give three notes: the one infinite angle fills both oblique and oblique_rad but is
  // noted once.
  ASSERT_EQ(notes.count(), 3u);
  EXPECT_EQ(notes.kept()[0].offset, 0x730);
  EXPECT_EQ(notes.kept()[0].section, Section::entities);
  EXPECT_NE(notes.kept()[0].message.find("radius holds NaN"), std::string::npos);
  EXPECT_NE(notes.kept()[1].message.find("center holds infinity"), std::string::npos);
  EXPECT_NE(notes.kept()[2].message.find("oblique holds"), std::string::npos);
}

}  // namespace
}  // namespace karvel::exporter

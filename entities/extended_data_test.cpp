// Extended data: item codes, the values kept, the accounting that leaves
// the body framed, and the items that break the byte count.
#include "entities/extended_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "reader/reader.h"
#include "entities/entity_scan.h"
#include "testing/entity_bytes.h"
#include "testing/entity_walk.h"

namespace karvel::detail {
namespace {

using testing::Bytes;
using testing::DrawingBuilder;
using testing::EntityBytes;
using testing::OpenedDrawing;

// A circle of radius 3 at (1, 2) carrying the given extended data.
EntityBytes circle_with(std::initializer_list<Bytes> items) {
  // Extended data is added ahead of the body fields, as it stands in a record. The body after it
  // is 24 bytes: two coordinates and a radius.
  EntityBytes e(VER_AC1009, 3);
  for (const Bytes& item : items) e.xdata(item);
  e.xy(1, 2).f64(3);
  return e;
}

// Reads the extended data of the first record of a drawing item by item.
class XdataReader {
 public:
  // The second record shows up framing errors: if the first took a byte too many or too few, the
  // line after it would not decode to its known coordinates. Tests that cut the file short pass an
  // empty `after` instead.
  explicit XdataReader(const Bytes& record, const Bytes& after = testing::line_record(4, {7, 8, 9}, {1, 1, 1}))
      : drawing_(make(record, after)) {
    // The constructor stops once the first record is framed, so has_xdata and remaining are set
    // while the stream still stands at the byte count.
    start_entity_scan(reader());
    framed_ = next_entity(reader());
  }
  Reader& reader() { return drawing_.reader(); }
  const EntityRecord& e() { return drawing_.entity(); }
  int framed() const { return framed_; }
  // Reads items until read_xdata_item returns 0 (at most `limit`).
  int read_all(int limit = 1000) {
    // The byte count must be read first: framing sets xdata_remaining to 0, which read_xdata_item
    // takes as no items left. The limit keeps a reader that never returns 0 from hanging the test.
    read_xdata_length(reader());
    int items = 0;
    while (items < limit && read_xdata_item(reader())) ++items;
    return items;
  }
  // Decodes the body, then the next record; true when that is the line
  // that follows, decoded whole.
  bool body_and_next_record_framed() {
    decode_entity(reader());
    return testing::next_decoded(reader()) == 1 && e().type == 1 && e().point1.x == 7.0 && e().point2.z == 1.0;
  }

 private:
  // Static, because the constructor's initializer list calls it before any member exists.
  static DrawingBuilder make(const Bytes& record, const Bytes& after) {
    DrawingBuilder d(VER_AC1009);
    d.add_entity(record);
    d.add_entity(after);
    return d;
  }
  OpenedDrawing drawing_;
  int framed_ = 0;
};

// Flags 0x40 says that an extra flags byte follows, and bit 0x02 of that byte marks extended data.
// The second record has the byte, but 0x04 leaves bit 0x02 clear.
TEST(ExtendedData, PresenceNeedsBothFlags) {
  XdataReader with(circle_with({testing::xdata_word(70, 5)}));
  EXPECT_TRUE(with.e().has_xdata);
  XdataReader extra_flags_only(EntityBytes(4, 3).extra_flags(0x04).xy(1, 2).f64(3));
  EXPECT_FALSE(extra_flags_only.e().has_xdata);
  // The xdata bit without the 0x40 flag: there is no extra flags byte.
  XdataReader without(EntityBytes(4, 3).xy(1, 2).f64(3));
  EXPECT_FALSE(without.e().has_xdata);
  EXPECT_EQ(without.e().extra_flags, 0);
}

TEST(ExtendedData, ByteCountZero) {
  XdataReader x(EntityBytes(4, 3).xdata_count(0).xy(1, 2).f64(3));
  // The count's own 2 bytes come off remaining as well: 26 before, 24 after, which is the body
  // alone.
  const std::uint16_t before = x.e().remaining;
  read_xdata_length(x.reader());
  EXPECT_EQ(x.e().remaining, before - 2);
  EXPECT_EQ(read_xdata_item(x.reader()), 0);
  EXPECT_TRUE(x.body_and_next_record_framed());
}

TEST(ExtendedData, AccountingPerItem) {
  XdataReader x(circle_with({testing::xdata_word(70, 5), testing::xdata_real(40, 2.5)}));
  read_xdata_length(x.reader());
  // remaining is 36 here: 12 bytes of items and 24 of body. The word takes 3 (code byte and two
  // value bytes), leaving 33 and 9; the double takes 9, leaving 24 and 0. Both counters have to
  // move together, or the body would start at the wrong byte.
  const std::uint16_t remaining = x.e().remaining;
  EXPECT_EQ(x.e().xdata_remaining, 12);
  ASSERT_EQ(read_xdata_item(x.reader()), 1);
  EXPECT_EQ(x.e().xdata_int_1070, 5);
  EXPECT_EQ(x.e().xdata_code, 1070);
  EXPECT_EQ(x.e().remaining, remaining - 3);
  EXPECT_EQ(x.e().xdata_remaining, 9);
  ASSERT_EQ(read_xdata_item(x.reader()), 1);
  EXPECT_EQ(x.e().xdata_real_1040, 2.5);
  EXPECT_EQ(x.e().xdata_code, 1040);
  EXPECT_EQ(x.e().remaining, remaining - 12);
  EXPECT_EQ(x.e().xdata_remaining, 0);
  EXPECT_EQ(read_xdata_item(x.reader()), 0);
  EXPECT_EQ(x.e().remaining, 24) << "the body: point and radius";
  EXPECT_TRUE(x.body_and_next_record_framed());
}

TEST(ExtendedData, EveryItemCode) {
  const Bytes handle{1, 2, 3, 4, 5, 6, 7, 8};
  XdataReader x(circle_with({
      testing::xdata_string("abc"),
      testing::xdata_word(1, 0x1001),
      testing::xdata_control(true),
      testing::xdata_word(3, 0x1003),
      testing::xdata_chunk({9, 8, 7}),
      testing::xdata_handle(handle),
      testing::xdata_point(10, {1, 2, 3}),
      testing::xdata_point(11, {4, 5, 6}),
      testing::xdata_point(12, {7, 8, 9}),
      testing::xdata_point(13, {10, 11, 12}),
      testing::xdata_real(41, 4.1),
      testing::xdata_real(42, 4.2),
      testing::xdata_long(-71),
      testing::xdata_control(false),
      testing::xdata_code_only(7),
  }));
  // The code-only item counts too, although it has no value to keep.
  EXPECT_EQ(x.read_all(), 15);
  const EntityRecord& e = x.e();
  EXPECT_STREQ(e.xdata_string, "abc");
  EXPECT_EQ(e.xdata_1001, 0x1001);
  EXPECT_EQ(e.xdata_1003, 0x1003);
  EXPECT_EQ(e.xdata_bytes_length, 3);
  EXPECT_EQ(e.xdata_bytes[2], 7);
  EXPECT_EQ(0, std::memcmp(e.xdata_handle, handle.data(), 8));
  EXPECT_EQ(e.xdata_point_1010.z, 3.0);
  EXPECT_EQ(e.xdata_point_1011.x, 4.0);
  EXPECT_EQ(e.xdata_point_1012.y, 8.0);
  EXPECT_EQ(e.xdata_point_1013.z, 12.0);
  EXPECT_EQ(e.xdata_real_1041, 4.1);
  EXPECT_EQ(e.xdata_real_1042, 4.2);
  EXPECT_EQ(e.xdata_long_1071, -71);
  // The closing control item came later than the opening one and replaced its '{'.
  EXPECT_EQ(e.xdata_control, '}');
  EXPECT_EQ(e.xdata_code, 1007);
  EXPECT_EQ(e.xdata_remaining, 0);
  EXPECT_TRUE(x.body_and_next_record_framed());
}

struct ItemCase {
  const char* name;
  Bytes item;
  std::int64_t size;  // bytes the item takes
  std::function<void(const EntityRecord&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ItemCase's namespace.
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class XdataItems : public ::testing::TestWithParam<ItemCase> {};

TEST_P(XdataItems, TakeTheirBytesAndKeepTheirValue) {
  const ItemCase& c = GetParam();
  XdataReader x(circle_with({c.item}));
  read_xdata_length(x.reader());
  // Taken after the byte count is read, so the difference below is the item alone.
  const std::uint16_t remaining = x.e().remaining;
  ASSERT_EQ(read_xdata_item(x.reader()), 1);
  EXPECT_EQ(remaining - x.e().remaining, c.size);
  EXPECT_EQ(x.e().xdata_remaining, 0);
  c.check(x.e());
  EXPECT_TRUE(x.body_and_next_record_framed());
}

// Sizes include the code byte: a string or chunk takes 1 for the code, 1 for the length and then
// its bytes, so 200 characters make 202. Lengths such as 200 would turn negative if read as
// signed. The code byte is signed, though: 0xF0 is -16 and gives 984.
const ItemCase kItems[] = {
    {"ControlOpening", {0x02, 0x00}, 2, [](const EntityRecord& e) { EXPECT_EQ(e.xdata_control, 123); }},
    {"ControlClosing", {0x02, 0x01}, 2, [](const EntityRecord& e) { EXPECT_EQ(e.xdata_control, 125); }},
    {"String", {0x00, 0x03, 'a', 'b', 'c'}, 5, [](const EntityRecord& e) { EXPECT_STREQ(e.xdata_string, "abc"); }},
    {"EmptyString", {0x00, 0x00}, 2, [](const EntityRecord& e) { EXPECT_STREQ(e.xdata_string, ""); }},
    {"LongStringLengthIsUnsigned", testing::xdata_string(std::string(200, 's')), 202,
     [](const EntityRecord& e) { EXPECT_EQ(std::string(e.xdata_string), std::string(200, 's')); }},
    {"LongestString", testing::xdata_string(std::string(255, 't')), 257,
     [](const EntityRecord& e) { EXPECT_EQ(std::strlen(e.xdata_string), 255u); }},
    {"LongChunkLengthIsUnsigned", testing::xdata_chunk(Bytes(130, 0xAB)), 132,
     [](const EntityRecord& e) {
       EXPECT_EQ(e.xdata_bytes_length, 130);
       EXPECT_EQ(e.xdata_bytes[129], 0xAB);
     }},
    {"UnknownCode", {0x07}, 1, [](const EntityRecord& e) { EXPECT_EQ(e.xdata_code, 1007); }},
    {"NegativeCode", {0xF0}, 1, [](const EntityRecord& e) { EXPECT_EQ(e.xdata_code, 1000 - 16); }},
    {"Long", testing::xdata_long(0x12345678), 5, [](const EntityRecord& e) { EXPECT_EQ(e.xdata_long_1071, 0x12345678); }},
};

// GoogleTest builds test names from ItemCase::name, so each name must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Codes, XdataItems, ::testing::ValuesIn(kItems),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExtendedData, LastItemOfACodeWins) {
  XdataReader x(circle_with({testing::xdata_point(10, {1, 1, 1}), testing::xdata_point(10, {2, 3, 4})}));
  EXPECT_EQ(x.read_all(), 2);
  // Each code has a single field, so the second point replaces the first whole.
  EXPECT_EQ(x.e().xdata_point_1010.x, 2.0);
  EXPECT_EQ(x.e().xdata_point_1010.z, 4.0);
}

TEST(ExtendedData, ValuesOfCodesNotCarriedAreKept) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(circle_with({testing::xdata_word(70, 5), testing::xdata_string("first")}));
  d.add_entity(circle_with({testing::xdata_word(70, 6)}));
  OpenedDrawing drawing(d);
  start_entity_scan(drawing.reader());
  // The second record carries a word but no string, so the word becomes 6 while the first record's
  // string stays. Whether a value belongs to the current record can only be told from the items
  // read for it.
  ASSERT_EQ(testing::walk_records(drawing.reader()).size(), 2u);
  EXPECT_EQ(drawing.entity().xdata_int_1070, 6);
  EXPECT_STREQ(drawing.entity().xdata_string, "first");
}

TEST(ExtendedData, EntityDecodesTheSameWithAndWithoutIt) {
  auto circle = [](bool with_xdata) {
    EntityBytes e(VER_AC1009, 3);
    // This is the one difference between the two records, so any field that decodes differently
    // points to the handling of extended data.
    if (with_xdata) e.xdata(testing::xdata_string("APP")).xdata(testing::xdata_word(70, 1));
    return e.options(1).color(5).linetype(7).thickness(2).handle({0x2A}).extra_word(1).xy(10, 20).f64(4).xyz(0, 0, -1);
  };
  testing::DecodedEntity plain(VER_AC1009, circle(false));
  testing::DecodedEntity carrying(VER_AC1009, circle(true));
  EXPECT_TRUE(carrying->has_xdata);
  EXPECT_EQ(carrying->color, plain->color);
  EXPECT_EQ(carrying->linetype_index, plain->linetype_index);
  EXPECT_EQ(carrying->thickness, plain->thickness);
  EXPECT_EQ(carrying->handle[7], plain->handle[7]);
  EXPECT_EQ(carrying->extra_word_flag, plain->extra_word_flag);
  EXPECT_EQ(carrying->point1.x, plain->point1.x);
  EXPECT_EQ(carrying->point1.y, plain->point1.y);
  EXPECT_EQ(carrying->radius, plain->radius);
  EXPECT_EQ(carrying->extrusion.z, plain->extrusion.z);
  // Without a fixed value, two entities decoded wrongly in the same way would still compare equal.
  EXPECT_EQ(plain->radius, 4.0);
}

TEST(ExtendedData, LeftUnreadItIsTakenAsTheBody) {
  XdataReader x(circle_with({testing::xdata_real(40, 2.5)}));
  // The count, item and body (2 + 9 + 24 = 35 bytes) all stay in remaining and are decoded as the
  // body. The circle's values then come from the wrong bytes, but the next record is still found.
  EXPECT_EQ(read_xdata_item(x.reader()), 0) << "no byte count read yet";
  EXPECT_TRUE(x.body_and_next_record_framed());
}

// ---------------------------------------- items that break the byte count

TEST(ExtendedData, ItemRunningPastTheByteCountEndsIt) {
  // The count says 4, but the second item is a double of 9 bytes.
  XdataReader x(EntityBytes(4, 3).xdata(testing::xdata_word(70, 5)).xdata(testing::xdata_real(40, 1)).xdata_count(4)
                    .xy(1, 2).f64(3));
  // The word uses 3 of the 4 bytes. The double does not fit in the 1 left, so xdata_remaining
  // drops straight to 0.
  EXPECT_EQ(x.read_all(), 1);
  EXPECT_EQ(x.e().xdata_remaining, 0);
  EXPECT_EQ(x.e().xdata_real_1040, 0.0) << "the item was not taken";
  EXPECT_TRUE(x.body_and_next_record_framed());
}

TEST(ExtendedData, StringRunningPastTheByteCountEndsIt) {
  // The string needs 8 bytes (code, length, six characters) against a count of 5. It is not
  // shortened to fit but left out whole.
  XdataReader x(EntityBytes(4, 3).xdata(testing::xdata_string("abcdef")).xdata_count(5).xy(1, 2).f64(3));
  EXPECT_EQ(x.read_all(), 0);
  EXPECT_EQ(x.e().xdata_remaining, 0);
  EXPECT_TRUE(x.body_and_next_record_framed());
}

TEST(ExtendedData, ByteCountBeyondTheRecordEndsAtTheRecord) {
  // Items that fit the count but not the record's stored length.
  XdataReader x(EntityBytes(4, 3).xdata(testing::xdata_word(70, 1)).xdata(testing::xdata_word(70, 2))
                    .xdata(testing::xdata_word(70, 3)).xdata_count(60000).stored_length(8 + 1 + 2 + 6));
  // The stored length of 17 leaves 8 bytes after the 9-byte header: 2 for the count and 6 for two
  // words. The count would allow more, but remaining is 0.
  EXPECT_EQ(x.read_all(), 2);
  EXPECT_EQ(x.e().xdata_int_1070, 2);
  EXPECT_EQ(x.e().remaining, 0);
  decode_entity(x.reader());
  // The third item is the next record's first bytes: a one-byte record.
  ASSERT_EQ(next_entity(x.reader()), 1);
  EXPECT_EQ(x.e().type, 70);
}

TEST(ExtendedData, ByteCountWithNoRecordLeft) {
  // A stored length of 4 is below the 8-byte header. The body length is then held at 0 instead of
  // wrapping round, so there is no room even for the byte count.
  XdataReader x(EntityBytes(4, 3).xdata(testing::xdata_word(70, 1)).stored_length(4));
  EXPECT_EQ(x.read_all(), 0);
  EXPECT_EQ(x.e().remaining, 0);
}

TEST(ExtendedData, EndOfFileInsideTheItems) {
  // The record is the last thing in the file and is cut inside a point.
  Bytes record = circle_with({testing::xdata_word(70, 1), testing::xdata_point(10, {1, 2, 3})});
  // Header 8, extra flags 1, byte count 2, word 3, then 10 of the point's 25 bytes. The stored
  // length is not adjusted, so it still promises more than the file holds.
  record.resize(8 + 1 + 2 + 3 + 10);
  XdataReader x(record, Bytes{});
  ASSERT_EQ(x.framed(), 1);
  EXPECT_EQ(x.read_all(), 1);
  EXPECT_EQ(x.e().xdata_remaining, 0);
  decode_entity(x.reader());
  EXPECT_EQ(next_entity(x.reader()), 0);
}

TEST(ExtendedData, EndOfFileRightAfterTheByteCount) {
  Bytes record = circle_with({testing::xdata_word(70, 1)});
  // The count is whole and still says 3, but no item byte follows it.
  record.resize(8 + 1 + 2);
  XdataReader x(record, Bytes{});
  EXPECT_EQ(x.read_all(), 0);
  EXPECT_EQ(x.e().xdata_remaining, 0);
}

}  // namespace
}  // namespace karvel::detail

// The framing walk against the typed walk: the same records with the same
// places, indices and sequences, the same errors and warnings, and
// numbers_finite true exactly when every number of the typed entity is.
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "testing/entity_bytes.h"
#include "testing/samples.h"
#include "testing/started_drawing.h"
#include "testing/test_support.h"

namespace karvel {
using namespace detail;
namespace {

using testing::Bytes;
using testing::DrawingBuilder;
using testing::EntityBytes;

// Whether every number of an entity is finite: each kind's numbers named
// one by one, apart from the framing walk's destination of the layouts.
struct AllFinite {
  // Starts true and can only turn false, so one bad number decides the result whatever follows it.
  bool ok = true;
  void operator()(double v) { ok = ok && std::isfinite(v); }
  void operator()(const Vec2& v) { (*this)(v.x), (*this)(v.y); }
  void operator()(const Vec3& v) { (*this)(v.x), (*this)(v.y), (*this)(v.z); }
  template <class T>
  void operator()(const std::optional<T>& v) {
    // An absent value counts as finite.
    if (v) (*this)(*v);
  }
  template <class... T>
  void all(const T&... v) {
    ((*this)(v), ...);
  }
};

bool numbers_finite(const Entity& e) {
  AllFinite f;
  const EntityCommon& c = common(e);
  f.all(c.elevation, c.thickness, c.extrusion);
  // Both members are checked for every item, whatever kind of value it carries.
  for (const XDataItem& item : c.xdata) f.all(item.point, item.real);
  std::visit(
      [&f](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        // A kind that no branch names adds no numbers of its own and is judged by its common
        // fields and extended data alone. A new kind with numbers needs a branch here, or its
        // numbers go unchecked.
        if constexpr (std::is_same_v<K, Line> || std::is_same_v<K, Line3D>) f.all(k.start, k.end);
        else if constexpr (std::is_same_v<K, Point>) f.all(k.location, k.angle);
        else if constexpr (std::is_same_v<K, Circle>) f.all(k.center, k.radius);
        else if constexpr (std::is_same_v<K, Arc>) f.all(k.center, k.radius, k.start_angle, k.end_angle);
        else if constexpr (std::is_same_v<K, Shape>) f.all(k.insert, k.size, k.rotation, k.xscale, k.oblique);
        else if constexpr (std::is_same_v<K, Text> || std::is_same_v<K, AttributeDefinition> ||
                           std::is_same_v<K, Attribute>)
          f.all(k.insert, k.height, k.rotation, k.width, k.oblique, k.align_point);
        else if constexpr (std::is_same_v<K, Trace> || std::is_same_v<K, Solid> || std::is_same_v<K, Face3D>)
          f.all(k.vtx0, k.vtx1, k.vtx2, k.vtx3);
        else if constexpr (std::is_same_v<K, BlockBegin>) f.all(k.base_point);
        else if constexpr (std::is_same_v<K, Insert>)
          f.all(k.insert, k.xscale, k.yscale, k.zscale, k.rotation, k.column_spacing, k.row_spacing);
        else if constexpr (std::is_same_v<K, Polyline>) f.all(k.default_start_width, k.default_end_width);
        else if constexpr (std::is_same_v<K, Vertex>) f.all(k.location, k.start_width, k.end_width, k.bulge, k.tangent);
        else if constexpr (std::is_same_v<K, Dimension>)
          f.all(k.defpoint, k.text_midpoint, k.insert, k.defpoint2, k.defpoint3, k.defpoint4, k.defpoint5,
                k.leader_length, k.angle, k.horizontal_direction, k.oblique_angle, k.text_rotation);
        else if constexpr (std::is_same_v<K, Viewport>) f.all(k.center, k.width, k.height);
      },
      e);
  return f.ok;
}

// "" when the frame says of the record what the typed entity says.
std::string frame_difference(const RecordFrame& r, const Entity& e) {
  const EntityCommon& c = common(e);
  const bool other = std::holds_alternative<OtherRecord>(e);
  // has_fields must be the opposite of other, so it is their being equal that marks a difference:
  // an OtherRecord whose frame claims fields is reported as "type".
  if (r.type_code != c.type_code || r.deleted != c.deleted || r.has_fields == other) return "type";
  if (r.place != c.place || r.offset != c.offset || r.size != c.size) return "place";
  if (r.jump_offset != c.jump_offset || r.jump_bytes != c.jump_bytes) return "jumps";
  // Stands after the checks of type, place and jumps, so those are still compared for a one-byte
  // record.
  if (other && c.size <= 1) return "";  // a one-byte record has nothing more
  if (r.bytes_over != c.bytes_over) return "bytes over";
  if (r.record_flags != c.record_flags || r.options != c.options || r.layer_index != c.layer_index) return "header";
  // As with has_fields, equality is the mismatch: a named linetype must go with a text that is not
  // empty.
  if (r.linetype_index != c.linetype_index || r.linetype_named == c.linetype.empty()) return "linetype";
  // Kinds without a block or style keep these zeros, so the frame must also say 0 and false for
  // them, not leave a value from an earlier record.
  std::uint16_t block = 0, style = 0;
  bool attribs_follow = false;
  if (const auto* i = std::get_if<Insert>(&e)) block = i->block_index, attribs_follow = i->attribs_follow;
  if (const auto* d = std::get_if<Dimension>(&e)) block = d->block_index;
  if (const auto* t = std::get_if<Text>(&e)) style = t->style_index;
  if (const auto* a = std::get_if<AttributeDefinition>(&e)) style = a->style_index;
  if (const auto* a = std::get_if<Attribute>(&e)) style = a->style_index;
  if (const auto* s = std::get_if<Shape>(&e)) style = s->style_index;
  if (r.block_index != block || r.style_index != style || r.attribs_follow != attribs_follow) return "indices";
  // The expected value is worked out from the typed entity by the function above, not read from
  // the walk under test.
  if (r.numbers_finite != numbers_finite(e)) return "numbers";
  return "";
}

// Joins kind, section, offset and message, so that one string comparison covers all four and a
// failed one shows them.
std::string error_text(const Error& e) {
  if (!e) return "no error";
  return std::to_string(static_cast<int>(e.kind)) + " " + std::to_string(static_cast<int>(e.section)) + " " +
         std::to_string(e.offset) + " " + e.message;
}

std::string warnings_text(const Drawing& d) {
  // The count goes in beside the list, so walks that list the same warnings but count them
  // differently still differ.
  std::string text = std::to_string(d.warning_count());
  for (const Warning& w : d.warnings()) {
    text += '\n';
    text += std::to_string(w.offset);
    text += ' ';
    text += w.message;
  }
  return text;
}

// Walks the drawing both ways, the entity section and each block, each
// way on a Drawing of its own (warnings are recorded by the first walk of
// a section); "" when they agree in every record, error and warning.
std::string walks_difference(std::span<const std::uint8_t> bytes) {
  auto typed = Drawing::open(bytes);
  auto framed = Drawing::open(bytes);
  // Without two open drawings there is nothing to walk, and the result is empty as if they agreed.
  if (!typed || !framed) return "";
  std::string what;
  // The errors come by reference and are read only after both loops, once the walks have run and
  // could set them.
  const auto compare = [&what](auto&& entities, auto&& frames, const Error& typed_error, const Error& frame_error,
                               const std::string& walk) {
    // The typed records are copied because the two walks run one after the other; the framing
    // walk's record n is then held against kept[n].
    std::vector<Entity> kept;
    for (const Entity& e : entities) kept.push_back(e);
    std::size_t n = 0;
    for (const RecordFrame& r : frames) {
      // Must come before kept[n] is read, or a longer framing walk would index past the end. The
      // cast to void lets one statement set the message and leave the lambda.
      if (n == kept.size()) return void(what = walk + ": the framing walk has more records");
      if (const std::string d = frame_difference(r, kept[n]); !d.empty())
        return void(what = walk + ": " + d + " of record " + std::to_string(n) + " at " +
                           std::to_string(common(kept[n]).offset));
      ++n;
    }
    // The loop above ends quietly when the frames run out first; this catches that case.
    if (n != kept.size()) return void(what = walk + ": the typed walk has more records");
    if (error_text(typed_error) != error_text(frame_error)) what = walk + ": errors differ";
  };
  // The first difference ends the loop. Both drawings come from the same bytes, so the typed
  // drawing's count of blocks serves to index the other's as well.
  for (std::size_t b = 0; b < typed->blocks().size() && what.empty(); ++b) {
    Error te, fe;
    compare(typed->block_entities(typed->blocks()[b], te), framed->block_record_frames(framed->blocks()[b], fe), te,
            fe, "block " + std::to_string(b));
  }
  // Both drawings are walked in the same order, blocks and then entities, so the warnings they
  // gather can be compared as one text.
  if (what.empty()) {
    Error te, fe;
    compare(typed->entities(te), framed->record_frames(fe), te, fe, "entities");
  }
  // Comes last because the walks add warnings while they run; compared earlier, the texts would
  // lack those of the entity section.
  if (what.empty() && warnings_text(*typed) != warnings_text(*framed)) what = "warnings differ";
  return what;
}

std::string walks_difference(const Bytes& bytes) { return walks_difference(std::span(bytes.data(), bytes.size())); }

TEST(RecordFrames, AgreeWithTheTypedWalkOnSamplesAndRealDrawings) {
  for (const auto& sample : testing::samples())
    EXPECT_EQ(walks_difference(sample.drawing.build()), "") << sample.file_name;
  EXPECT_EQ(walks_difference(testing::sample_with_check_values().build()), "") << "with check values";
  // Without the corpus the test still passes on the samples, and the note on stderr tells that the
  // real drawings were not read.
  if (testing::corpus_dir().empty()) {
    std::fprintf(stderr, "no real drawings at %s: samples only\n", KARVEL_CORPUS_DIR);
    return;
  }
  for (const std::string& f : testing::corpus_files()) {
    const std::string bytes = testing::read_file(testing::corpus_dir() + "/" + f);
    // The span only views the string's bytes, so the string has to live until the comparison is
    // done.
    EXPECT_EQ(walks_difference(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())), "")
        << f;
  }
}

// Damage reaches every field and every framing path: each byte of each
// sample changed, and every length of it.
TEST(RecordFrames, AgreeWithTheTypedWalkOnDamagedSamples) {
  for (const auto& sample : testing::samples()) {
    const Bytes whole = sample.drawing.build();
    for (std::size_t at = 0; at < whole.size(); ++at) {
      Bytes changed = whole;
      // Flips all eight bits, so the byte is sure to differ from the original: 0x00 becomes 0xFF
      // and 0x04 becomes 0xFB.
      changed[at] ^= 0xFF;
      ASSERT_EQ(walks_difference(changed), "") << sample.file_name << " with byte " << at << " changed";
    }
    // Cuts at 0, 3, 6 and so on, below the full size. A cut is a shorter view of the same bytes,
    // so nothing is copied.
    for (std::size_t size = 0; size < whole.size(); size += 3)
      ASSERT_EQ(walks_difference(std::span(whole.data(), size)), "") << sample.file_name << " cut at " << size;
  }
}

// A walk left before its end notes nothing of the records it has not
// yielded, though the framing walk frames many records at once: each way
// stopped after each number of records yields the same and records the
// same warnings and error. A fault stands among a few hundred lines
// (more than one batch of frames) where the walk notes it.
TEST(RecordFrames, NoteNothingOfRecordsNotYetYielded) {
  constexpr std::int16_t v = VER_AC1009;
  const auto line = [](std::uint16_t layer) { return EntityBytes(v, 1).layer(layer).xyz(1, 2, 3).xyz(4, 5, 6); };
  struct Case {
    const char* name;
    std::size_t at;   // the record where the fault lies
    bool jump_back;   // a jump back to the first record; else a layer the table lacks
  };
  const Case cases[] = {
      {"a layer the table lacks in the first batch", 10, false},
      {"a layer the table lacks at a batch's end", 63, false},
      {"a layer the table lacks beyond the first batch", 130, false},
      {"a jump back into walked records", 100, true},
  };
  for (const Case& c : cases) {
    DrawingBuilder b = testing::started_drawing(v);  // one layer
    // Taken before any record is added, so it is where record 0 will stand, the target of the jump
    // back.
    const std::int32_t first = b.main_position();
    for (std::size_t i = 0; i < 300; ++i) {
      // The jump goes in front of record c.at and the line is still added after it, so the builder
      // holds all 300 lines in either kind of case.
      if (i == c.at && c.jump_back) b.add_entity(testing::jump_to(first));
      // The table has one layer, so index 0 exists and index 7 does not.
      b.add_entity(line(i == c.at && !c.jump_back ? 7 : 0));
    }
    const Bytes bytes = b.build();
    // The stops lie closely around the fault: for a fault at 63 they are 1, 62, 63, 64, 70 and
    // 400. The last exceeds the 300 lines, so it lets a walk run to its own end.
    for (const std::size_t stop : {std::size_t{1}, c.at - 1, c.at, c.at + 1, std::size_t{70}, std::size_t{400}}) {
      // Opened anew for each stop, so that warnings noted by one walk do not carry over into the
      // next comparison.
      auto typed = Drawing::open(std::span(bytes.data(), bytes.size()));
      auto framed = Drawing::open(std::span(bytes.data(), bytes.size()));
      ASSERT_TRUE(typed && framed) << c.name;
      Error te, fe;
      std::vector<std::int64_t> typed_offsets, frame_offsets;
      for (const auto& e : typed->entities(te)) {
        // Tested at the head of the body, when the walk has already moved on to one more record.
        // With a stop of 10, ten offsets are kept but record 10 has been yielded too, so a fault
        // at 10 is reached; a stop of 9 ends just before it. The loop over the frames must test at
        // the same point for the two to be comparable.
        if (typed_offsets.size() == stop) break;
        typed_offsets.push_back(e.common().offset);
      }
      for (const RecordFrame& r : framed->record_frames(fe)) {
        if (frame_offsets.size() == stop) break;
        frame_offsets.push_back(r.offset);
      }
      // Offsets are enough here, as they show that both walks yielded the same records in the same
      // order.
      EXPECT_EQ(frame_offsets, typed_offsets) << c.name << ", stopped after " << stop;
      EXPECT_EQ(error_text(fe), error_text(te)) << c.name << ", stopped after " << stop;
      EXPECT_EQ(warnings_text(*framed), warnings_text(*typed)) << c.name << ", stopped after " << stop;
    }
  }
}

// A number that is not finite, in each place a record can hold one.
TEST(RecordFrames, FindANumberThatIsNotFiniteWhereverItIs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Bytes record;
    bool finite;
  };
  const std::int16_t v = VER_AC1009;
  // Each record has one number that is not finite, in the field its name tells, except the sound
  // line and the extended-data integer, which must come out finite. Where the field is optional,
  // the options bit set beside it makes the record hold it.
  const Case cases[] = {
      {"a sound line", EntityBytes(v, 1).xyz(1, 2, 3).xyz(4, 5, 6), true},
      {"a line's end", EntityBytes(v, 1).xyz(1, 2, 3).xyz(4, nan, 6), false},
      {"an elevation", EntityBytes(v, 3).elevation(inf).xy(1, 2).f64(1), false},
      {"a thickness", EntityBytes(v, 3).thickness(nan).xy(1, 2).f64(1), false},
      {"an extrusion", EntityBytes(v, 3).options(1).xy(1, 2).f64(1).xyz(0, nan, 1), false},
      {"a circle's radius", EntityBytes(v, 3).xy(1, 2).f64(-inf), false},
      {"an arc's end angle", EntityBytes(v, 8).xy(1, 2).f64(1).f64(0).f64(nan), false},
      {"a text's alignment point", EntityBytes(v, 7).options(64).xy(1, 2).f64(1).string("A").xy(nan, 0), false},
      {"an insert's row spacing", EntityBytes(v, 14).options(128).u16(0).xy(1, 2).f64(inf), false},
      {"a vertex's bulge", EntityBytes(v, 20).options(4).xy(1, 2).f64(nan), false},
      {"a dimension's leader", EntityBytes(v, 23).options(128).u16(0).xyz(0, 0, 0).xy(0, 0).f64(nan), false},
      {"a viewport's height", EntityBytes(v, 24).xyz(0, 0, 0).f64(1).f64(inf).u16(2), false},
      {"an extended-data real", EntityBytes(v, 2).xdata(testing::xdata_real(40, nan)).xyz(1, 2, 3), false},
      {"an extended-data point", EntityBytes(v, 2).xdata(testing::xdata_point(10, {0, inf, 0})).xyz(1, 2, 3), false},
      {"an extended-data integer",
       EntityBytes(v, 2).xdata(testing::xdata_long(-1)).xdata(testing::xdata_real(41, 2)).xyz(1, 2, 3), true},
  };
  for (const Case& c : cases) {
    DrawingBuilder b(v);
    b.add_entity(c.record);
    const Bytes bytes = b.build();
    // Agreement alone would not do, as both walks could lose the number alike; the flags gathered
    // below are held against the value the case states.
    EXPECT_EQ(walks_difference(bytes), "") << c.name;
    auto drawing = Drawing::open(std::span(bytes.data(), bytes.size()));
    ASSERT_TRUE(drawing) << c.name;
    Error error;
    std::vector<bool> finite;
    for (const RecordFrame& r : drawing->record_frames(error)) finite.push_back(r.numbers_finite);
    // Comparing whole vectors also requires that the walk yielded exactly one record.
    EXPECT_EQ(finite, std::vector<bool>{c.finite}) << c.name;
  }
}

}  // namespace
}  // namespace karvel

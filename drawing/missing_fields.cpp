#include "drawing/missing_fields.h"

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/field_differences.h"
#include "drawing/field_table.h"

namespace karvel {
using namespace detail;
namespace {

// A cursor on a body that reads what lies past its end as kPad, where the
// walk's cursor reads zero, so that a count byte read as 7 brings seven
// bytes of 7. A text that runs past the body is its bytes there followed
// by one kPad: what the comparison asks of it is whether it reads as the
// walk's text (its bytes in the body, up to a NUL), and one byte more
// tells that as well as the whole stated length would, without writing
// thousands of bytes for a count read as 0x0707. Bounded as the walk's
// cursor is: nothing is read past `length`.
class PaddedCursor {
 public:
  static constexpr std::uint8_t kPad = 0x07;

  PaddedCursor(const std::uint8_t* body, std::size_t length, PaddedTexts& texts)
      : body_(body), length_(length), texts_(texts) {}

  [[gnu::always_inline]] std::uint8_t take_byte() {
    const std::uint8_t v = at_ < length_ ? body_[at_] : kPad;
    ++at_;
    return v;
  }
  [[gnu::always_inline]] std::uint16_t take_word() { return static_cast<std::uint16_t>(take_fixed<2>()); }
  [[gnu::always_inline]] std::int32_t take_long() { return static_cast<std::int32_t>(take_fixed<4>()); }
  [[gnu::always_inline]] double take_double() { return std::bit_cast<double>(take_fixed<8>()); }
  [[gnu::always_inline]] std::string_view take_text() {
    const std::uint16_t n = take_word();
    const std::size_t in_body = at_ < length_ ? length_ - at_ : 0;
    const char* const start = reinterpret_cast<const char*>(body_) + (in_body > 0 ? at_ : 0);
    at_ += n;
    if (n <= in_body) return {start, n};
    // A layout takes at most two texts before it hands them on.
    std::string& text = texts_.texts[texts_.next++ % texts_.texts.size()];
    text.assign(start, in_body);
    text.push_back(static_cast<char>(kPad));
    return text;
  }
  std::size_t position() const { return at_; }

 private:
  template <std::size_t kWidth>
  [[gnu::always_inline]] std::uint64_t take_fixed() {
    // kWidth bytes of kPad: what a value wholly past the body reads as,
    // as every field after the first cut one is.
    constexpr std::uint64_t kPads = (0x0101010101010101ull * kPad) >> (64 - 8 * kWidth);
    std::uint64_t v = kPads;
    if (at_ + kWidth <= length_) {
      std::memcpy(&v, body_ + at_, kWidth);  // little-endian, as the file
    } else if (at_ < length_) {
      v = 0;
      for (std::size_t i = 0; i < kWidth; ++i)
        v |= static_cast<std::uint64_t>(at_ + i < length_ ? body_[at_ + i] : kPad) << (8 * i);
    }
    at_ += kWidth;
    return v;
  }

  const std::uint8_t* body_;
  std::size_t length_;
  std::size_t at_ = 0;
  PaddedTexts& texts_;
};

// The bit of a field, by its name.
struct BitOf {
  std::string_view name;
  std::uint32_t bit = 0;
  unsigned next = 0;
  template <class T>
  void operator()(std::string_view field, const T&, const T&) {
    if (field == name && bit == 0 && next < 32) bit = 1u << next;
    ++next;
  }
};

}  // namespace

std::uint32_t detail::missing_fields(layouts::Layout layout, const layouts::RecordContext& context, const std::uint8_t* body,
                             std::size_t length, const Drawing::Impl& drawing, bool sequence_open, EntityRef decoded,
                             PaddedDecoding& scratch) {
  layouts::RecordContext padded_context = context;
  scratch.objects.sequence_open = sequence_open;
  std::size_t index = 0;
  EntityCommon& c = fields::object_for(layout, scratch.objects, index);
  PaddedCursor in(body, length, scratch.texts);
  fields::decode_fields(layout, in, padded_context, scratch.objects, c, drawing);
  FieldDifferences differences;
  decoded.visit([&](const auto& k) {
    using Kind = std::remove_cvref_t<decltype(k)>;
    fields::each_field(k, static_cast<const Kind&>(c), differences);
  });
  return differences.bits;
}

std::vector<std::string_view> field_names(EntityRef entity) {
  FieldNames names;
  fields::each_field(entity, names);
  return std::move(names.names);
}

bool held(EntityRef entity, std::string_view name) {
  const std::uint32_t missing = entity.common().missing_fields;
  if (missing == 0) return true;
  BitOf bit{name};
  fields::each_field(entity, bit);
  return (missing & bit.bit) == 0;
}

}  // namespace karvel

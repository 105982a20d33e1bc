// Extended data decoded item by item from the bytes the record stores.
#include <cstring>
#include <string>

#include "drawing/entity_names.h"
#include "entities/xdata_items.h"
#include "karvel/entities.h"

namespace karvel {
using namespace detail;
namespace {

// Values are stored little-endian, as the machine holds them.
template <class T>
T value_at(const std::uint8_t* p) {
  // Copied out bytewise, since a value can start at any offset in the record and a cast pointer
  // might be misaligned.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Codes 1010 to 1013 hold a point, 1040 to 1042 a real.
bool holds_point(std::int8_t code) { return code >= 10 && code <= 13; }
bool holds_real(std::int8_t code) { return code >= 40 && code <= 42; }

Vec3 point_at(const std::uint8_t* p) { return {value_at<double>(p), value_at<double>(p + 8), value_at<double>(p + 16)}; }

// The handle's eight bytes in hexadecimal, without leading zeros.
std::string handle_text(const std::uint8_t* p) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  bool leading = true;
  // The high half of each byte comes first. Six zero bytes followed by 01 and A0 give "1A0": zeros
  // are dropped only until the first other digit.
  for (int i = 0; i < 8; ++i) {
    for (int shift = 4; shift >= 0; shift -= 4) {
      const int digit = (p[i] >> shift) & 0xF;
      if (leading && digit == 0) continue;
      leading = false;
      text.push_back(kHex[digit]);
    }
  }
  if (text.empty()) text.push_back('0');
  return text;
}

}  // namespace

// The copy takes a buffer of its own whether or not the source owned its bytes, and bytes_ points
// into it. With no bytes, both pointers stay null.
XData::XData(const XData& other) : length_(other.length_), names_(other.names_) {
  if (length_ != 0) {
    owned_.reset(new std::uint8_t[length_]);
    std::memcpy(owned_.get(), other.bytes_, length_);
  }
  bytes_ = owned_.get();
}

XData& XData::operator=(const XData& other) {
  // The copy is made in full before anything here changes, so a failed allocation leaves this
  // object as it was.
  if (this != &other) *this = XData(other);
  return *this;
}

// Moving owned_ leaves its heap block where it is, so bytes_ stays valid. The source ends with
// length 0 and walks as an empty list.
XData::XData(XData&& other) noexcept
    : bytes_(other.bytes_), length_(other.length_), owned_(std::move(other.owned_)), names_(std::move(other.names_)) {
  other.bytes_ = nullptr;
  other.length_ = 0;
}

XData& XData::operator=(XData&& other) noexcept {
  bytes_ = other.bytes_;
  length_ = other.length_;
  owned_ = std::move(other.owned_);
  names_ = std::move(other.names_);
  other.bytes_ = nullptr;
  other.length_ = 0;
  return *this;
}

XData::~XData() = default;

// The bytes hold whole items only (the walk gives those the record's
// extended data takes), so each item's size lies within them.
inline std::size_t XData::item_size(std::size_t at) const {
  // Kept unsigned for the table lookup, where a signed code could be a negative index. A counted
  // item is a code byte, a length byte and its data: a length of 5 makes 7 bytes.
  const std::uint8_t code_byte = bytes_[at];
  if (xdata::is_counted(static_cast<std::int8_t>(code_byte))) return 2u + bytes_[at + 1];
  return 1u + xdata::kFixedValueSizes.of_byte[code_byte];
}

std::size_t XData::size() const {
  std::size_t n = 0;
  for (std::size_t at = 0; at < length_; at += item_size(at)) ++n;
  return n;
}

// Items vary in size, so each call walks from the first one. An index past the end gives a default
// item.
XDataItem XData::operator[](std::size_t index) const {
  std::size_t at = 0;
  for (; index > 0 && at < length_; --index) at += item_size(at);
  return at < length_ ? item_at(at) : XDataItem{};
}

XDataItem XData::iterator::operator*() const { return data_->item_at(at_); }
XData::iterator& XData::iterator::operator++() {
  at_ += data_->item_size(at_);
  return *this;
}

XDataItem XData::item_at(std::size_t at) const {
  const std::uint8_t* p = bytes_ + at;
  const auto code = static_cast<std::int8_t>(p[0]);
  XDataItem item;
  item.code = static_cast<std::int16_t>(1000 + code);
  const std::uint8_t* value = p + 1;
  switch (code) {
    case 0: {
      // The string up to its first NUL.
      const auto* text = reinterpret_cast<const char*>(value + 1);
      item.text.assign(text, strnlen(text, value[0]));
      break;
    }
    case 1:
      item.index = value_at<std::uint16_t>(value);
      // The index is kept even when there are no names or none for it; the text then stays empty.
      if (names_ && item.index < names_->application_names.size()) item.text = names_->application_names[item.index];
      break;
    case 2: item.text.assign(1, value[0] == 0 ? '{' : '}'); break;
    case 3:
      item.index = value_at<std::uint16_t>(value);
      if (names_ && item.index < names_->layers.size()) item.text = names_->layers[item.index].name;
      break;
    // Takes the full counted length, so zero bytes inside are kept, unlike in the string of code
    // 0.
    case 4: item.text.assign(reinterpret_cast<const char*>(value + 1), value[0]); break;
    case 5: item.text = handle_text(value); break;
    case 70: item.integer = value_at<std::int16_t>(value); break;
    case 71: item.integer = value_at<std::int32_t>(value); break;
    default:
      if (holds_point(code)) item.point = point_at(value);
      else if (holds_real(code)) item.real = value_at<double>(value);
      break;
  }
  return item;
}

}  // namespace karvel

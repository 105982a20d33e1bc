#pragma once
// Which fields a record whose body ends before its fields did not hold.
// The walk reads the bytes past a body as zero; decoded once more with
// them read as 0x07, each field that holds such a byte reads differently,
// and a counted text or handle whose count lies past the body reads as
// one that is there. Only records that run past their body pay for it.
// Not installed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "drawing/drawing_impl.h"
#include "drawing/entity_fields.h"
#include "entities/entity_layouts.h"
#include "karvel/entities.h"

namespace karvel::detail {

// The texts of a padded decoding, kept from record to record so that
// their buffers are reused.
struct PaddedTexts {
  std::array<std::string, 4> texts;
  std::size_t next = 0;
};

// What the second decoding fills: an object of each kind and its texts.
struct PaddedDecoding {
  fields::EntityObjects objects;
  PaddedTexts texts;
};

// The bits of EntityCommon::missing_fields of `decoded`, the record of
// `layout` decoded from the `length` bytes of `body` by the walk, whose
// sequence was open before it or not. `scratch` takes the second
// decoding.
std::uint32_t missing_fields(layouts::Layout layout, const layouts::RecordContext& context, const std::uint8_t* body,
                             std::size_t length, const Drawing::Impl& drawing, bool sequence_open, EntityRef decoded,
                             PaddedDecoding& scratch);

}  // namespace karvel::detail

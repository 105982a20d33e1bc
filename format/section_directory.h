#pragma once
// Where the sections and symbol tables of a drawing lie, as its header says.
#include <cstdint>

namespace karvel::detail {

// Where a symbol table's records lie: `record_count` records of
// `record_size` bytes each from file offset `table_start`.
struct TableDescriptor {
  std::uint16_t record_size = 0;
  std::uint32_t record_count = 0;
  std::int32_t table_start = 0;
};

struct SectionDirectory {
  std::int32_t entity_start = 0;
  std::int32_t entity_end = 0;
  std::int32_t block_start = 0;
  std::uint32_t block_size = 0;  // top two bits dropped on reading
  std::int32_t extra_start = 0;  // a stored 0 means block_start + block_size
  std::uint32_t extra_size = 0;  // top two bits dropped on reading
};

}  // namespace karvel::detail

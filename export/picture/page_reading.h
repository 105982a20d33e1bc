#pragma once
// Reads the blocks of a viewer page back as its script does (see
// page_canvas.h), every read bounded: for the tests and the fuzz target,
// which hold the page to the encoding it describes.
#include <cstdint>
#include <string>
#include <string_view>

namespace karvel::picture {

struct PageFacts {
  std::uint64_t elements = 0;  // paths, ellipses and texts
  std::uint64_t entities = 0;  // elements and groups with a type
  std::uint64_t texts = 0;
  std::uint64_t blocks = 0;
  std::string fault;  // empty when the blocks are sound
};

// The facts of the blocks of one space ("model", "paper") of `page`.
PageFacts read_page(std::string_view page, std::string_view space);

}  // namespace karvel::picture

#pragma once
namespace karvel::detail {
struct Reader;

// Reads the whole header of the current drawing in one forward pass from
// offset 6 of main_stream: prefix, section directory, table descriptors and
// drawing variables. Leaves main_stream just after the header.
void read_header(Reader& reader);

}  // namespace karvel::detail

// Drives the public drawing library on the input as a drawing's bytes: the
// open, every table, the typed entity walk, every block walk and the
// counting walk. No input may crash, hang or leak; a walk that stops early
// says why.
#include <cstdio>
#include <cstdlib>

#include <karvel/karvel.h>

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_drawing: %s\n", what);
  std::abort();
}

void check_stop(const karvel::Error& error) {
  if (!error) return;
  require(!error.message.empty(), "a walk error without a message");
  require(error.kind != karvel::ErrorKind::none, "a walk error without a kind");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto drawing = karvel::Drawing::open(std::span<const std::uint8_t>(data, size), "input");
  if (!drawing) {
    require(drawing.error().kind != karvel::ErrorKind::none, "a failed open without a cause");
    return 0;
  }
  const std::int64_t file_size = drawing->file_size();
  std::size_t names = 0;
  for (const karvel::Layer& layer : drawing->layers()) names += layer.name.size();
  for (const karvel::Linetype& linetype : drawing->linetypes()) names += linetype.pattern.size();
  karvel::Error error;
  std::size_t walked = 0;
  for (const karvel::Entity& entity : drawing->entities(error)) {
    const karvel::EntityCommon& c = karvel::common(entity);
    require(c.offset >= 0 && c.offset < file_size, "an entity outside the file");
    ++walked;
  }
  check_stop(error);
  for (const karvel::Block& block : drawing->blocks()) {
    for (const karvel::Entity& entity : drawing->block_entities(block, error)) (void)entity;
    check_stop(error);
  }
  const karvel::EntityCounts counts = drawing->count_entities(error);
  check_stop(error);
  (void)counts;
  (void)names;
  (void)walked;
  return 0;
}

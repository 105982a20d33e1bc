#pragma once
// Test helpers for walking the entities of built drawings with the reader.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "reader/reader.h"
#include "testing/drawing_builder.h"
#include "testing/test_support.h"
#include "testing/walk_comparison.h"  // next_decoded

namespace karvel::testing {
using namespace karvel::detail;  // the reader's own records, which the helpers build and read

// A built drawing written to a folder of its own and opened, as the driver
// leaves it before the first report.
class OpenedDrawing {
 public:
  explicit OpenedDrawing(const DrawingBuilder& drawing);
  Reader& reader() { return *open_.reader; }
  const EntityRecord& entity() { return open_.reader->entity; }
  DrawingSlot& slot() { return open_.reader->slot(); }

 private:
  TempDir dir_;
  OpenDrawing open_;
};


// One record as the walk met it.
struct Walked {
  int type;
  bool deleted;
  bool operator==(const Walked&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Walked& w) {
  return os << "{type " << w.type << (w.deleted ? ", deleted}" : "}");
}
// Walks from the current position until next_entity returns 0 (at most
// `limit` records) and lists the records met.
std::vector<Walked> walk_records(Reader& reader, std::size_t limit = 10000);

// The one entity of an AC version drawing whose entity section holds just
// `record`, framed and decoded (with its extended data).
class DecodedEntity {
 public:
  DecodedEntity(std::int16_t version_index, const Bytes& record, bool in_block_walk = false);
  const EntityRecord& operator*() { return drawing_.entity(); }
  const EntityRecord* operator->() { return &drawing_.entity(); }
  Reader& reader() { return drawing_.reader(); }
  int decode_result = 0;  // what decode_entity returned

 private:
  OpenedDrawing drawing_;
};

// A case of a table of decoder tests: one record of one version, and the
// checks on what it decodes to.
struct DecodeCase {
  const char* name;
  std::int16_t version;
  std::function<Bytes()> record;
  std::function<void(const EntityRecord&)> check;
  bool block_walk = false;
};
inline void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
inline std::string case_name(const DecodeCase& c) { return c.name; }

}  // namespace karvel::testing

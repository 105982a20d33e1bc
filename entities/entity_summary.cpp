#include "entities/entity_summary.h"

#include <cstddef>
#include <cstdio>

#include "access/reader.h"
#include "entities/entity_scan.h"
#include "entities/extended_data.h"

namespace karvel {
namespace {

// The progress spinner on the error stream. Its bytes are gathered and
// written in blocks, so that a walk of millions of entities costs no
// system call per entity; the bytes and their order are the same.
class Spinner {
 public:
  explicit Spinner(std::FILE* err) : err_(err) {}
  Spinner(const Spinner&) = delete;
  Spinner& operator=(const Spinner&) = delete;

  void turn() {
    static const char kPhases[4] = {'|', '/', '-', '\\'};
    put('\b', kPhases[phase_ & 3]);
    ++phase_;
  }
  // Erases the spinner and writes out what is left.
  void finish() {
    put('\b', ' ');
    flush();
  }

 private:
  // The buffer fills with whole pairs, so it is full exactly when a pair
  // no longer fits: every write but the last is of the whole buffer.
  void put(char a, char b) {
    if (used_ == sizeof buffer_) [[unlikely]]
      flush();
    buffer_[used_] = a;
    buffer_[used_ + 1] = b;
    used_ += 2;
  }
  void flush() {
    if (used_ > 0) std::fwrite(buffer_, 1, used_, err_);
    std::fflush(err_);
    used_ = 0;
  }

  std::FILE* err_;
  char buffer_[4096];  // an even size: pairs never straddle a write
  std::size_t used_ = 0;
  unsigned phase_ = 0;  // the phase is phase_ modulo 4
};

struct CountedType {
  std::uint8_t type;
  const char* line;
};

// The counted types in the order of the report.
constexpr CountedType kCounted[] = {
    {22, "\n3D Faces : %ld"}, {21, "\n3D Lines : %ld"}, {8, "\nArcs     : %ld"}, {14, "\nBlocks   : %ld"},
    {3, "\nCircles  : %ld"},  {1, "\nLines    : %ld"},  {2, "\nPoints   : %ld"}, {19, "\nPlines   : %ld"},
    {11, "\nSolids   : %ld"}, {7, "\nText     : %ld"},  {9, "\nTraces   : %ld"},
};

}  // namespace

void print_entity_summary(Reader& reader, const char* report_name, const ReportOutput& output) {
  std::FILE* out = output.out;
  std::fprintf(out, "\n\n===========================================================================");
  std::fprintf(out, "\n\nE N T I T Y  S U M M A R Y : %s\n", report_name);
  std::fprintf(out, "\n---------------------------------------------------------------------------");

  // Every type is counted, so that the walk makes no test per entity; the
  // report prints the counts of its eleven. Wider than the 32 bits a
  // drawing could need, so no count can overflow.
  long counts[256] = {};

  start_entity_scan(reader);
  Spinner spinner(output.err);
  const EntityRecord& e = reader.entity;
  int r;
  do {
    spinner.turn();
    r = next_entity(reader);
    if (r != 0) {
      if (e.has_xdata) {
        read_xdata_length(reader);
        while (read_xdata_item(reader)) {
        }
      }
      decode_entity(reader);
      if (r == 1) counts[e.type] += e.deleted ? 0 : 1;
    }
  } while (r == 1);
  spinner.finish();

  for (const CountedType& c : kCounted) std::fprintf(out, c.line, counts[c.type]);
  std::fprintf(out, "\n---------------------------------------------------------------------------");
}

}  // namespace karvel

#include "reports/entity_summary.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "reader/reader.h"
#include "entities/entity_pass.h"
#include "entities/entity_scan.h"

namespace karvel::detail {
namespace {

// The progress spinner on the error stream. Its turns are counted and
// written in blocks, each straight from the pairs' endless cycle laid out
// once, so that a walk of millions of entities costs neither a system
// call nor a copy per entity; the bytes and their order are the same. On
// a terminal a block holds 2048 turns, so that the spinner is still seen
// to turn many times a second; anywhere else (a file, a pipe) a block
// holds 32768, and a long walk costs a few hundred writes.
class Spinner {
 public:
  explicit Spinner(std::FILE* err)
      : err_(err), block_pairs_((writes_to_terminal(err) ? kTerminalBlock : kBlock) / 2) {}
  Spinner(const Spinner&) = delete;
  Spinner& operator=(const Spinner&) = delete;

  void turn() { turn(1); }
  void turn(std::size_t n) {
    pending_ += n;
    while (pending_ >= block_pairs_) write_pairs(block_pairs_);
  }
  // Writes the turns left, then erases the spinner.
  void finish() {
    write_pairs(pending_);
    std::fwrite("\b ", 1, 2, err_);
    std::fflush(err_);
  }

 private:
  static constexpr std::size_t kTerminalBlock = 4096;
  static constexpr std::size_t kBlock = 65536;

  static bool writes_to_terminal(std::FILE* err) {
    const int fd = ::fileno(err);
    return fd >= 0 && ::isatty(fd) != 0;
  }

  // The next `pairs` turns, from the phase the spinner stands at.
  void write_pairs(std::size_t pairs) {
    static const Cycle cycle;
    if (pairs > 0) std::fwrite(cycle.bytes + 2 * (phase_ & 3), 1, 2 * pairs, err_);
    std::fflush(err_);
    phase_ += static_cast<unsigned>(pairs);
    pending_ -= pairs;
  }

  // The spinner's pairs from phase 0 on, long enough for a block from any
  // phase.
  struct Cycle {
    char bytes[kBlock + 8];
    Cycle() {
      static const char kPhases[4] = {'|', '/', '-', '\\'};
      for (std::size_t i = 0; i < sizeof bytes; i += 2) {
        bytes[i] = '\b';
        bytes[i + 1] = kPhases[(i / 2) & 3];
      }
    }
  };

  std::FILE* err_;
  std::size_t block_pairs_;
  std::size_t pending_ = 0;  // turns counted, not yet written
  unsigned phase_ = 0;       // the phase is phase_ modulo 4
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

  start_entity_scan(reader);
  Spinner spinner(output.err);

  // Counts are kept per type byte, so that the walk makes no test per
  // entity: deleted records land in the upper half, which is never
  // printed. Wider than the 32 bits a drawing could need, so no count can
  // overflow. The report prints no field of a body, so bodies are passed
  // over rather than decoded; the reader is left as decoding would leave
  // it.
  long counts[256] = {};
  xdata::WalkLayouts layouts;
  constexpr std::size_t kBatch = 4096;
  spinner.turn();
  std::size_t passed;
  do {
    passed = count_entities(reader, counts, kBatch, layouts);
    spinner.turn(passed);  // for each, the turn before the next record is framed
  } while (passed == kBatch);
  spinner.finish();

  for (const CountedType& c : kCounted) std::fprintf(out, c.line, counts[c.type]);
  std::fprintf(out, "\n---------------------------------------------------------------------------");
}

}  // namespace karvel::detail

// Makes a damage set over the samples, and over the AC1009 sample built
// with check values, and measures what karvel-check flags:
// - every truncation (each length from 0 to the file's size);
// - every byte changed (its low bit flipped, all bits flipped);
// - four bytes overwritten at every offset (with 0x00 and 0xFF);
// - the fields of the section directory and of the table descriptors
//   moved by small steps.
// A change is structural when the drawing as the library reads it differs
// in its framing: the directory, the descriptors, or where any record of a
// walk lies, what type and flags it has, the jumps before it and where a
// walk stops. Other changes alter only values; in a drawing without check
// values nothing can tell them from the drafting program's own, so they
// are counted apart.
//   measure_damage [CORPUS_DIR]   (with real AC1009 drawings besides)
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <karvel/karvel.h>

#include "check/check_drawing.h"
#include "testing/samples.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// How the library reads a drawing's framing, as numbers.
std::vector<std::int64_t> framing(const Bytes& bytes) {
  std::vector<std::int64_t> f;
  auto d = karvel::Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  if (!d) return {-1, static_cast<std::int64_t>(d.error().kind), d.error().offset};
  const karvel::Header& h = d->header();
  const karvel::Sections& s = h.sections;
  f.insert(f.end(), {h.version == karvel::Version::ac1009, d->layout().header_end, s.entity_start, s.entity_end, s.block_start,
                     s.block_size, s.extra_start, s.extra_size, d->file_size()});
  // The record size of an empty table frames nothing; the three tables
  // behind the viewport table are AC1009's alone (an AC1006 header as the
  // reader takes it holds the first entity's bytes there).
  const bool ac1009 = h.version == karvel::Version::ac1009;
  for (const karvel::TableDirectoryEntry* t :
       {&h.block_table, &h.layer_table, &h.style_table, &h.linetype_table, &h.view_table, &h.ucs_table,
        &h.vport_table, &d->layout().appid_table, &d->layout().table_9, &d->layout().table_10}) {
    if (!ac1009 && t == &d->layout().appid_table) break;
    f.insert(f.end(), {t->record_count, t->record_count > 0 ? t->record_size : 0, t->start});
  }
  const auto walk = [&f](karvel::EntityRange range, karvel::Error& error) {
    std::size_t n = 0;
    for (const karvel::Entity& e : range) {
      const karvel::EntityCommon& c = karvel::common(e);
      f.insert(f.end(), {c.offset, c.size, c.type_code, c.record_flags, c.deleted, static_cast<std::int64_t>(c.place),
                         c.jump_offset, c.jump_bytes, c.bytes_over, static_cast<std::int64_t>(c.xdata.size())});
      if (++n > 100000) break;
    }
    f.insert(f.end(), {static_cast<std::int64_t>(error.kind), error.offset});
  };
  karvel::Error error;
  walk(d->entities(error), error);
  for (const karvel::Block& b : d->blocks()) {
    f.insert(f.end(), {b.definition_offset, b.purged});
    walk(d->block_entities(b, error), error);
  }
  return f;
}

// The bytes of a drawing with check values that lie between two runs'
// sentinels: room a table freed, which no check value covers and nothing
// reads (real drawings keep some behind the viewport table).
std::vector<std::pair<std::int64_t, std::int64_t>> unprotected(const Bytes& bytes) {
  std::vector<std::pair<std::int64_t, std::int64_t>> runs, gaps;
  auto d = karvel::Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  if (!d) return gaps;
  const karvel::Header& h = d->header();
  const karvel::Sections& s = h.sections;
  runs = {{s.entity_start, s.entity_end}, {s.block_start, s.block_start + s.block_size},
          {s.extra_start, s.extra_start + s.extra_size}};
  for (const karvel::TableDirectoryEntry* t :
       {&h.block_table, &h.layer_table, &h.style_table, &h.linetype_table, &h.view_table, &h.ucs_table,
        &h.vport_table, &d->layout().appid_table, &d->layout().table_9, &d->layout().table_10})
    runs.emplace_back(t->start, t->start + static_cast<std::int64_t>(t->record_count) * t->record_size);
  std::sort(runs.begin(), runs.end());
  for (std::size_t i = 1; i < runs.size(); ++i)
    if (runs[i].first - 16 > runs[i - 1].second + 16) gaps.emplace_back(runs[i - 1].second + 16, runs[i].first - 16);
  return gaps;
}

struct Tally {
  std::uint64_t made = 0, flagged = 0;
  std::vector<std::string> misses;  // the first few
  void count(bool was_flagged, const std::string& what) {
    ++made;
    if (was_flagged) ++flagged;
    else if (misses.size() < 40) misses.push_back(what);
  }
  void print(const char* name) const {
    std::printf("  %-44s %8" PRIu64 " of %8" PRIu64 " flagged (%.2f %%)\n", name, flagged, made,
                made ? 100.0 * static_cast<double>(flagged) / static_cast<double>(made) : 100.0);
    for (const std::string& m : misses) std::printf("      missed: %s\n", m.c_str());
  }
};

struct Totals {
  Tally truncations, with_values, structural, values_only, unprotected;
  std::uint64_t unchanged_valid = 0;
};

bool flagged(const Bytes& bytes) {
  const auto r = karvel::check::check_drawing(std::span<const std::uint8_t>(bytes.data(), bytes.size()), "D.DWG");
  return r.status != karvel::check::Status::valid;
}

void measure(const std::string& name, const Bytes& sound, Totals& t) {
  const bool check_values = [&] {
    auto d = karvel::Drawing::open(std::span<const std::uint8_t>(sound.data(), sound.size()));
    return d && d->check_values().carried;
  }();
  if (flagged(sound)) {
    std::printf("%s: not valid as it is; left out\n", name.c_str());
    return;
  }
  const std::vector<std::int64_t> reference = framing(sound);
  const auto freed = check_values ? unprotected(sound) : decltype(unprotected(sound)){};
  const auto in_freed_room = [&](const Bytes& bytes) {
    for (std::size_t k = 0; k < bytes.size() && k < sound.size(); ++k) {
      if (bytes[k] == sound[k]) continue;
      const auto at = static_cast<std::int64_t>(k);
      bool inside = false;
      for (const auto& [from, to] : freed) inside = inside || (at >= from && at < to);
      if (!inside) return false;
    }
    return !freed.empty();
  };
  for (std::size_t n = 0; n < sound.size(); ++n)
    t.truncations.count(flagged(Bytes(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(n))),
                        name + " cut at " + std::to_string(n));
  const auto changed = [&](const Bytes& bytes, const std::string& what) {
    if (bytes == sound) return;
    const bool f = flagged(bytes);
    if (check_values && in_freed_room(bytes)) t.unprotected.count(f, name + ": " + what);
    else if (check_values) t.with_values.count(f, name + ": " + what);
    else if (framing(bytes) != reference) t.structural.count(f, name + ": " + what);
    else t.values_only.count(f, name + ": " + what);
  };
  for (std::size_t at = 0; at < sound.size(); ++at) {
    for (std::uint8_t mask : {std::uint8_t{0x01}, std::uint8_t{0xFF}}) {
      Bytes b = sound;
      b[at] ^= mask;
      changed(b, "byte " + std::to_string(at) + " ^ " + std::to_string(mask));
    }
    for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
      Bytes b = sound;
      for (std::size_t k = at; k < at + 4 && k < b.size(); ++k) b[k] = fill;
      changed(b, "4 bytes at " + std::to_string(at) + " = " + std::to_string(fill));
    }
  }
  // The directory's and the first five descriptors' 32- and 16-bit fields
  // moved by small steps.
  for (std::size_t at = 0x14; at + 2 <= 0x5E; at += 2) {
    for (int step : {-16, -2, -1, 1, 2, 16, 45}) {
      Bytes b = sound;
      const int v = b[at] | (b[at + 1] << 8);
      const int moved = v + step;
      b[at] = static_cast<std::uint8_t>(moved);
      b[at + 1] = static_cast<std::uint8_t>(moved >> 8);
      changed(b, "word at " + std::to_string(at) + " moved by " + std::to_string(step));
    }
  }
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  Totals t;
  std::vector<std::pair<std::string, Bytes>> drawings;
  for (const karvel::testing::Sample& s : karvel::testing::samples()) drawings.emplace_back(s.file_name, s.drawing.build());
  drawings.emplace_back("R11 with check values", karvel::testing::sample_with_check_values().build());
  if (argc > 1) {
    // Real AC1009 drawings, which carry check values.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(argv[1]) + "/AC1009"))
      if (entry.is_regular_file()) drawings.emplace_back(entry.path().string(), read_file(entry.path().string()));
  }
  for (const auto& [name, bytes] : drawings) measure(name, bytes, t);
  std::printf("%zu drawings\n", drawings.size());
  t.truncations.print("truncations");
  t.with_values.print("changes to drawings with check values");
  t.structural.print("structural changes, no check values");
  t.values_only.print("changes of values only, no check values");
  t.unprotected.print("changes in room freed behind a table");
  const bool done = t.truncations.flagged == t.truncations.made && t.with_values.flagged == t.with_values.made &&
                    t.structural.flagged * 1000 >= t.structural.made * 995;
  return done ? 0 : 1;
}
